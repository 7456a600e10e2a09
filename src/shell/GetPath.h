#pragma once

#include <QString>

#include "ModalDialog.h"
#include "ui_GetPath.h"

class QFileSystemModel;

// The shared local folder chooser: a tree of the file system's folders.
// ShowModal: 1 when confirmed (OK or Enter), 2 when cancelled (Cancel, Esc or
// the window's close button).
class TGetPathDlg : public ModalDialog, public Ui::TGetPathDlg {
    Q_OBJECT

public:
    explicit TGetPathDlg(QWidget *owner = nullptr);

    // The folder the user chose by a click in the tree; a value set by the
    // program is returned as long as the user chooses nothing (the tree's
    // visible selection does not move to it).
    QString SelectedPath() const { return m_selectedPath; }
    void SetSelectedPath(const QString &path) { m_selectedPath = path; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createFolderModel();
    void DirTreeClick(const QModelIndex &index);

    QFileSystemModel *m_folders = nullptr;
    QString m_selectedPath;
};

extern TGetPathDlg *GetPathDlg;
