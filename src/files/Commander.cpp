#include "Commander.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>

#include "Application.h"
#include "Attribute.h"
#include "CommanderRules.h"
#include "Edit.h"
#include "FtpClient.h"
#include "LocalNames.h"
#include "LsFileExplorer.h"
#include "MessageBoxes.h"
#include "OctalMode.h"
#include "Overwrite.h"
#include "RemoteListing.h"
#include "RemoteRows.h"
#include "SiLang.h"
#include "Transfers.h"

namespace {

const QString folderRefused = QStringLiteral("Keine Verzeichnisse! (Noch nicht)!\n"
                                             "No directorys. Later...");

// Only the name column is edited in place, and the edit's text goes to the
// rename handler instead of into the row: the row shows the new name only
// when the box has taken it.
class RenameDelegate : public QStyledItemDelegate {
public:
    using Edited = std::function<void(int row, const QString &text)>;

    RenameDelegate(QObject *parent, Edited edited)
        : QStyledItemDelegate(parent), m_edited(std::move(edited)) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override {
        if (index.column() != 0)
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *,
                      const QModelIndex &index) const override {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            m_edited(index.row(), line->text());
    }

private:
    Edited m_edited;
};

} // namespace

// The references are kept, so the objects behind them must outlive the Commander; view is copied,
// but its widgets must exist by now because they are connected here.
Commander::Commander(TMainState &state, TFtpClient &Ftp1, TsiLang &siLang1, Transfers &transfers,
                     RemoteListing &listing, const CommanderView &view)
    : m_state(state), m_Ftp1(Ftp1), m_siLang1(siLang1), m_transfers(transfers), m_listing(listing),
      m_view(view) {
    // Must come before the bindings, which connect to PopupFTP.
    buildPopup();
    // The folder drop-down and the local pane follow each other's folder.
    m_view.LocalFTP->setDirTree(m_view.FTPLocalTree);
    // Connects a signal to a handler that expects its sender as argument. The inner lambda takes
    // no parameters, so the checked flag of clicked and triggered is dropped and one form fits
    // them all.
    const auto bind = [this](auto *source, auto signal, void (Commander::*handler)(QObject *)) {
        connect(source, signal, this, [this, source, handler] {
            TApplication::runGuarded([&] { (this->*handler)(source); });
        });
    };
    bind(m_view.FTPUpload, &QToolButton::clicked, &Commander::FTPUploadClick);
    bind(m_view.FTPDownload, &QToolButton::clicked, &Commander::FTPDownloadClick);
    bind(PopupFTP, &QMenu::aboutToShow, &Commander::PopupFTPPopup);
    bind(m_view.Rename1, &QAction::triggered, &Commander::Rename1Click);
    bind(m_view.Delete1, &QAction::triggered, &Commander::Delete1Click);
    bind(m_view.Attributes1, &QAction::triggered, &Commander::Attributes1Click);
    bind(m_view.NewFolder1, &QAction::triggered, &Commander::NewFolder1Click);

    QTreeWidget *list = m_view.ListFTP;
    // The rename waits for the box, so it runs after the edit has closed.
    list->setItemDelegate(new RenameDelegate(list, [this, list](int index, const QString &text) {
        // Taken while the edited row is still known for certain: by the time the queued call runs,
        // a refresh may have put another entry at this index.
        const QString oldName = remoteName(list->topLevelItem(index));
        QMetaObject::invokeMethod(
            this,
            [this, list, index, oldName, text] {
                TApplication::runGuarded([&] {
                    QString newName = text;
                    ListFTPEdited(list, rowStillAt(list, index, oldName), newName);
                });
            },
            Qt::QueuedConnection);
    }));
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint &pos) {
        // For a scrolling widget Qt gives the position relative to the viewport, not to the widget
        // itself.
        PopupFTP->popup(list->viewport()->mapToGlobal(pos));
    });
}

void Commander::buildPopup() {
    PopupFTP = new QMenu(m_view.ListFTP);
    PopupFTP->setObjectName(QStringLiteral("PopupFTP"));
    PopupFTP->addAction(m_view.FTPView1);
    PopupFTP->addAction(m_view.FTPEdit1);
    PopupFTP->addSeparator();
    PopupFTP->addAction(m_view.Rename1);
    PopupFTP->addAction(m_view.Delete1);
    PopupFTP->addSeparator();
    PopupFTP->addAction(m_view.Attributes1);
    PopupFTP->addSeparator();
    PopupFTP->addAction(m_view.NewFolder1);
}

void Commander::exclusive(const QString &name, const std::function<void()> &operation) {
    const SessionGuard::Operation run(m_state.FtpGuard, name);
    if (run)
        operation();
}

void Commander::showProgress(bool shown) {
    if (shown)
        m_view.FTPProgress->setValue(0);
    m_view.FTPProgress->setVisible(shown);
    m_view.FTPInfo->setVisible(shown);
}

void Commander::FTPUploadClick(QObject *) {
    exclusive(QStringLiteral("the commander's upload"), [this] {
        // Whether a file is there already comes from the listing; without
        // one every file would look new and be replaced without a question.
        if (!m_listing.known() && !m_listing.RefreshFTPList()) {
            ShowInfo(QStringLiteral("The box's folder could not be listed, so it is not known "
                                    "which files are there. Nothing was uploaded."));
            return;
        }
        OverwriteQuestions questions(false);
        // The count is read anew at every step: the pane follows its folder.
        for (int i = 0; i < m_view.LocalFTP->itemCount(); ++i) {
            if (m_view.LocalFTP->itemSelected(i) &&
                !uploadItem(m_view.LocalFTP->itemCaption(i), questions))
                return;
        }
    });
}

bool Commander::uploadItem(const QString &name, OverwriteQuestions &questions) {
    showProgress(true);
    m_state.TransferFile = name;
    const QString source = localPathInFolder(m_view.FTPLocalTree->SelectedPath(), name);
    // A folder, or a file gone since the pane listed it, is passed over.
    if (QFileInfo(source).isFile()) {
        const QTreeWidgetItem *listed = listedRow(name);
        if (listed && !questions.confirm(name)) {
            showProgress(false);
            return true;
        }
        // A box name in other bytes that shows as this name is the file the
        // user sees there: it is replaced, not joined by a second one.
        const bool sameShown = listed && shownName(remoteName(listed)) == name;
        sendFile(source, sameShown ? remoteName(listed) : name);
    }
    showProgress(false);
    deselectLocal(name);
    if (m_listing.RefreshFTPList())
        return true;
    ShowInfo(QStringLiteral("The box's folder could not be listed after %1, so it is not known "
                            "which files are there. The upload stopped; no further file was "
                            "sent.")
                 .arg(name));
    return false;
}

// The box's entry a local name would replace: the same bytes first, else
// the same name as shown, without regard to case.
const QTreeWidgetItem *Commander::listedRow(const QString &name) const {
    const QTreeWidgetItem *alike = nullptr;
    for (int i = 0; i < m_view.ListFTP->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = m_view.ListFTP->topLevelItem(i);
        // An exact match ends the search at once, even after a row that is merely alike: with
        // Read.txt above read.txt, the name read.txt gets the second row, while READ.TXT gets the
        // first.
        if (remoteName(row) == name)
            return row;
        if (!alike && sameNameIgnoringCase(shownName(remoteName(row)), name))
            alike = row;
    }
    return alike;
}

void Commander::sendFile(const QString &source, const QString &name) {
    // Stays false when the transfer throws, so an exception and a plain failure end in the same
    // message, and the batch goes on.
    bool sent = false;
    try {
        sent = isSplitUploadName(name) ? m_transfers.UploadSplitFile(source, name, false)
                                       : m_transfers.UploadFile(source, name, false);
    } catch (const std::exception &) {
    }
    if (!sent)
        m_view.MemoFTP->appendPlainText(QStringLiteral("Upload canceled!"));
}

void Commander::deselectLocal(const QString &name) {
    m_view.LocalFTP->setItemSelected(m_view.LocalFTP->itemIndex(name), false);
}

void Commander::deselectRow(int index, const QString &name) {
    if (QTreeWidgetItem *row = rowStillAt(m_view.ListFTP, index, name))
        row->setSelected(false);
}

void Commander::FTPDownloadClick(QObject *) {
    exclusive(QStringLiteral("the commander's download"), [this] {
        OverwriteQuestions questions(false);
        for (int i = 0; i < m_view.ListFTP->topLevelItemCount(); ++i) {
            if (m_view.ListFTP->topLevelItem(i)->isSelected())
                downloadRow(i, questions);
        }
    });
}

void Commander::downloadRow(int index, OverwriteQuestions &questions) {
    const QTreeWidgetItem *row = m_view.ListFTP->topLevelItem(index);
    // A copy is kept because the row may be gone once the question or the transfer has let events
    // through.
    const QString name = remoteName(row);
    if (!isFileRow(row)) {
        ShowInfo(folderRefused);
        return;
    }
    const QString localName = shownName(name);
    const QString target = localPathInFolder(m_view.LocalFTP->Directory(), localName);
    // No path means the box's name fits nowhere inside the folder; the row is left selected and
    // nothing is written.
    if (target.isEmpty()) {
        m_view.MemoFTP->appendPlainText(
            QStringLiteral("Download refused: \"%1\" is no name inside the local folder")
                .arg(localName));
        return;
    }
    showProgress(true);
    m_state.TransferFile = localName;
    // A link that leads nowhere is an entry of the folder all the same.
    const QFileInfo local(target);
    // Must be settled before the transfer, since a partial download would itself make the path
    // exist.
    const bool existed = local.exists() || local.isSymLink();
    if (existed && !questions.confirm(localName)) {
        showProgress(false);
        return;
    }
    // receiveFile stands first so that it runs in any case. Removal needs both a failure and a
    // target that wasn't there before; a file that existed is not deleted.
    if (!receiveFile(name, target) && !existed)
        // What a failed download left is no copy of the box's file.
        QFile::remove(target);
    showProgress(false);
    deselectRow(index, name);
}

bool Commander::receiveFile(const QString &name, const QString &target) {
    bool received = false;
    try {
        received = m_transfers.DownloadFile(name, target, true);
    } catch (const std::exception &) {
    }
    if (!received)
        m_view.MemoFTP->appendPlainText(QStringLiteral("Download canceled!"));
    return received;
}

void Commander::PopupFTPPopup(QObject *) {
    const QTreeWidgetItem *first = firstSelectedRow(m_view.ListFTP);
    const PopupFTPState state = popupFTPState(selectedRowCount(m_view.ListFTP),
                                              first ? remoteKind(first) : RemoteKind::File);
    m_view.FTPView1->setEnabled(state.view);
    m_view.FTPEdit1->setEnabled(state.edit);
    m_view.Rename1->setEnabled(state.rename);
    m_view.Delete1->setEnabled(state.remove);
    m_view.Attributes1->setEnabled(state.attributes);
    m_view.NewFolder1->setEnabled(state.newFolder);
}

void Commander::Rename1Click(QObject *) {
    // This only opens the edit. The rename itself follows when the text is committed:
    // RenameDelegate::setModelData, the queued call, ListFTPEdited, then renameRow.
    if (QTreeWidgetItem *row = firstSelectedRow(m_view.ListFTP))
        m_view.ListFTP->editItem(row, 0);
}

void Commander::ListFTPEdited(QObject *, QTreeWidgetItem *item, QString &text) {
    if (!item)
        return;
    // The name left as shown keeps the box's bytes.
    const QString newName = text == item->text(0) ? remoteName(item) : text;
    exclusive(QStringLiteral("the rename"), [this, item, &newName] { renameRow(item, newName); });
}

void Commander::renameRow(QTreeWidgetItem *item, const QString &newName) {
    const int index = m_view.ListFTP->indexOfTopLevelItem(item);
    const QString oldName = remoteName(item);
    const bool renamed = ftpRename(m_Ftp1, oldName, newName);
    // A refused rename leaves the row as the box has it.
    QTreeWidgetItem *row = rowStillAt(m_view.ListFTP, index, oldName);
    if (renamed && row)
        setRemoteName(row, newName);
}

void Commander::Delete1Click(QObject *) {
    exclusive(QStringLiteral("the delete"), [this] {
        OverwriteQuestions questions(true);
        for (int i = 0; i < m_view.ListFTP->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = m_view.ListFTP->topLevelItem(i);
            if (!row->isSelected())
                continue;
            const QString name = remoteName(row);
            if (!questions.confirm(shownName(name)))
                continue;
            ftpDelete(m_Ftp1, name);
            deselectRow(i, name);
        }
        m_listing.RefreshFTPList();
    });
}

void Commander::Attributes1Click(QObject *) {
    exclusive(QStringLiteral("the change of permissions"), [this] { changePermissions(); });
}

void Commander::changePermissions() {
    QTreeWidgetItem *selected = firstSelectedRow(m_view.ListFTP);
    if (!selected || !permissionsChangeable(remoteKind(selected)))
        return;
    const int index = m_view.ListFTP->indexOfTopLevelItem(selected);
    const QString name = remoteName(selected);
    const int specialBits = selected->data(0, RemoteSpecialBitsRole).toInt();
    // The list writes 44 for mode 044; the dialog is given all three digits.
    const QString listed = completeOctalMode(modeOfListedDigits(selected->text(2)));
    AttributeDlg->OctalMode = listed;
    // Unchanged, nothing is sent: some servers clear the set-user-ID bit at
    // every change, even to the same mode.
    if (AttributeDlg->ShowModal() != 1 || AttributeDlg->OctalMode.left(3) == listed.left(3))
        return;
    const bool changed = ftpQuote(m_Ftp1, QStringLiteral("SITE chmod ") +
                                              modeToSend(specialBits, AttributeDlg->OctalMode) +
                                              QLatin1Char(' ') + name);
    // A refused change leaves the row's digits as the box has them.
    QTreeWidgetItem *row = rowStillAt(m_view.ListFTP, index, name);
    if (changed && row)
        row->setText(2, listedDigitsOfMode(AttributeDlg->OctalMode));
}

void Commander::NewFolder1Click(QObject *) {
    exclusive(QStringLiteral("the new folder"), [this] {
        EditDlg->Label1->setText(m_siLang1.GetText(QStringLiteral("NewPath")));
        EditDlg->Edit1->setText(QString());
        if (EditDlg->ShowModal() != 1)
            return;
        ftpMakeFolder(m_Ftp1, EditDlg->Edit1->text());
        m_listing.RefreshFTPList();
    });
}
