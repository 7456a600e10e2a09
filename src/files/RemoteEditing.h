#pragma once

// Viewing and editing a file of the box: a local working copy shown in the
// editor window, sent back over the remote file once the user confirms. A
// file larger than the editor takes is not fetched.

#include <QObject>
#include <QString>

class Commander;
class QAction;
class QPlainTextEdit;
class QTreeWidget;
class TFtpClient;
class Transfers;
class TsiLang;

struct RemoteEditingView {
    QTreeWidget *ListFTP;
    QPlainTextEdit *MemoFTP;
    QAction *FTPView1, *FTPEdit1;
};

class RemoteEditing : public QObject {
    Q_OBJECT

public:
    RemoteEditing(TFtpClient &Ftp1, TsiLang &siLang1, Transfers &transfers, Commander &commander,
                  const RemoteEditingView &view);

    void FTPView1Click(QObject *sender);
    void FTPEdit1Click(QObject *sender);

private:
    void openSelected(bool viewOnly);
    qint64 expectedSize(const QString &name, qint64 listedSize);
    bool downloadWithinLimit(const QString &name, const QString &localPath, bool &tooLarge);

    TFtpClient &m_Ftp1;
    TsiLang &m_siLang1;
    Transfers &m_transfers;
    Commander &m_commander;
    RemoteEditingView m_view;
};
