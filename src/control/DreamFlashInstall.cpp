#include "DreamFlashInstall.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <optional>

#include "Application.h"
#include "GetPath.h"
#include "MAEditEx.h"
#include "MessageBoxes.h"
#include "ScriptChoice.h"
#include "ScriptRunners.h"
#include "SiLang.h"
#include "ToolChecks.h"
#include "ToolsLog.h"
#include "Transfers.h"

namespace {

const QString toolsFolder = QStringLiteral("/tmp");
const QString pluginFolder = QStringLiteral("/var/tuxbox/plugins");

} // namespace

DreamFlashInstall::DreamFlashInstall(TMainState &state, TFtpClient &Ftp1, Transfers &transfers,
                                     ScriptRunners &runners, TsiLang &siLang1,
                                     const DreamFlashInstallView &view)
    : m_state(state), m_Ftp1(Ftp1), m_transfers(transfers), m_runners(runners), m_siLang1(siLang1),
      m_view(view) {
    // The lambdas read m_view, the object's own copy, so the caller's view struct need not outlive
    // the constructor.
    connect(m_view.GetDFPath, &QToolButton::clicked, this,
            [this] { TApplication::runGuarded([this] { GetDFPathClick(m_view.GetDFPath); }); });
    connect(m_view.RunInstDF, &QPushButton::clicked, this,
            [this] { TApplication::runGuarded([this] { RunInstDFClick(m_view.RunInstDF); }); });
}

QString DreamFlashInstall::text(const char *id) const {
    return m_siLang1.GetText(QString::fromLatin1(id));
}

// The folder dialog opens as it was last left.
void DreamFlashInstall::GetDFPathClick(QObject *) {
    if (GetPathDlg->ShowModal() == 1)
        m_view.DFPath->setText(GetPathDlg->SelectedPath());
}

void DreamFlashInstall::RunInstDFClick(QObject *) {
    const SessionGuard::Operation run(m_state.FtpGuard,
                                      QStringLiteral("the DreamFlash installation"));
    if (!run || !checksPass())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ToolsLog log(m_view.ToolsMemo);
    if (!prepareDrive(log)) {
        RestoreDefaultCursor();
        return;
    }
    BoxFolderTrip trip(m_Ftp1);
    bool complete = copy(log, Tools::ToolsFile, toolsFolder, trip.changeTo(toolsFolder));
    const bool inPlugins = trip.changeTo(pluginFolder);
    complete = copy(log, Tools::PluginFile, pluginFolder, inPlugins) && complete;
    complete = copy(log, Tools::PluginConfigFile, pluginFolder, inPlugins) && complete;
    log.add(QString());
    // Setup must not be started with files missing or cut short.
    if (complete) {
        log.add(text("Dreamflash1"));
        log.add(text("Dreamflash2"));
    } else {
        log.add(text("NotCompleted"));
    }
    log.addRule();
    trip.goBack();
    RestoreDefaultCursor();
}

// The checks in their order; the first that fails reports and ends the run.
bool DreamFlashInstall::checksPass() {
    Tools::DreamFlashState state;
    state.dreamFlashActive = m_view.ImgUSB->isChecked();
    state.folder = m_view.DFPath->text();
    state.telnetConnected = m_state.TelnetConnected;
    state.ftpConnected = m_state.FtpConnected;
    const Tools::DreamFlashCheck check = Tools::checkDreamFlash(state);
    using Check = Tools::DreamFlashCheck;
    // This case and the next are answered by a message box and write nothing to the memo; the
    // later ones are logged there.
    if (check == Check::DreamFlashActive) {
        ShowInfo(text("MustFlash"));
        return false;
    }
    if (check == Check::NoFolder) {
        ShowInfo(text("NoPath"));
        return false;
    }
    ToolsLog log(m_view.ToolsMemo);
    log.add(QStringLiteral("Install DreamFlash:"));
    const auto missing = [&](const QString &name) {
        log.add(QStringLiteral("Datei '") + name + QStringLiteral("' nicht gefunden!"));
    };
    switch (check) {
    case Check::ToolsMissing:
        missing(Tools::ToolsFile);
        return false;
    case Check::PluginMissing:
        missing(Tools::PluginFile);
        return false;
    case Check::PluginConfigMissing:
        missing(Tools::PluginConfigFile);
        return false;
    case Check::NoTelnet:
        log.add(text("NoTelnet"));
        return false;
    case Check::NoFtp:
        log.add(text("NoFTP"));
        return false;
    // Reached when no check failed, as the two message-box cases have returned above.
    default:
        return true;
    }
}

// Unmount and format (after the question), then mount, as the option says;
// false when the user answered No.
bool DreamFlashInstall::prepareDrive(ToolsLog &log) {
    // Stays empty when no drive button is checked; then no script is sent and the run goes on to
    // copying.
    std::optional<Scripts::Drive> drive;
    if (m_view.IDF1->isChecked())
        drive = Scripts::Drive::UsbDisc;
    else if (m_view.IDF2->isChecked())
        drive = Scripts::Drive::UsbPart1;
    else if (m_view.IDF3->isChecked())
        drive = Scripts::Drive::Cf;
    else if (m_view.IDF4->isChecked())
        drive = Scripts::Drive::Hdd;

    // DFOPT1 sends unmount, format and mount; DFOPT2 only mount; with neither, nothing is sent and
    // the result is true.
    const bool format = m_view.DFOPT1->isChecked();
    if (format) {
        if (!AskYesNo(text("FormatShure"))) {
            log.add(text("Canceled"));
            return false;
        }
        log.add(text("InfoFormat"));
        if (drive) {
            // A mounted file system must be released before it is formatted.
            m_runners.SendStdScript(Scripts::driveScripts(*drive).unmount);
            m_runners.SendStdScript(Scripts::driveScripts(*drive).format);
        }
    }
    if (format || m_view.DFOPT2->isChecked()) {
        log.add(text("InfoMount"));
        if (drive)
            m_runners.SendStdScript(Scripts::driveScripts(*drive).mount);
    }
    return true;
}

// One file into its folder: its line ends "OK." only when the whole file
// arrived there.
bool DreamFlashInstall::copy(ToolsLog &log, const QString &name, const QString &folder,
                             bool inFolder) {
    const int line = log.add(QStringLiteral("Copy %1 to %2 ...").arg(name, folder));
    // Named in full: each file goes to its folder whatever the session's.
    const bool arrived =
        inFolder && m_transfers.UploadFile(Tools::dreamFlashFile(m_view.DFPath->text(), name),
                                           folder + QLatin1Char('/') + name, false);
    log.extend(line, arrived ? QStringLiteral("OK.") : text("CopyFailed"));
    return arrived;
}
