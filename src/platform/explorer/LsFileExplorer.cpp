/*
 * Shows the contents of one local folder in a list, and offers a combo box that drops down a
 * folder tree to choose another. Once setDirTree links them, each follows the other through
 * directoryChanged and pathChanged. Both store the new path before they signal and ignore a path
 * they already have, which is what ends the round trip. That comparison needs paths in one form,
 * so incoming paths pass through cleanFolder first. Changes on disk reach the list through a
 * watcher and a delay timer, which rebuild the rows and restore the selection by name.
 */
#include "LsFileExplorer.h"

#include <QDateTime>
#include <QDir>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QSet>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const int treeHeight = 240;
const int folderRole = Qt::UserRole + 1;

// Gives the absolute path without "..", doubled or trailing slashes, so "/tmp/../home/" becomes
// "/home". Anything that is not an existing folder gives an empty string, which callers take as a
// refusal. Symbolic links are not resolved.
QString cleanFolder(const QString &path) {
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    if (!info.isDir())
        return QString();
    return QDir::cleanPath(info.absoluteFilePath());
}

// Read-only and hidden, the two attributes a Linux file has of the classic set.
QString attributeText(const QFileInfo &info) {
    QString text;
    if (!info.isWritable())
        text += QLatin1Char('R');
    if (info.isHidden())
        text += QLatin1Char('H');
    return text;
}

// Folders are tested first, so a folder named conf.d is not typed by its suffix. The suffix is
// what follows the last dot: a.tar.gz becomes "GZ File".
QString typeText(const QFileInfo &info) {
    if (info.isDir())
        return QStringLiteral("Folder");
    if (info.suffix().isEmpty())
        return QStringLiteral("File");
    return info.suffix().toUpper() + QStringLiteral(" File");
}

// Builds one row in column order: name, size, type, date, attributes. The header labels and the
// widths in rebuildColumns use the same order and must change together with it. The items belong
// to the model once the row is appended.
QList<QStandardItem *> rowFor(const QFileInfo &info, const QFileIconProvider &icons) {
    const QLocale locale;
    auto *name = new QStandardItem(icons.icon(info), info.fileName());
    // The folder flag is kept on the name item, where itemIsFolder reads it, so opening a row does
    // not depend on the translated or displayed type.
    name->setData(info.isDir(), folderRole);
    auto *size = new QStandardItem(info.isDir() ? QString() : locale.toString(info.size()));
    size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QDateTime modified = info.lastModified();
    auto *date =
        new QStandardItem(locale.toString(modified.date(), QLocale::ShortFormat) +
                          QLatin1Char(' ') + modified.time().toString(QStringLiteral("HH:mm:ss")));
    QList<QStandardItem *> row{name, size, new QStandardItem(typeText(info)), date,
                               new QStandardItem(attributeText(info))};
    for (QStandardItem *item : row)
        item->setEditable(false);
    return row;
}

} // namespace

TLsFilelistView28::TLsFilelistView28(QWidget *parent)
    : QTreeView(parent), m_model(new QStandardItemModel(0, ColumnCount, this)),
      m_watcher(new QFileSystemWatcher(this)), m_refreshDelay(new QTimer(this)) {
    m_model->setHorizontalHeaderLabels(
        {tr("Name"), tr("Size"), tr("Type"), tr("Modified"), tr("Attributes")});
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    // Must follow setModel: the header has no columns to hide or size before that.
    rebuildColumns();

    // A burst of changes (a file being written) gives one new listing.
    m_refreshDelay->setSingleShot(true);
    // Each further change restarts the timer, so the new listing comes 250 ms after the last
    // change of a burst.
    m_refreshDelay->setInterval(250);
    connect(m_refreshDelay, &QTimer::timeout, this, &TLsFilelistView28::refresh);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_refreshDelay,
            qOverload<>(&QTimer::start));
    connect(this, &QAbstractItemView::doubleClicked, this, &TLsFilelistView28::openItem);
}

void TLsFilelistView28::SetDirectory(const QString &directory) {
    const QString folder = cleanFolder(directory);
    // A path that is not a folder leaves the present listing as it is.
    if (folder.isEmpty() || folder == m_directory)
        return;
    // The old path has to leave the watcher before m_directory is overwritten, or changes in the
    // former folder would keep triggering refreshes.
    if (!m_directory.isEmpty())
        m_watcher->removePath(m_directory);
    m_directory = folder;
    m_watcher->addPath(m_directory);
    // A refresh still pending from the old folder would only list the new one a second time.
    m_refreshDelay->stop();
    fill();
    // NoUpdate gives the keyboard a starting row without selecting it.
    if (m_model->rowCount() > 0)
        selectionModel()->setCurrentIndex(m_model->index(0, ColName),
                                          QItemSelectionModel::NoUpdate);
    // Sent last, so receivers find the new folder already listed.
    Q_EMIT directoryChanged(m_directory);
}

// Lists the folder again while keeping the user's place. Rows are matched by name because fill()
// discards them all and files may have come or gone; a deleted or renamed file simply loses its
// selection.
void TLsFilelistView28::refresh() {
    QSet<QString> selected;
    for (int i = 0; i < itemCount(); ++i) {
        if (itemSelected(i))
            selected.insert(itemCaption(i));
    }
    // Read before fill(), which invalidates the current index.
    const QString current =
        currentIndex().isValid() ? m_model->item(currentIndex().row(), ColName)->text() : QString();
    fill();
    for (int i = 0; i < itemCount(); ++i) {
        const QString caption = itemCaption(i);
        if (selected.contains(caption))
            setItemSelected(i, true);
        // NoUpdate again, so that moving the current row leaves the restored selection alone.
        if (caption == current)
            selectionModel()->setCurrentIndex(m_model->index(i, ColName),
                                              QItemSelectionModel::NoUpdate);
    }
}

void TLsFilelistView28::fill() {
    // Removing the rows rather than clearing the model keeps the header labels and column count.
    m_model->removeRows(0, m_model->rowCount());
    if (m_directory.isEmpty())
        return;
    const QDir dir(m_directory);
    // System adds entries that are neither plain files nor folders, such as device nodes and
    // broken links. Folders come first, then names without regard to case.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                          QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
    const QFileIconProvider icons;
    for (const QFileInfo &info : entries)
        m_model->appendRow(rowFor(info, icons));
}

void TLsFilelistView28::rebuildColumns() {
    const int widths[ColumnCount] = {ColWidthName, ColWidthSize, ColWidthType, ColWidthDate,
                                     ColWidthAttr};
    for (int column = 0; column < ColumnCount; ++column) {
        // A width of zero or less hides the column.
        setColumnHidden(column, widths[column] <= 0);
        if (widths[column] > 0)
            setColumnWidth(column, widths[column]);
    }
}

int TLsFilelistView28::itemCount() const {
    return m_model->rowCount();
}

QString TLsFilelistView28::itemCaption(int index) const {
    // item() gives nullptr for a row out of range, hence the empty caption; itemIsFolder relies on
    // the same and answers false.
    const QStandardItem *item = m_model->item(index, ColName);
    return item ? item->text() : QString();
}

bool TLsFilelistView28::itemSelected(int index) const {
    if (index < 0 || index >= itemCount())
        return false;
    return selectionModel()->isRowSelected(index, QModelIndex());
}

void TLsFilelistView28::setItemSelected(int index, bool selected) {
    if (index < 0 || index >= itemCount())
        return;
    // Rows extends the change to all columns, and Select adds to the existing selection instead of
    // replacing it.
    const auto flags = (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                       QItemSelectionModel::Rows;
    selectionModel()->select(m_model->index(index, ColName), flags);
}

bool TLsFilelistView28::itemIsFolder(int index) const {
    const QStandardItem *item = m_model->item(index, ColName);
    return item && item->data(folderRole).toBool();
}

// Compares with case, as Linux file names do, and gives -1 when no row matches.
int TLsFilelistView28::itemIndex(const QString &caption) const {
    for (int i = 0; i < itemCount(); ++i) {
        if (itemCaption(i) == caption)
            return i;
    }
    return -1;
}

// Links the list to a combo box, or unlinks it when given nullptr. Both directions of the old link
// are cut first, otherwise the former combo would still steer this list.
void TLsFilelistView28::setDirTree(TLsDirTreeCombo28 *dirTree) {
    if (m_dirTree) {
        disconnect(m_dirTree, nullptr, this, nullptr);
        disconnect(this, nullptr, m_dirTree, nullptr);
    }
    m_dirTree = dirTree;
    if (!m_dirTree)
        return;
    connect(m_dirTree, &TLsDirTreeCombo28::pathChanged, this, &TLsFilelistView28::SetDirectory);
    connect(this, &TLsFilelistView28::directoryChanged, m_dirTree, &TLsDirTreeCombo28::OpenPath);
    // The list's folder wins if it has one; otherwise the list takes the combo's. If neither has a
    // folder, SetDirectory refuses the empty path and nothing changes.
    if (!m_directory.isEmpty())
        m_dirTree->OpenPath(m_directory);
    else
        SetDirectory(m_dirTree->SelectedPath());
}

void TLsFilelistView28::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return and Backspace are handled here and do not reach QTreeView.
        openItem(currentIndex());
        return;
    case Qt::Key_Backspace:
        openParent();
        return;
    default:
        QTreeView::keyPressEvent(event);
    }
}

void TLsFilelistView28::openItem(const QModelIndex &index) {
    // Files are ignored; only a folder row can be opened.
    if (!index.isValid() || !itemIsFolder(index.row()))
        return;
    SetDirectory(QDir(m_directory).filePath(itemCaption(index.row())));
}

void TLsFilelistView28::openParent() {
    QDir dir(m_directory);
    // An empty QDir means the process's working folder, so without the first test Backspace would
    // open that folder's parent. At the root nothing happens.
    if (!m_directory.isEmpty() && dir.cdUp())
        SetDirectory(dir.absolutePath());
}

// Uses its own popup frame holding a tree in place of the combo's usual item list. The combo
// itself holds at most one item, the selected path.
TLsDirTreeCombo28::TLsDirTreeCombo28(QWidget *parent)
    : QComboBox(parent), m_popup(new QFrame(this, Qt::Popup)), m_tree(new QTreeView(m_popup)) {
    setEditable(false);
    static_cast<QFrame *>(m_popup)->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_tree);
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // The chosen folder stays marked while the tree has no focus.
    QPalette palette = m_tree->palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setBrush(QPalette::Inactive, role, palette.brush(QPalette::Active, role));
    m_tree->setPalette(palette);
    // clicked serves the mouse, activated the Enter key.
    connect(m_tree, &QAbstractItemView::clicked, this, &TLsDirTreeCombo28::pickIndex);
    connect(m_tree, &QAbstractItemView::activated, this, &TLsDirTreeCombo28::pickIndex);
}

// The file system model starts reading folders and looking up their icons as
// soon as it has a root, so it is made when the tree is first opened, not
// while the window is being built.
void TLsDirTreeCombo28::ensureModel() {
    if (m_model)
        return;
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::Drives | QDir::Hidden | QDir::NoDotAndDotDot);
    m_model->setReadOnly(true);
    // Setting the root is what starts the reading.
    m_model->setRootPath(QDir::rootPath());
    m_tree->setModel(m_model);
    // Only the name column is of use here; the columns exist once the tree has its model.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    // Folders are read in the background: keep the selected one in sight as its parents arrive.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this] {
        if (m_popup->isVisible())
            m_tree->scrollTo(m_tree->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
}

void TLsDirTreeCombo28::OpenPath(const QString &path) {
    const QString folder = cleanFolder(path);
    if (!folder.isEmpty())
        setSelectedPath(folder);
}

void TLsDirTreeCombo28::showPopup() {
    const QPoint below = mapToGlobal(QPoint(0, height()));
    m_popup->setGeometry(below.x(), below.y(), width(), treeHeight);
    // Has to come before the lookup below, since the first popup is what creates the model.
    ensureModel();
    if (!m_selectedPath.isEmpty()) {
        const QModelIndex index = m_model->index(m_selectedPath);
        m_tree->setCurrentIndex(index);
        m_tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
    m_popup->show();
    // The tree needs the focus for arrow keys and Enter to work in the popup.
    m_tree->setFocus();
}

void TLsDirTreeCombo28::hidePopup() {
    m_popup->hide();
    // The base class still gets the call so that the combo can end its own popup state.
    QComboBox::hidePopup();
}

// Hides the popup before signalling, so receivers do not run beneath it. The folder is checked
// again because it may have vanished since the tree read it. pathSelected follows each successful
// pick, even of the folder already selected, while pathChanged comes only with a different one.
void TLsDirTreeCombo28::pickIndex(const QModelIndex &index) {
    hidePopup();
    const QString folder = cleanFolder(m_model->filePath(index));
    if (folder.isEmpty())
        return;
    setSelectedPath(folder);
    Q_EMIT pathSelected(folder);
}

void TLsDirTreeCombo28::setSelectedPath(const QString &path) {
    if (path == m_selectedPath)
        return;
    // Stored before the signal: a linked list answers with OpenPath on the same folder, and the
    // test above then stops the loop.
    m_selectedPath = path;
    clear();
    // The tree's model has a folder's icon once it has read the folder; before
    // the first popup there is no model and the item shows the path alone.
    const QIcon icon = m_model ? m_model->fileIcon(m_model->index(path)) : QIcon();
    // An item added to an empty combo becomes the current one, so the path shows without setting
    // an index.
    addItem(icon, QDir::toNativeSeparators(path));
    Q_EMIT pathChanged(path);
}
