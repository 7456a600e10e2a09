// The settings file between the network page's controls and tavrel.ini:
// read at the first activation, written at exit.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>

#include "AppPath.h"
#include "IniFile.h"
#include "MAEditEx.h"
#include "MouseHook.h"
#include "PasswordProtector.h"
#include "Settings.h"
#include "SiLang.h"
#include "Unit1.h"
#include "ui_Unit1.h"

namespace {

PasswordProtector passwordProtector() {
    return PasswordProtector(AppPath + QStringLiteral("tavrel.key"));
}

int checkedLanType(const Ui::TForm1 &ui) {
    if (ui.CfgV1->isChecked())
        return 0;
    if (ui.CfgV2->isChecked())
        return 1;
    return 2;
}

// The file held an older clear-text password; it is rewritten protected.
bool g_passwordWasClearText = false;

} // namespace

void TForm1::connectSettings() {
    // A box changed by the program reports like a user click, as the settings
    // load relies on.
    for (QCheckBox *box : {ui->CfgHDD, ui->CfgCF, ui->CfgUSB})
        connect(box, &QCheckBox::toggled, this, [this, box] { CfgHDDClick(box); });
    connect(ui->CfgLang, qOverload<int>(&QComboBox::activated), this,
            [this] { CfgLangChange(ui->CfgLang); });
    onMouseEvent(ui->CfgLangLabel, QEvent::MouseButtonDblClick,
                 [this] { CfgLangLabelDblClick(ui->CfgLangLabel); });
}

void TForm1::ReadSettings() {
    const StoredSettings stored =
        readStoredSettings(*SettingsIni, passwordProtector(), QDir::homePath());

    // Checking a radio or a box from here runs its click handler like a user
    // click, which marks the value for writing back.
    QRadioButton *lanRadios[] = {ui->CfgV1, ui->CfgV2, ui->CfgV3};
    lanRadios[lanTypeRadioIndex(stored.LanType)]->setChecked(true);
    const std::pair<QCheckBox *, bool> drives[] = {
        {ui->CfgHDD, stored.HDD}, {ui->CfgCF, stored.CF}, {ui->CfgUSB, stored.USB}};
    for (const auto &[box, present] : drives) {
        if (present)
            box->setChecked(true);
    }

    ui->CfgName->setText(stored.Login);
    ui->CfgPass->setText(stored.Password);
    g_passwordWasClearText = stored.passwordWasClearText;
    ui->CfgDreamIP->setText(stored.DreamIP);
    ui->CfgRouterIP->setText(stored.RouterIP);

    const int localIndex = ui->CfgLocalIP->findText(stored.LocalIP, Qt::MatchExactly);
    if (localIndex >= 0)
        ui->CfgLocalIP->setCurrentIndex(localIndex);

    // A stored folder that is gone (or one from another system) gives the home
    // folder, so the local pane never starts empty.
    ui->LocalFTP->SetDirectory(stored.LastPath);
    if (ui->LocalFTP->Directory().isEmpty())
        ui->LocalFTP->SetDirectory(QDir::homePath());

    const bool knownLanguage = stored.Language >= 0 && stored.Language < ui->CfgLang->count();
    ui->CfgLang->setCurrentIndex(knownLanguage ? stored.Language : -1);

    ui->CfgSaveSize->setChecked(stored.SaveSize);
    if (stored.SaveSize)
        setGeometry(windowGeometry(stored.Left, stored.Top, stored.Width, stored.Height));
}

void TForm1::WriteSettings() {
    SettingsToWrite values;
    values.LastPath = ui->LocalFTP->Directory();
    if (LanTypeChanged)
        values.LanType = checkedLanType(*ui);
    if (DrivesChanged)
        values.Drives = {ui->CfgHDD->isChecked(), ui->CfgCF->isChecked(), ui->CfgUSB->isChecked()};
    if (ui->CfgName->isModified())
        values.Login = ui->CfgName->text();
    if (ui->CfgPass->isModified() || g_passwordWasClearText)
        values.Password = ui->CfgPass->text();
    if (ui->CfgDreamIP->isModified())
        values.DreamIP = ui->CfgDreamIP->text();
    if (ui->CfgRouterIP->isModified())
        values.RouterIP = ui->CfgRouterIP->text();
    if (ui->CfgLocalIP->count() > 0)
        values.LocalIP = ui->CfgLocalIP->currentText();
    values.Language = ui->CfgLang->currentIndex();
    values.SaveSize = ui->CfgSaveSize->isChecked();
    if (values.SaveSize)
        values.Geometry = geometry();
    writeSettings(*SettingsIni, passwordProtector(), values);
}

void TForm1::CfgHDDClick(QObject *) {
    DrivesChanged = true;
}

void TForm1::CfgLangChange(QObject *) {
    switchLanguageQuietly(ui->CfgLang->currentIndex() + 1);
}

void TForm1::CfgLangLabelDblClick(QObject *) {
    siLangDispatcher1->SaveAllToFile(AppPath + QStringLiteral("tavrellang.ini"), QLatin1Char(';'));
}
