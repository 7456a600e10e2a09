#include "FlashUpdate.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "Application.h"
#include "FtpClient.h"
#include "MAEditEx.h"
#include "MessageBoxes.h"
#include "OpenDialog.h"
#include "OwnFiles.h"
#include "SiLang.h"
#include "ToolChecks.h"
#include "ToolsLog.h"
#include "Transfers.h"

namespace {

const QString imageFolder = QStringLiteral("/tmp");
// Named in full: the image goes to /tmp whatever the session's folder.
const QString imagePath = QStringLiteral("/tmp/root.cramfs");

} // namespace

FlashUpdate::FlashUpdate(TMainState &state, TFtpClient &Ftp1, Transfers &transfers,
                         TsiLang &siLang1, const FlashUpdateView &view)
    : m_state(state), m_Ftp1(Ftp1), m_transfers(transfers), m_siLang1(siLang1), m_view(view) {
    m_view.OpenDialogImg->DefaultExt = QStringLiteral("img");
    // The dialog has no layout to start it with a filter: it takes the
    // table's text of the language in force, and each switch replaces it.
    const QString filterId = m_view.OpenDialogImg->objectName() + QStringLiteral(".filter");
    for (const TsiLangEntry &entry : m_siLang1.props()) {
        if (entry.identifier == filterId)
            m_view.OpenDialogImg->Filter = entry.text(m_siLang1.activeLanguage());
    }
    connect(m_view.GetImgFile, &QToolButton::clicked, this,
            [this] { TApplication::runGuarded([this] { GetImgFileClick(m_view.GetImgFile); }); });
    connect(m_view.RunUpdate, &QPushButton::clicked, this,
            [this] { TApplication::runGuarded([this] { RunUpdateClick(m_view.RunUpdate); }); });
}

// What a broken copy left in /tmp is no image to flash from. Only this
// run's own copy goes: when the box refused the copy before it started, an
// image that was there stays.
void FlashUpdate::removeBrokenCopy(ToolsLog &log, qint64 imageSize) {
    if (m_transfers.startedUploads().isEmpty())
        return;
    const qint64 sent = m_Ftp1.transferredBytes();
    if (!m_Ftp1.connected())
        log.add(text("SessionBroke"));
    if (deleteOwnFiles(m_Ftp1, {imagePath}).isEmpty()) {
        log.add(text("PartialDeleted"));
        return;
    }
    log.add(text("PartialKept").arg(sent).arg(imageSize));
}

QString FlashUpdate::text(const char *id) const {
    return m_siLang1.GetText(QString::fromLatin1(id));
}

void FlashUpdate::GetImgFileClick(QObject *) {
    if (m_view.OpenDialogImg->Execute())
        m_view.ImgFile->setText(m_view.OpenDialogImg->FileName);
}

void FlashUpdate::RunUpdateClick(QObject *) {
    const SessionGuard::Operation run(m_state.FtpGuard, QStringLiteral("the flash-image update"));
    if (!run)
        return;
    const QString image = m_view.ImgFile->text();
    const Tools::FlashCheck check = Tools::checkFlashUpdate(image, m_state.FtpConnected);
    if (check == Tools::FlashCheck::NoImageSelected) {
        ShowInfo(text("NoImageSel"));
        return;
    }
    ToolsLog log(m_view.ToolsMemo);
    log.add(QStringLiteral("Imageupdate:"));
    if (check == Tools::FlashCheck::ImageMissing) {
        log.add(QStringLiteral("File '") + image + QStringLiteral("' not found!"));
        return;
    }
    if (check == Tools::FlashCheck::NoFtp) {
        log.add(text("NoFTP"));
        return;
    }

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    BoxFolderTrip trip(m_Ftp1);
    // An image that did not arrive whole, or went elsewhere than /tmp, must
    // not be flashed: then no instructions, and the run says so.
    const bool inFolder = trip.changeTo(imageFolder);
    const int line = log.add(text("SendSource"));
    const bool arrived = inFolder && m_transfers.UploadFile(image, imagePath, false);
    if (arrived) {
        log.replace(line, text("SendFinish"));
        for (const char *id :
             {"", "Update1", "Update2", "Update3", "", "Update4", "Update5", "Update6"})
            log.add(*id ? text(id) : QString());
    } else {
        log.replace(line, text("SendFailed"));
        removeBrokenCopy(log, QFileInfo(image).size());
        log.add(QString());
        log.add(text("NotCompleted"));
    }
    log.addRule();
    trip.goBack();
    RestoreDefaultCursor();
}
