/*
 * Drives a tool box with item lists, a stacked group container and a bordered panel through their
 * public calls, then checks the signals they emit, the geometry they settle on and the pixels they
 * paint. Each test builds its own widgets, so no state passes from one to the next. Signal spies
 * are attached after the groups are added, so the signals of building the widget are not counted.
 * Tests that click, or that compare positions or pictures of lists, first wait until the window is
 * exposed.
 */
#include "DCBorderedPanel.h"
#include "DCOutBar.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A group page as the window layout builds it: the list is made before the page is added.
QWidget *makeGroup(const QStringList &captions) {
    // The page has no parent yet; the callers hand it straight to addItem, which takes it over.
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *list = new TDCOutBarVertListView(page);
    layout->addWidget(list);
    for (const QString &caption : captions)
        new QListWidgetItem(QIcon(), caption, list);
    return page;
}

// Compares exact RGB values and ignores alpha, so a blended shade of the colour does not count. An
// empty image gives false.
bool containsColour(const QImage &image, const QColor &colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                return true;
        }
    }
    return false;
}

} // namespace

class OutBarTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void groupIndexChangesOnlyForAnotherEnabledGroup();
    void clickOnItemReportsIndexAndCaption();
    void listAddedAfterThePageStillReportsClicks();
    void itemsAreFullWidthAndSelectionIsDrawnSunk();
    void groupBarIndexAndCaptionStrip();
    void borderedPanelCaptionAndBorder();
};

void OutBarTest::groupIndexChangesOnlyForAnotherEnabledGroup() {
    TDCOutBar bar;
    bar.addItem(makeGroup({"Network", "Scripts"}), "Configuration");
    bar.addItem(makeGroup({"Mount"}), "Telnet");
    bar.addItem(makeGroup({"Home"}), "WebBrowser");
    bar.setItemEnabled(2, false);
    QSignalSpy changes(&bar, &QToolBox::currentChanged);

    // With three groups, 0 is already current, 2 is disabled, and 7 and -1 are out of range, so
    // none of the four calls may signal.
    bar.SetActiveGroupIndex(0);
    bar.SetActiveGroupIndex(2);
    bar.SetActiveGroupIndex(7);
    bar.SetActiveGroupIndex(-1);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(bar.ActiveGroupIndex(), 0);

    bar.SetActiveGroupIndex(1);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toInt(), 1);
    QCOMPARE(bar.ActiveGroupIndex(), 1);
    QCOMPARE(bar.groupList(1)->item(0)->text(), QString("Mount"));
}

void OutBarTest::clickOnItemReportsIndexAndCaption() {
    TDCOutBar bar;
    bar.resize(124, 400);
    bar.addItem(makeGroup({"Network", "Scripts"}), "Configuration");
    bar.addItem(makeGroup({"Commander", "Recordings"}), "FTP");
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bar.SetActiveGroupIndex(1);
    QSignalSpy clicks(&bar, &TDCOutBar::buttonClick);

    TDCOutBarVertListView *list = bar.groupList(1);
    // The page must be showing before the item's rectangle is read, or the click could land on
    // stale geometry.
    QTRY_VERIFY(list->isVisible());
    const QRect second = list->visualItemRect(list->item(1));
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());

    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).toInt(), 1);
    QCOMPARE(clicks.at(0).at(1).toString(), QString("Recordings"));
    QVERIFY(list->item(1)->isSelected());
}

void OutBarTest::listAddedAfterThePageStillReportsClicks() {
    TDCOutBar bar;
    auto *page = new QWidget;
    bar.addItem(page, "Tools");
    auto *list = new TDCOutBarVertListView(page);
    new QListWidgetItem("Update Flash-Image", list);
    QSignalSpy clicks(&bar, &TDCOutBar::buttonClick);
    // Lets pending events run between the list's creation and the click, while the bar itself is
    // never shown.
    QCoreApplication::processEvents();

    // Emitted directly, because a hidden list has no usable place to click.
    Q_EMIT list->itemClicked(list->item(0));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(1).toString(), QString("Update Flash-Image"));
}

void OutBarTest::itemsAreFullWidthAndSelectionIsDrawnSunk() {
    TDCOutBarVertListView list;
    QVERIFY(list.iconSize().width() >= 32);
    QCOMPARE(list.selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(list.editTriggers(), QAbstractItemView::NoEditTriggers);
    list.resize(124, 200);
    auto *item = new QListWidgetItem("Network", &list);
    new QListWidgetItem("Scripts", &list);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Taken before the selection, so the two pictures differ by the selected look alone.
    const QImage before = list.grab().toImage();
    item->setSelected(true);
    const QImage after = list.grab().toImage();

    // Each item is a button as wide as the list.
    QVERIFY(list.visualItemRect(item).width() >= list.viewport()->width() - 2 * list.spacing());
    QVERIFY(before != after);
    QVERIFY(!containsColour(after, list.palette().color(QPalette::Highlight)));
    // Steps one pixel in from each side, as the sunk frame is expected inside the item's
    // rectangle.
    const QRect frame = list.visualItemRect(item).adjusted(1, 1, -1, -1);
    // The picture covers the whole list with its frame, so the viewport point has to be shifted
    // before it is looked up.
    const QPoint topLeft = list.viewport()->mapTo(&list, frame.topLeft());
    QCOMPARE(after.pixelColor(topLeft).rgb(), list.palette().color(QPalette::Dark).rgb());
}

void OutBarTest::groupBarIndexAndCaptionStrip() {
    TDCGroupBar groups;
    groups.resize(400, 300);
    auto *first = new QLabel("first");
    groups.addWidget(first);
    groups.addWidget(new QLabel("second"));
    groups.show();
    QVERIFY(QTest::qWaitForWindowExposed(&groups));
    QSignalSpy changes(&groups, &QStackedWidget::currentChanged);

    QCOMPARE(groups.groupCount(), 2);
    // Group 0 is current already and 5 is beyond the two groups, so neither call may signal.
    groups.SetActiveGroupIndex(0);
    groups.SetActiveGroupIndex(5);
    QCOMPARE(changes.count(), 0);
    groups.SetActiveGroupIndex(1);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(groups.ActiveGroupIndex(), 1);

    groups.SetActiveGroupIndex(0);
    groups.SetGroupCaption(0, "Configuration");
    groups.SetGroupCaptionHeight(0, 20);
    // The strip pushes the page down by its 20 pixels; the check retries because the layout may
    // follow later.
    QTRY_COMPARE(first->geometry().top(), 20);
    QCOMPARE(groups.groupCaption(0), QString("Configuration"));

    groups.SetGroupCaption(0, QString());
    groups.SetGroupCaptionHeight(0, 0);
    QTRY_COMPARE(first->geometry().top(), 0);
    QCOMPARE(first->height(), groups.height());
}

void OutBarTest::borderedPanelCaptionAndBorder() {
    TDCBorderedPanel panel;
    panel.resize(300, 40);
    // setProperty returns true only for a declared property that accepts the value, so a misspelt
    // or undeclared name fails here.
    QVERIFY(panel.setProperty("caption", "/hdd/movie"));
    QVERIFY(panel.setProperty("borderWidth", 3));
    QVERIFY(panel.setProperty("alignment", QVariant::fromValue(Qt::Alignment(Qt::AlignLeft))));
    QCOMPARE(panel.caption(), QString("/hdd/movie"));
    QCOMPARE(panel.frameWidth(), 3);
    // The border takes 3 pixels on each side: 300 - 6 = 294 wide and 40 - 6 = 34 high.
    QCOMPARE(panel.contentsRect(), QRect(3, 3, 294, 34));

    // Same size and border but no caption, so the border alone cannot make the pictures differ.
    const QImage empty = [] {
        TDCBorderedPanel blank;
        blank.resize(300, 40);
        blank.setBorderWidth(3);
        return blank.grab().toImage();
    }();
    QVERIFY(panel.grab().toImage() != empty);
}

QTEST_MAIN(OutBarTest)
#include "test_outbar_widgets.moc"
