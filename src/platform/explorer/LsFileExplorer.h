#pragma once

#include <QComboBox>
#include <QPointer>
#include <QTreeView>

class QFileSystemModel;
class QFileSystemWatcher;
class QStandardItemModel;
class QTimer;
class TLsDirTreeCombo28;

// Local file pane: every entry of one folder, hidden ones included, folders
// first, each group by name. Listed synchronously, so the item API reflects the
// folder as soon as SetDirectory returns; the list follows later changes of the
// folder on its own.
class TLsFilelistView28 : public QTreeView {
    Q_OBJECT
public:
    enum Column { ColName, ColSize, ColType, ColDate, ColAttr, ColumnCount };

    explicit TLsFilelistView28(QWidget *parent = nullptr);

    // The folder shown, a clean absolute path without trailing separator ("/" for the root).
    QString Directory() const { return m_directory; }
    // Ignored unless the path names an existing folder.
    void SetDirectory(const QString &directory);
    // Lists the folder again, keeping the selection by name.
    void refresh();

    // Default column widths; rebuildColumns() applies them, 0 hides a column.
    int ColWidthName = 140;
    int ColWidthSize = 68;
    int ColWidthType = 0;
    int ColWidthDate = 76;
    int ColWidthAttr = 36;
    void rebuildColumns();

    // Items in list order.
    int itemCount() const;
    QString itemCaption(int index) const;
    bool itemSelected(int index) const;
    void setItemSelected(int index, bool selected);
    bool itemIsFolder(int index) const;
    // The index of the item with this caption, or -1.
    int itemIndex(const QString &caption) const;

    // Each follows the other's folder from then on; nullptr unbinds.
    void setDirTree(TLsDirTreeCombo28 *dirTree);

Q_SIGNALS:
    void directoryChanged(const QString &directory);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fill();
    void openItem(const QModelIndex &index);
    void openParent();

    QStandardItemModel *m_model;
    QFileSystemWatcher *m_watcher;
    QTimer *m_refreshDelay;
    QString m_directory;
    QPointer<TLsDirTreeCombo28> m_dirTree;
};

// Drop-down folder tree for choosing a local folder; its text is not editable.
class TLsDirTreeCombo28 : public QComboBox {
    Q_OBJECT
public:
    explicit TLsDirTreeCombo28(QWidget *parent = nullptr);

    QString SelectedPath() const { return m_selectedPath; }
    // Selects the folder without a user pick; ignored unless the folder exists.
    void OpenPath(const QString &path);

    void showPopup() override;
    void hidePopup() override;
    // The folder tree of the popup; it has its model from the first popup on.
    QTreeView *treeView() const { return m_tree; }

Q_SIGNALS:
    // The user picked a folder in the tree.
    void pathSelected(const QString &path);
    // The selected folder changed, by a pick or by OpenPath.
    void pathChanged(const QString &path);

private:
    void ensureModel();
    void pickIndex(const QModelIndex &index);
    void setSelectedPath(const QString &path);

    QFileSystemModel *m_model = nullptr;
    QWidget *m_popup;
    QTreeView *m_tree;
    QString m_selectedPath;
};
