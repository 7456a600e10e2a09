#pragma once

// Viewing and editing a file of the box: a local working copy shown in the
// editor window, sent back over the remote file once the user confirms.

#include <QObject>
#include <QString>

class Commander;
class QAction;
class QPlainTextEdit;
class QTreeWidget;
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
    RemoteEditing(TsiLang &siLang1, Transfers &transfers, Commander &commander,
                  const RemoteEditingView &view);

    void FTPView1Click(QObject *sender);
    void FTPEdit1Click(QObject *sender);

private:
    void openSelected(bool viewOnly);

    TsiLang &m_siLang1;
    Transfers &m_transfers;
    Commander &m_commander;
    RemoteEditingView m_view;
};
