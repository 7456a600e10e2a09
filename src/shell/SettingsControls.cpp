#include "SettingsControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtDebug>

#include "AppPath.h"
#include "Application.h"
#include "IniFile.h"
#include "LsFileExplorer.h"
#include "MAEditEx.h"
#include "MouseHook.h"
#include "PasswordProtector.h"
#include "Settings.h"
#include "SettingsFileCheck.h"
#include "SiLang.h"

namespace {

const QString keyFileName = QStringLiteral("tavrel.key");

// Built anew for each use, because AppPath gets its value only in the TForm1 constructor and a
// static object would be made before that. The two strings are joined as they are, so AppPath has
// to end in a separator.
PasswordProtector passwordProtector() {
    return PasswordProtector(AppPath + keyFileName);
}

int checkedLanType(const SettingsView &view) {
    if (view.CfgV1->isChecked())
        return 0;
    if (view.CfgV2->isChecked())
        return 1;
    // CfgV3 gives 2, and so does a state with no radio checked.
    return 2;
}

} // namespace

SettingsControls::SettingsControls(TMainState &state, TsiLangDispatcher &siLangDispatcher1,
                                   const SettingsView &view)
    : m_state(state), m_siLangDispatcher1(siLangDispatcher1), m_view(view) {
    // A box changed by the program reports like a user click, as the settings
    // load relies on.
    for (QCheckBox *box : {m_view.CfgHDD, m_view.CfgCF, m_view.CfgUSB})
        connect(box, &QCheckBox::toggled, this, guarded([this, box] { CfgHDDClick(box); }));
    // QComboBox::activated reports the user's choice only, so the setCurrentIndex in ReadSettings
    // does not switch the language.
    connect(m_view.CfgLang, qOverload<int>(&QComboBox::activated), this,
            guarded([this] { CfgLangChange(m_view.CfgLang); }));
    onMouseEvent(m_view.CfgLangLabel, QEvent::MouseButtonDblClick,
                 [this] { CfgLangLabelDblClick(m_view.CfgLangLabel); });
}

void SettingsControls::ReadSettings() {
    for (const QString &name : tightenConfigFiles(AppPath))
        m_view.CfgProtokoll->appendPlainText(
            QStringLiteral("%1 was open to other users; it is now for its owner only").arg(name));
    for (const QString &problem : checkSettingsFile(SettingsIni->FileName())) {
        m_view.CfgProtokoll->appendPlainText(problem);
        qWarning().noquote() << problem;
    }
    const StoredSettings stored =
        readStoredSettings(*SettingsIni, passwordProtector(), QDir::homePath());
    if (stored.passwordUnreadable)
        m_view.CfgProtokoll->appendPlainText(
            QStringLiteral("The stored password cannot be read with the key file %1; "
                           "please enter the password again")
                .arg(AppPath + keyFileName));

    // Checking a radio or a box from here runs its click handler like a user
    // click, which marks the value for writing back.
    QRadioButton *lanRadios[] = {m_view.CfgV1, m_view.CfgV2, m_view.CfgV3};
    lanRadios[lanTypeRadioIndex(stored.LanType)]->setChecked(true);
    const std::pair<QCheckBox *, bool> drives[] = {
        {m_view.CfgHDD, stored.HDD}, {m_view.CfgCF, stored.CF}, {m_view.CfgUSB, stored.USB}};
    for (const auto &[box, present] : drives) {
        if (present)
            box->setChecked(true);
    }

    m_view.CfgName->setText(stored.Login);
    m_view.CfgPass->setText(stored.Password);
    m_passwordWasClearText = stored.passwordWasClearText;
    m_view.CfgDreamIP->setText(stored.DreamIP);
    m_view.CfgRouterIP->setText(stored.RouterIP);

    const int localIndex = m_view.CfgLocalIP->findText(stored.LocalIP, Qt::MatchExactly);
    if (localIndex >= 0)
        m_view.CfgLocalIP->setCurrentIndex(localIndex);

    // A stored folder that is gone (or one from another system) gives the home
    // folder, so the local pane never starts empty.
    m_view.LocalFTP->SetDirectory(stored.LastPath);
    if (m_view.LocalFTP->Directory().isEmpty())
        m_view.LocalFTP->SetDirectory(QDir::homePath());

    const bool knownLanguage = stored.Language >= 0 && stored.Language < m_view.CfgLang->count();
    m_view.CfgLang->setCurrentIndex(knownLanguage ? stored.Language : -1);

    m_view.CfgSaveSize->setChecked(stored.SaveSize);
    if (stored.SaveSize)
        m_view.window->setGeometry(
            windowGeometry(stored.Left, stored.Top, stored.Width, stored.Height));
}

void SettingsControls::WriteSettings() {
    SettingsToWrite values;
    values.LastPath = m_view.LocalFTP->Directory();
    if (m_state.LanTypeChanged)
        values.LanType = checkedLanType(m_view);
    if (m_state.DrivesChanged)
        values.Drives = {m_view.CfgHDD->isChecked(), m_view.CfgCF->isChecked(),
                         m_view.CfgUSB->isChecked()};
    if (m_view.CfgName->isModified())
        values.Login = m_view.CfgName->text();
    // Without the second condition, a password loaded from clear text would stay in the file that
    // way until someone edited the field.
    if (m_view.CfgPass->isModified() || m_passwordWasClearText)
        values.Password = m_view.CfgPass->text();
    if (m_view.CfgDreamIP->isModified())
        values.DreamIP = m_view.CfgDreamIP->text();
    if (m_view.CfgRouterIP->isModified())
        values.RouterIP = m_view.CfgRouterIP->text();
    if (m_view.CfgLocalIP->count() > 0)
        values.LocalIP = m_view.CfgLocalIP->currentText();
    values.Language = m_view.CfgLang->currentIndex();
    values.SaveSize = m_view.CfgSaveSize->isChecked();
    if (values.SaveSize)
        values.Geometry = m_view.window->geometry();
    writeSettings(*SettingsIni, passwordProtector(), values);
}

void SettingsControls::CfgHDDClick(QObject *) {
    m_state.DrivesChanged = true;
}

void SettingsControls::CfgLangChange(QObject *) {
    // The list counts from 0 and the dispatcher's languages from 1: the entry at index 2 selects
    // language 3.
    switchLanguageQuietly(m_view.CfgLang->currentIndex() + 1);
}

void SettingsControls::CfgLangLabelDblClick(QObject *) {
    m_siLangDispatcher1.SaveAllToFile(AppPath + QStringLiteral("tavrellang.ini"), QLatin1Char(';'));
}

void SettingsControls::switchLanguageQuietly(int language) {
    try {
        m_siLangDispatcher1.SetActiveLanguage(language);
    } catch (const std::exception &) {
        // A failed switch keeps what it applied so far; the user can pick again.
    }
}
