#include "GetPath.h"

#include "Application.h"

#include <QFileSystemModel>
#include <QPalette>

TGetPathDlg *GetPathDlg = nullptr;

TGetPathDlg::TGetPathDlg(QWidget *owner) : ModalDialog(owner) {
    setupUi(this);
    setFixedSize(size());
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // The chosen folder stays marked while the buttons have the focus.
    QPalette palette = DirTree->palette();
    palette.setBrush(QPalette::Inactive, QPalette::Highlight,
                     palette.brush(QPalette::Active, QPalette::Highlight));
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                     palette.brush(QPalette::Active, QPalette::HighlightedText));
    DirTree->setPalette(palette);
    DirTree->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(DirTree, &QAbstractItemView::clicked, this,
            guarded([this](const QModelIndex &index) { DirTreeClick(index); }));
}

void TGetPathDlg::showEvent(QShowEvent *event) {
    createFolderModel();
    ModalDialog::showEvent(event);
}

// The model reads the root folder and looks up icons as soon as it is made,
// so it waits for the dialog's first showing instead of the program's start.
void TGetPathDlg::createFolderModel() {
    if (m_folders)
        return;
    // Folders only, read lazily as the user unfolds them.
    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folders->setRootPath(QStringLiteral("/"));
    DirTree->setModel(m_folders);
    for (int column = 1; column < m_folders->columnCount(); ++column)
        DirTree->hideColumn(column);

    // Only a choice of the user counts: the view merely moving its current
    // item (as it does when it first takes the focus) selects nothing. A
    // click on the folder that is still selected from an earlier use is a
    // choice too, though the selection does not change.
    connect(DirTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            guarded([this](const QItemSelection &selected) {
                if (!selected.indexes().isEmpty())
                    DirTreeClick(selected.indexes().first());
            }));
}

void TGetPathDlg::DirTreeClick(const QModelIndex &index) {
    if (index.isValid())
        m_selectedPath = m_folders->filePath(index);
}
