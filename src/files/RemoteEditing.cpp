#include "RemoteEditing.h"

#include <QAction>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryFile>
#include <QTreeWidget>

#include "Application.h"
#include "Commander.h"
#include "Editor.h"
#include "FtpClient.h"
#include "MainState.h"
#include "MessageBoxes.h"
#include "RemoteRows.h"
#include "SiLang.h"
#include "TextFile.h"
#include "Transfers.h"

namespace {

// A local copy of the remote file in the program folder, under a name that
// no other file, view or run of the program has. Removed when it goes,
// unless kept.
class WorkingCopy {
public:
    WorkingCopy() {
        QTemporaryFile file(AppPath + QStringLiteral("view-XXXXXX.tmp"));
        file.setAutoRemove(false);
        if (file.open())
            m_path = file.fileName();
        else
            m_error = file.errorString();
    }
    ~WorkingCopy() {
        if (!m_path.isEmpty() && !m_kept)
            QFile::remove(m_path);
    }
    WorkingCopy(const WorkingCopy &) = delete;
    WorkingCopy &operator=(const WorkingCopy &) = delete;

    QString path() const { return m_path; }
    QString error() const { return m_error; }
    void keep() { m_kept = true; }

private:
    QString m_path;
    QString m_error;
    bool m_kept = false;
};

} // namespace

RemoteEditing::RemoteEditing(TFtpClient &Ftp1, TsiLang &siLang1, Transfers &transfers,
                             Commander &commander, const RemoteEditingView &view)
    : m_Ftp1(Ftp1), m_siLang1(siLang1), m_transfers(transfers), m_commander(commander),
      m_view(view) {
    connect(m_view.FTPView1, &QAction::triggered, this,
            [this] { TApplication::runGuarded([this] { FTPView1Click(m_view.FTPView1); }); });
    connect(m_view.FTPEdit1, &QAction::triggered, this,
            [this] { TApplication::runGuarded([this] { FTPEdit1Click(m_view.FTPEdit1); }); });
}

void RemoteEditing::FTPView1Click(QObject *) {
    m_commander.exclusive(QStringLiteral("the view of a file"), [this] { openSelected(true); });
}

void RemoteEditing::FTPEdit1Click(QObject *) {
    m_commander.exclusive(QStringLiteral("the edit of a file"), [this] { openSelected(false); });
}

void RemoteEditing::openSelected(bool viewOnly) {
    const QTreeWidgetItem *row = firstSelectedRow(m_view.ListFTP);
    if (!row)
        return;
    const QString name = remoteName(row);
    if (expectedSize(name, row->data(0, RemoteSizeRole).toLongLong()) > TextFileByteLimit) {
        EditorFrm->showTooLarge();
        return;
    }
    WorkingCopy copy;
    if (copy.path().isEmpty()) {
        m_view.MemoFTP->appendPlainText(QStringLiteral("Cannot create a working copy in \"%1\". %2")
                                            .arg(AppPath, copy.error()));
        return;
    }
    // What a refused or broken download left is no copy of the box's file:
    // shown, it would mislead, and saved back it would replace the whole file.
    bool tooLarge = false;
    const bool whole = downloadWithinLimit(name, copy.path(), tooLarge);
    if (tooLarge) {
        EditorFrm->showTooLarge();
        return;
    }
    if (!whole) {
        ShowInfo(m_siLang1.GetText(QStringLiteral("NotWhole")));
        return;
    }
    if (!QFile(copy.path()).open(QIODevice::ReadOnly)) {
        ShowInfo(m_siLang1.GetText(QStringLiteral("CantOpen")));
        return;
    }
    EditorFrm->FileTitle = shownName(name);
    EditorFrm->LocalFile = copy.path();
    EditorFrm->ViewOnly = viewOnly;
    if (EditorFrm->ShowModal() != 1 || viewOnly)
        return;
    if (!AskYesNo(shownName(name) + m_siLang1.GetText(QStringLiteral("ReplaceShure"))))
        return;
    if (m_transfers.UploadFile(copy.path(), name, false))
        return;
    // The edited text stays with the user.
    copy.keep();
    ShowInfo(m_siLang1.GetText(QStringLiteral("EditKept")) + QLatin1Char('\n') + copy.path());
}

// What the box answers to SIZE, else the size the listing gave.
qint64 RemoteEditing::expectedSize(const QString &name, qint64 listedSize) {
    const qint64 size = ftpFileSize(m_Ftp1, name);
    return size >= 0 ? size : listedSize;
}

// The transfer stops once more has arrived than the editor takes: a file
// whose size neither the box nor the listing told, or one that grew since.
bool RemoteEditing::downloadWithinLimit(const QString &name, const QString &localPath,
                                        bool &tooLarge) {
    const QMetaObject::Connection limit =
        connect(&m_Ftp1, &TFtpClient::progress, this, [&tooLarge](qint64 count, bool &abort) {
            if (count <= TextFileByteLimit)
                return;
            tooLarge = true;
            abort = true;
        });
    const bool whole = m_transfers.DownloadFile(name, localPath, true);
    disconnect(limit);
    return whole;
}
