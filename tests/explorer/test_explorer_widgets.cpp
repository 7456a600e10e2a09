/*
 * Checks the file list and the folder combo box against a real temporary folder that init builds
 * anew before each test. That folder holds five entries, shown in the order .config, movies,
 * .hidden, A.txt, b.ts, and the row numbers 0 to 4 in the tests rest on this order. A list can be
 * tied to a combo with setDirTree; from then on a change of folder in one moves the other, until
 * the tie is removed. Changes on disk reach the list through the event loop, so tests that depend
 * on them have to wait.
 */
#include "LsFileExplorer.h"
#include "TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Captions from top to bottom as the list shows them, so one comparison checks both content and
// order.
QStringList captions(const TLsFilelistView28 &list) {
    QStringList result;
    for (int i = 0; i < list.itemCount(); ++i)
        result << list.itemCaption(i);
    return result;
}

} // namespace

class ExplorerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void listsEveryEntryFoldersFirst();
    void selectionApiInListOrder();
    void doubleClickOpensFolderAndBackspaceGoesUp();
    void unknownFolderIsIgnored();
    void followsChangesOfTheFolderKeepingSelection();
    void columnsUseTheStoredWidths();
    void listAndComboFollowEachOther();
    void pickInTheTreeSelectsTheFolder();

private:
    // Resetting the pointer in init deletes the previous folder with all its files.
    QScopedPointer<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return QDir(m_dir->path()).filePath(name); }
};

void ExplorerTest::init() {
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkdir("movies"));
    QVERIFY(QDir(m_dir->path()).mkdir(".config"));
    // Exactly five bytes, which the size column is checked against. A new entry at this level
    // shifts the row numbers used in the tests.
    QVERIFY(writeFile(path("b.ts"), "12345"));
    QVERIFY(writeFile(path("A.txt"), "x"));
    QVERIFY(writeFile(path(".hidden"), "x"));
    QVERIFY(writeFile(path("movies/one.ts"), "x"));
}

void ExplorerTest::listsEveryEntryFoldersFirst() {
    TLsFilelistView28 list;
    QSignalSpy changes(&list, &TLsFilelistView28::directoryChanged);
    // The slash at the end must disappear: Directory returns the cleaned path.
    list.SetDirectory(m_dir->path() + "/");

    QCOMPARE(list.Directory(), QDir::cleanPath(m_dir->path()));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(captions(list), QStringList({".config", "movies", ".hidden", "A.txt", "b.ts"}));
    QVERIFY(list.itemIsFolder(0) && list.itemIsFolder(1));
    QVERIFY(!list.itemIsFolder(2) && !list.itemIsFolder(4));
    // Rows past the end answer with false and an empty caption.
    QVERIFY(!list.itemIsFolder(99));
    QCOMPARE(list.itemCaption(99), QString());
    const QModelIndex size = list.model()->index(4, TLsFilelistView28::ColSize);
    QCOMPARE(size.data().toString(), QLocale().toString(5));
    const QString modified = list.model()->index(4, TLsFilelistView28::ColDate).data().toString();
    // The date format in front is left open; only the time with seconds at the end is fixed.
    QVERIFY2(QRegularExpression(" \\d\\d:\\d\\d:\\d\\d$").match(modified).hasMatch(),
             qPrintable(modified));
    QCOMPARE(list.model()->index(2, TLsFilelistView28::ColAttr).data().toString(), QString("H"));

    // The same folder without the slash is no change, so the signal count stays at 1.
    list.SetDirectory(m_dir->path());
    QCOMPARE(changes.count(), 1);
}

void ExplorerTest::selectionApiInListOrder() {
    TLsFilelistView28 list;
    list.SetDirectory(m_dir->path());
    QCOMPARE(list.selectionMode(), QAbstractItemView::ExtendedSelection);
    for (int i = 0; i < list.itemCount(); ++i)
        QVERIFY(!list.itemSelected(i));

    list.setItemSelected(2, true);
    list.setItemSelected(4, true);
    QVERIFY(list.itemSelected(2) && list.itemSelected(4));
    QVERIFY(!list.itemSelected(3));

    list.setItemSelected(2, false);
    QVERIFY(!list.itemSelected(2) && list.itemSelected(4));
    // Rows outside the list, on either side, are ignored without an error.
    list.setItemSelected(-1, true);
    list.setItemSelected(50, true);
    QVERIFY(!list.itemSelected(50));

    // Captions match exactly, in case too.
    QCOMPARE(list.itemIndex("b.ts"), 4);
    QCOMPARE(list.itemIndex("B.ts"), -1);
    QCOMPARE(list.itemIndex(QString()), -1);
}

void ExplorerTest::doubleClickOpensFolderAndBackspaceGoesUp() {
    TLsFilelistView28 list;
    list.resize(400, 300);
    list.SetDirectory(m_dir->path());
    list.show();
    // Row positions and mouse events need a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    // Row 3 is A.txt. A double click on a file must leave the folder as it is.
    const QRect file = list.visualRect(list.model()->index(3, 0));
    doubleClick(list.viewport(), file.center());
    QCOMPARE(list.Directory(), QDir::cleanPath(m_dir->path()));

    const QRect movies = list.visualRect(list.model()->index(1, 0));
    doubleClick(list.viewport(), movies.center());
    QCOMPARE(list.Directory(), QDir::cleanPath(path("movies")));
    QCOMPARE(captions(list), QStringList({"one.ts"}));

    QTest::keyClick(&list, Qt::Key_Backspace);
    QCOMPARE(list.Directory(), QDir::cleanPath(m_dir->path()));
}

// A missing folder, a file and an empty path are each refused, and the list stays where it was
// with its five entries.
void ExplorerTest::unknownFolderIsIgnored() {
    TLsFilelistView28 list;
    list.SetDirectory(m_dir->path());
    list.SetDirectory(path("missing"));
    list.SetDirectory(path("A.txt"));
    list.SetDirectory(QString());
    QCOMPARE(list.Directory(), QDir::cleanPath(m_dir->path()));
    QCOMPARE(list.itemCount(), 5);
}

void ExplorerTest::followsChangesOfTheFolderKeepingSelection() {
    TLsFilelistView28 list;
    list.SetDirectory(m_dir->path());
    list.setItemSelected(4, true);
    QVERIFY(writeFile(path("0-new.ts"), "x"));

    // The notice about the new file arrives later through the event loop, so the check polls.
    QTRY_COMPARE(list.itemCount(), 6);
    QCOMPARE(list.itemCaption(3), QString("0-new.ts"));
    // 0-new.ts sorts in at row 3 and moves b.ts from row 4 to row 5. The selection has to follow
    // the name: row 4 is now A.txt and must not be selected.
    QCOMPARE(list.itemCaption(5), QString("b.ts"));
    QVERIFY(list.itemSelected(5));
    QVERIFY(!list.itemSelected(3) && !list.itemSelected(4));
}

void ExplorerTest::columnsUseTheStoredWidths() {
    TLsFilelistView28 list;
    QCOMPARE(list.columnWidth(TLsFilelistView28::ColName), 140);
    QCOMPARE(list.columnWidth(TLsFilelistView28::ColSize), 68);
    QVERIFY(list.isColumnHidden(TLsFilelistView28::ColType));
    QCOMPARE(list.columnWidth(TLsFilelistView28::ColDate), 76);
    QCOMPARE(list.columnWidth(TLsFilelistView28::ColAttr), 36);

    // Widening the window by a quarter scales the stored widths, truncated.
    const double factor = 1000.0 / 800.0;
    list.ColWidthAttr = int(list.ColWidthAttr * factor);
    list.ColWidthDate = int(list.ColWidthDate * factor);
    list.ColWidthName = int(list.ColWidthName * factor);
    list.ColWidthSize = int(list.ColWidthSize * factor);
    // New stored widths have no effect on the columns until rebuildColumns is called.
    QCOMPARE(list.columnWidth(TLsFilelistView28::ColName), 140);
    list.rebuildColumns();
    QCOMPARE(list.columnWidth(TLsFilelistView28::ColName), 175);
    QCOMPARE(list.columnWidth(TLsFilelistView28::ColSize), 85);
    QCOMPARE(list.columnWidth(TLsFilelistView28::ColDate), 95);
    QCOMPARE(list.columnWidth(TLsFilelistView28::ColAttr), 45);
    QVERIFY(list.isColumnHidden(TLsFilelistView28::ColType));
    // The type column is only hidden, not removed, so it still counts.
    QCOMPARE(list.header()->count(), int(TLsFilelistView28::ColumnCount));
}

void ExplorerTest::listAndComboFollowEachOther() {
    TLsFilelistView28 list;
    TLsDirTreeCombo28 combo;
    QVERIFY(!combo.isEditable());
    combo.OpenPath(m_dir->path());
    // The combo already has a folder and the list has none, so the list takes over that of the
    // combo.
    list.setDirTree(&combo);
    QCOMPARE(list.Directory(), QDir::cleanPath(m_dir->path()));

    QSignalSpy picks(&combo, &TLsDirTreeCombo28::pathSelected);
    combo.OpenPath(path("movies"));
    QCOMPARE(list.Directory(), QDir::cleanPath(path("movies")));
    // OpenPath called from code moves the list but does not emit pathSelected; the test below gets
    // that signal from a pick in the tree.
    QCOMPARE(picks.count(), 0);

    list.SetDirectory(m_dir->path());
    QCOMPARE(combo.SelectedPath(), QDir::cleanPath(m_dir->path()));
    QCOMPARE(combo.currentText(), QDir::toNativeSeparators(QDir::cleanPath(m_dir->path())));

    combo.OpenPath(path("missing"));
    QCOMPARE(combo.SelectedPath(), QDir::cleanPath(m_dir->path()));

    list.setDirTree(nullptr);
    // After the tie is cut the combo moves alone and the list keeps its folder.
    combo.OpenPath(path("movies"));
    QCOMPARE(list.Directory(), QDir::cleanPath(m_dir->path()));
}

void ExplorerTest::pickInTheTreeSelectsTheFolder() {
    TLsFilelistView28 list;
    TLsDirTreeCombo28 combo;
    list.SetDirectory(m_dir->path());
    // The other way round from the test above: the combo has no folder yet and takes that of the
    // list.
    list.setDirTree(&combo);
    QCOMPARE(combo.SelectedPath(), QDir::cleanPath(m_dir->path()));
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    QSignalSpy picks(&combo, &TLsDirTreeCombo28::pathSelected);

    combo.showPopup();
    QTreeView *tree = combo.treeView();
    QTRY_VERIFY(tree->isVisible());
    QCOMPARE(tree->window()->height(), 240);
    QCOMPARE(tree->currentIndex().data(QFileSystemModel::FilePathRole).toString(),
             QDir::cleanPath(m_dir->path()));

    auto *model = qobject_cast<QFileSystemModel *>(tree->model());
    const QModelIndex movies = model->index(path("movies"));
    QVERIFY(movies.isValid());
    // Emitting the signal stands for a click on the folder without needing its position in the
    // tree.
    Q_EMIT tree->clicked(movies);

    QVERIFY(!tree->isVisible());
    // One pick closes the popup, reports the path exactly once and moves the list.
    QCOMPARE(picks.count(), 1);
    QCOMPARE(picks.at(0).at(0).toString(), QDir::cleanPath(path("movies")));
    QCOMPARE(list.Directory(), QDir::cleanPath(path("movies")));
}

QTEST_MAIN(ExplorerTest)
#include "test_explorer_widgets.moc"
