// Navigation bar, page groups, single-tab page controls, window resizing and
// the web group of the real main window. The box address stays empty or
// points at a local test server, so nothing leaves the machine.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "CppWebBrowser.h"
#include "DCBorderedPanel.h"
#include "DCOutBar.h"
#include "Entry.h"
#include "HttpTestServer.h"
#include "LsFileExplorer.h"
#include "MAEditEx.h"
#include "SiLang.h"
#include "Unit1.h"
#include "WindowDriving.h"
#include "ui_Unit1.h"

namespace {

const QString noAddress = QStringLiteral("Keine IP-Adresse für die Dreambox eingetragen!");

// Gives object names, not captions, because captions change with the language.
QStringList visibleTabs(QTabWidget *pageControl) {
    QStringList names;
    for (int i = 0; i < pageControl->count(); ++i) {
        if (pageControl->isTabVisible(i))
            names << pageControl->widget(i)->objectName();
    }
    return names;
}

// Opens a group of the navigation bar and clicks one of its items, as the user does.
void clickItem(int group, int item) {
    TDCOutBar *bar = ui().OutBar1;
    bar->setCurrentIndex(group);
    // Lets the newly opened group lay itself out before item positions are asked for.
    QApplication::processEvents();
    TDCOutBarVertListView *list = bar->groupList(group);
    QVERIFY(list);
    QVERIFY(item < list->count());
    // An item outside the visible part is scrolled in first, or the click would miss it; item
    // views take mouse events on their viewport.
    list->scrollToItem(list->item(item));
    const QRect place = list->visualItemRect(list->item(item));
    QVERIFY(place.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
}

void openGroup(int group) {
    ui().OutBar1->setCurrentIndex(group);
    QApplication::processEvents();
}

// Ends scrolled to the top, so that a later jump to the end can be seen.
void fillLines(QPlainTextEdit *memo, int count) {
    for (int i = 0; i < count; ++i)
        memo->appendPlainText(QStringLiteral("line %1").arg(i));
    memo->verticalScrollBar()->setValue(0);
}

} // namespace

// Drives the shown main window, with a fresh one for each test. Tests set controls or members,
// open a group or click an item, and then read back what the window's handlers made of it. The
// order counts: several handlers take the state at the moment the group opens.
class NavigationTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_config;

private Q_SLOTS:
    void init() {
        m_config = std::make_unique<QTemporaryDir>();
        // Set before createWindows(), so that the settings go to the temporary folder.
        qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
        createWindows();
        Form1->show();
        // Start-up has to get as far as its address check before a test clicks; with no address
        // stored it logs this line.
        QTRY_VERIFY_WITH_TIMEOUT(ui().CfgProtokoll->toPlainText().contains(noAddress), 10000);
    }

    void cleanup() {
        if (Form1)
            destroyWindows();
    }

    void startsOnTheFirstGroupWithOneTabPerPageControl() {
        QCOMPARE(ui().OutBar1->ActiveGroupIndex(), 0);
        QCOMPARE(ui().GroupBar1->ActiveGroupIndex(), 0);
        QCOMPARE(visibleTabs(ui().PageControlCfg), QStringList{"TabCfgLan"});
        QCOMPARE(visibleTabs(ui().PageControlTools), QStringList{"TabTools1"});
        QCOMPARE(visibleTabs(ui().PageControlTN), QStringList{"TabTN1"});
        QCOMPARE(visibleTabs(ui().PageControlFTP), QStringList{"TabCommander"});
        // A height of 0 hides the captions of GroupBar1, so they offer nothing to click.
        for (int i = 0; i < ui().GroupBar1->groupCount(); ++i)
            QCOMPARE(ui().GroupBar1->groupCaptionHeight(i), 0);
    }

    void itemsShowTheirPage_data() {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("pageControl");
        QTest::addColumn<QString>("page");
        // Group and item are positions from 0; the page names are object names, so the rows do not
        // depend on the language.
        QTest::newRow("Scripts") << 0 << 1 << "PageControlCfg"
                                 << "TabCfgScript";
        QTest::newRow("Network") << 0 << 0 << "PageControlCfg"
                                 << "TabCfgLan";
        QTest::newRow("Install DreamFlash") << 1 << 1 << "PageControlTools"
                                            << "TabTools2";
        QTest::newRow("Reload Settings") << 1 << 2 << "PageControlTools"
                                         << "TabTools3";
        QTest::newRow("Update Flash-Image") << 1 << 0 << "PageControlTools"
                                            << "TabTools1";
        QTest::newRow("User Scripts") << 2 << 3 << "PageControlTN"
                                      << "TabTN2";
        QTest::newRow("Format") << 2 << 2 << "PageControlTN"
                                << "TabTN1";
        QTest::newRow("Recordings") << 3 << 1 << "PageControlFTP"
                                    << "TabRecordings";
        QTest::newRow("Commander") << 3 << 0 << "PageControlFTP"
                                   << "TabCommander";
    }

    void itemsShowTheirPage() {
        QFETCH(int, group);
        QFETCH(int, item);
        QFETCH(QString, pageControl);
        QFETCH(QString, page);
        // Start from the other page, so that every row switches.
        auto *pages = Form1->findChild<QTabWidget *>(pageControl);
        QVERIFY(pages);
        if (pages->currentWidget()->objectName() == page)
            clickItem(group, item == 0 ? 1 : 0);

        clickItem(group, item);

        // GroupBar1 has to follow, and the page left behind has to be hidden again, not just sent
        // to the back.
        QCOMPARE(ui().GroupBar1->ActiveGroupIndex(), group);
        QCOMPARE(pages->currentWidget()->objectName(), page);
        QCOMPARE(visibleTabs(pages), QStringList{page});
    }

    void recordingsPageTakesTheLocalFolder() {
        QTemporaryDir folder;
        ui().LocalFTP->SetDirectory(folder.path());
        clickItem(3, 1);
        // Directory() is read back rather than folder.path(), so the way the view writes the path
        // does not matter.
        QCOMPARE(ui().MoviePath->text(), ui().LocalFTP->Directory());
    }

    void telnetItemsSetModeTitleAndInstructions_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines");
        // The languages are numbered 1 German, 2 English, 3 Dutch. The item is also the expected
        // TelnetMode.
        QTest::newRow("Mount, German")
            << 1 << 0 << "Mount"
            << QStringList{
                   "Achten Sie darauf, dass der Datenträger mit der Dreambox verbunden ist,",
                   "bzw. nicht bereits gemountet ist! Im letzteren Fall führen Sie bitte erst",
                   "'Unmount' aus."};
        // An empty last entry means that the text ends in a line break, since split() keeps empty
        // parts.
        QTest::newRow("Mount, English: empty third line")
            << 2 << 0 << "Mount"
            << QStringList{"Please check up, if the drive connected and not mounted.",
                           "Is it mounted, run 'Unmount' first.", ""};
        QTest::newRow("Unmount, Dutch keeps the trailing blank")
            << 3 << 1 << "Unmount"
            << QStringList{"Let op dat het actieve image en de benodigde files ",
                           "niet op de drive staan, dat je wilt unmounten"};
        QTest::newRow("Format, English")
            << 2 << 2 << "Format"
            << QStringList{"ATTENTION: All files on this drive will be deleted!",
                           "Please check up, if the active image and necessary files",
                           "not on this drive, what You want to format."};
    }

    void telnetItemsSetModeTitleAndInstructions() {
        QFETCH(int, language);
        QFETCH(int, item);
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        // The language comes first: the click writes the instructions in the language active at
        // that moment, and a later switch does not rewrite them.
        Form1->siLangDispatcher1->SetActiveLanguage(language);
        // None of the rows expects 3, so the right mode can come from the click alone.
        Form1->TelnetMode = 3;

        clickItem(2, item);

        QCOMPARE(Form1->TelnetMode, item);
        QCOMPARE(ui().PageControlTN->currentWidget(), ui().TabTN1);
        QCOMPARE(ui().TitelTN->text(), title);
        QCOMPARE(ui().MemoTN->toPlainText().split(QLatin1Char('\n')), lines);
    }

    void userScriptsCopyTheNamesWithoutChoosingOne() {
        // A choice in the source list and a stale entry in the target check that the copy starts
        // from an empty list and takes over no selection.
        ui().CfgScriptListe2->addItems({"backup", "restart enigma"});
        ui().CfgScriptListe2->setCurrentIndex(1);
        ui().TNScriptListe->addItem(QStringLiteral("stale"));

        clickItem(2, 3);

        QCOMPARE(Form1->TelnetMode, 3);
        QCOMPARE(ui().TNScriptListe->count(), 2);
        QCOMPARE(ui().TNScriptListe->itemText(0), QStringLiteral("backup"));
        QCOMPARE(ui().TNScriptListe->itemText(1), QStringLiteral("restart enigma"));
        QCOMPARE(ui().TNScriptListe->currentIndex(), -1);
    }

    void indexBeyondTheTableDoesNothing() {
        openGroup(2);
        Form1->TelnetMode = 1;
        // Called directly, as index 4 lies beyond the items of group 2 and there is nothing to
        // click for it.
        Form1->navigation->OutBar1ButtonClick(nullptr, 4, QStringLiteral("none"));
        QCOMPARE(Form1->TelnetMode, 1);
        QCOMPARE(ui().TitelTN->text(), QString());
    }

    void toolsGroupEnablesTheDrivesOfTheEquipment_data() {
        QTest::addColumn<bool>("usb");
        QTest::addColumn<bool>("cf");
        QTest::addColumn<bool>("hdd");
        QTest::newRow("nothing") << false << false << false;
        QTest::newRow("USB only") << true << false << false;
        QTest::newRow("CF only") << false << true << false;
        QTest::newRow("HDD only") << false << false << true;
        QTest::newRow("all") << true << true << true;
    }

    void toolsGroupEnablesTheDrivesOfTheEquipment() {
        QFETCH(bool, usb);
        QFETCH(bool, cf);
        QFETCH(bool, hdd);
        // The ticks are set first, because the tools page takes them over when its group opens.
        ui().CfgUSB->setChecked(usb);
        ui().CfgCF->setChecked(cf);
        ui().CfgHDD->setChecked(hdd);
        QVERIFY(ui().IDF1->isChecked());

        openGroup(1);

        // IDF1 and IDF2 both hang on USB, IDF3 on CF and IDF4 on HDD; one drive is enough to
        // enable RunInstDF.
        QCOMPARE(ui().IDF1->isEnabled(), usb);
        QCOMPARE(ui().IDF2->isEnabled(), usb);
        QCOMPARE(ui().IDF3->isEnabled(), cf);
        QCOMPARE(ui().IDF4->isEnabled(), hdd);
        QCOMPARE(ui().RunInstDF->isEnabled(), usb || cf || hdd);
        // Disabling does not untick, in contrast to the Telnet group below.
        QVERIFY(ui().IDF1->isChecked());
    }

    void telnetGroupUnticksTheDrivesTheBoxLacks() {
        for (QCheckBox *box : {ui().TN_USB, ui().TN_CF, ui().TN_HDD})
            box->setChecked(true);
        ui().CfgUSB->setChecked(true);
        ui().CfgCF->setChecked(false);
        ui().CfgHDD->setChecked(true);

        openGroup(2);

        QVERIFY(ui().TN_USB->isEnabled() && ui().TN_USB->isChecked());
        QVERIFY(!ui().TN_CF->isEnabled() && !ui().TN_CF->isChecked());
        QVERIFY(ui().TN_HDD->isEnabled() && ui().TN_HDD->isChecked());

        // A drive that returns is enabled again but not ticked: the user has to choose it anew.
        // The group is left and reopened so that the ticks are read again.
        ui().CfgCF->setChecked(true);
        openGroup(0);
        openGroup(2);
        QVERIFY(ui().TN_CF->isEnabled());
        QVERIFY(!ui().TN_CF->isChecked());
    }

    void ftpGroupFollowsTheSessionFlag() {
        new QTreeWidgetItem(
            ui().ListFTP, {QStringLiteral("movie"), QStringLiteral("DIR"), QStringLiteral("755")});
        ui().FTPCurDir->setCaption(QStringLiteral("/hdd"));

        // The flag alone stands for the session; no server is involved.
        Form1->FtpConnected = true;
        openGroup(3);
        QVERIFY(ui().ListFTP->isEnabled() && ui().FTPUpload->isEnabled() &&
                ui().FTPDownload->isEnabled());
        QCOMPARE(ui().ListFTP->topLevelItemCount(), 1);
        QCOMPARE(ui().FTPCurDir->caption(), QStringLiteral("/hdd"));

        // The group must be left first, since the update belongs to opening it.
        openGroup(0);
        Form1->FtpConnected = false;
        openGroup(3);
        // Without a session the old listing is dropped too, so no entries of a box that is gone
        // remain.
        QVERIFY(!ui().ListFTP->isEnabled() && !ui().FTPUpload->isEnabled() &&
                !ui().FTPDownload->isEnabled());
        QCOMPARE(ui().ListFTP->topLevelItemCount(), 0);
        QCOMPARE(ui().FTPCurDir->caption(), QStringLiteral("FTP not connected"));
    }

    void openingAGroupShowsTheEndOfItsLog_data() {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("memo");
        QTest::newRow("protocol") << 0 << "CfgProtokoll";
        QTest::newRow("tools log") << 1 << "ToolsMemo";
        QTest::newRow("FTP log") << 3 << "MemoFTP";
    }

    void openingAGroupShowsTheEndOfItsLog() {
        QFETCH(int, group);
        QFETCH(QString, memo);
        auto *log = Form1->findChild<QPlainTextEdit *>(memo);
        QVERIFY(log);
        openGroup(group);
        // Leaves the log's group, taking group 2 when the log is in group 1 itself, so the lines
        // arrive while another group is open.
        openGroup(group == 1 ? 2 : 1);
        fillLines(log, 300);
        // The jump is a matter of the scroll bar alone: the text cursor must stay where it was.
        const int caret = log->textCursor().position();

        openGroup(group);

        QScrollBar *bar = log->verticalScrollBar();
        // Without this check a log that fits its view would pass, with value and maximum both 0.
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(log->textCursor().position(), caret);
    }

    void resizingScalesTheCommanderWidthsWithTruncation() {
        openGroup(3);
        TLsFilelistView28 *local = ui().LocalFTP;
        // The expected numbers below rest on a start width of 800.
        QCOMPARE(Form1->width(), 800);
        QCOMPARE(ui().FTPhostPanel->width(), 309);
        const QList<int> localDefaults{local->ColWidthName, local->ColWidthSize,
                                       local->ColWidthDate, local->ColWidthAttr};
        QCOMPARE(localDefaults, (QList<int>{140, 68, 76, 36}));

        Form1->resize(1000, 600);
        QCOMPARE(LastFormWidth, 1000);
        // 309 * 1000 / 800 = 386.25 gives 386. The columns divide evenly, as 140 * 1000 / 800 =
        // 175 and 68 gives 85.
        QCOMPARE(ui().FTPhostPanel->width(), 386);
        QCOMPARE(remoteColumns(), (QList<int>{175, 110, 40}));
        QCOMPARE((QList<int>{local->ColWidthName, local->ColWidthSize, local->ColWidthDate,
                             local->ColWidthAttr}),
                 (QList<int>{175, 85, 95, 45}));
        QCOMPARE(local->columnWidth(TLsFilelistView28::ColName), 175);

        Form1->resize(800, 600);
        QCOMPARE(LastFormWidth, 800);
        // Scaled from the current 386, not from the first width: 386 * 800 / 1000 = 308.8 gives
        // 308, one pixel less than at the start. The columns come back exactly.
        QCOMPARE(ui().FTPhostPanel->width(), 308);
        QCOMPARE(remoteColumns(), (QList<int>{140, 88, 32}));
        QCOMPARE((QList<int>{local->ColWidthName, local->ColWidthSize, local->ColWidthDate,
                             local->ColWidthAttr}),
                 (QList<int>{140, 68, 76, 36}));
    }

    void dividerDragSetsTheRemotePaneWidthThatResizingScales() {
        openGroup(3);
        QWidget *divider = ui().FTPSplitter;
        const QPoint from = divider->rect().center();
        const QPoint to = from + QPoint(40, 0);
        QTest::mousePress(divider, Qt::LeftButton, {}, from);
        // A move event has no button of its own but lists the left one as held, which makes it a
        // drag.
        QMouseEvent drag(QEvent::MouseMove, QPointF(to), divider->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(divider, &drag);
        QTest::mouseRelease(divider, Qt::LeftButton, {}, to);
        // 309 + 40 = 349, and this width is the base of the next scaling: 349 * 1000 / 800 =
        // 436.25 gives 436.
        QCOMPARE(ui().FTPhostPanel->width(), 349);

        Form1->resize(1000, 600);
        QCOMPARE(ui().FTPhostPanel->width(), 436);
    }

    void telnetPanelIsCentredOrHeldAtTheTopLeft() {
        openGroup(2);
        QCOMPARE(ui().TNPanel->size(), QSize(665, 410));
        const QWidget *base = ui().TNBase;
        // Half of the spare room is the offset; where the base is smaller than the panel, qMax()
        // holds it at 0 rather than at a negative place.
        QCOMPARE(ui().TNPanel->x(), qMax(0, (base->width() - 665) / 2));
        QCOMPARE(ui().TNPanel->y(), qMax(0, (base->height() - 410) / 2));

        Form1->resize(1200, 900);
        // At this size the base must exceed the panel both ways, so the plain formula without
        // qMax() applies.
        QVERIFY(base->width() > 665 && base->height() > 410);
        QCOMPARE(ui().TNPanel->pos(),
                 QPoint((base->width() - 665) / 2, (base->height() - 410) / 2));
    }

    void languageSwitchChangesCaptionsButNoRunTimeValues() {
        // Mount is clicked while German is active; its title and instructions then count as
        // run-time values that the switches must leave alone.
        clickItem(2, 0);
        // These stand for values set by the user or by the program, which a caption table must not
        // reset.
        ui().CfgDreamIP->setText(QStringLiteral("192.168.7.7"));
        ui().CfgName->setText(QStringLiteral("admin"));
        ui().CfgStatus->setText(QStringLiteral("Netzwerk OK"));
        ui().CfgTitel3->setText(QStringLiteral("Switch/Hub"));
        ui().ImgUSB->setText(QStringLiteral("DreamFlash Image -> Test2"));
        ui().FTPCurDir->setCaption(QStringLiteral("/var"));
        const QString instructions = ui().MemoTN->toPlainText();

        // Read afresh on each call; a tool tip, a tab, a list header and bar items are included
        // because they are not plain widget texts.
        const auto captions = [] {
            return QStringList{ui().Beenden->text(),
                               ui().GroupBox1->title(),
                               ui().PageControlCfg->tabText(0),
                               ui().OutBar1->itemText(0),
                               ui().TNCopy->toolTip(),
                               ui().ListFTP->headerItem()->text(0),
                               ui().FTPView1->text(),
                               ui().OutBar1->groupList(0)->item(0)->text()};
        };
        const QStringList german{"Beenden",  "Verbindungsart", "Netzwerk", "Konfiguration",
                                 "Kopieren", "Name",           "Ansehen",  "Network"};
        QCOMPARE(captions(), german);

        Form1->siLangDispatcher1->SetActiveLanguage(2);
        QCOMPARE(captions(), (QStringList{"Exit", "Connection Type", "Network", "Configuration",
                                          "Copy", "Name", "View", "Network"}));
        Form1->siLangDispatcher1->SetActiveLanguage(3);
        QCOMPARE(ui().Beenden->text(), QStringLiteral("Beëindigen"));
        // Going back to 1 must restore the German captions, which the two switches have
        // overwritten.
        Form1->siLangDispatcher1->SetActiveLanguage(1);
        QCOMPARE(captions(), german);

        QCOMPARE(ui().CfgDreamIP->text(), QStringLiteral("192.168.7.7"));
        QCOMPARE(ui().CfgName->text(), QStringLiteral("admin"));
        QCOMPARE(ui().CfgStatus->text(), QStringLiteral("Netzwerk OK"));
        QCOMPARE(ui().CfgTitel3->text(), QStringLiteral("Switch/Hub"));
        QCOMPARE(ui().ImgUSB->text(), QStringLiteral("DreamFlash Image -> Test2"));
        QCOMPARE(ui().FTPCurDir->caption(), QStringLiteral("/var"));
        QCOMPARE(ui().TitelTN->text(), QStringLiteral("Mount"));
        QCOMPARE(ui().MemoTN->toPlainText(), instructions);
    }

    void everyTableEntryNamesAControlOfTheWindow() {
        // The image dialog is made by its handler when it is first needed.
        const QStringList madeLater{"OpenDialogImg"};
        for (const TsiLangEntry &entry : Form1->siLang1->props()) {
            // The part before the first full stop is the object name. findChild() searches all
            // levels below the window, so a control renamed without its table entry fails here.
            const QString name = entry.identifier.section(QLatin1Char('.'), 0, 0);
            if (madeLater.contains(name))
                continue;
            QVERIFY2(Form1->findChild<QObject *>(name), qPrintable(entry.identifier));
        }
    }

    void lampsStandAtTheirPlacesInTheDiagram_data() {
        QTest::addColumn<QString>("lamp");
        QTest::addColumn<QRect>("place");
        // The places are relative to Panel8, the parent checked below.
        QTest::newRow("CfgK0") << "CfgK0" << QRect(84, 92, 78, 10);
        QTest::newRow("CfgK1") << "CfgK1" << QRect(72, 48, 153, 10);
        QTest::newRow("CfgK2") << "CfgK2" << QRect(216, 56, 10, 24);
        QTest::newRow("CfgK3") << "CfgK3" << QRect(224, 48, 185, 10);
        QTest::newRow("CfgK4") << "CfgK4" << QRect(399, 56, 10, 21);
    }

    void lampsStandAtTheirPlacesInTheDiagram() {
        QFETCH(QString, lamp);
        QFETCH(QRect, place);
        auto *shape = Form1->findChild<QWidget *>(lamp);
        QVERIFY(shape);
        QCOMPARE(shape->parentWidget(), ui().Panel8);
        QCOMPARE(shape->geometry(), place);
        // The colour sits in the palette's Window role, which Qt paints for a child widget when
        // autoFillBackground is on.
        QVERIFY(shape->autoFillBackground());
        QCOMPARE(shape->palette().color(QPalette::Window), QColor(255, 0, 0));
    }

    void webGroupOpensTheBoxAddress() {
        HttpTestServer server;
        server.setDefaultPage(QStringLiteral("Box web interface"));
        QVERIFY(server.start());
        // The address has to be in the field before the group opens, because opening it loads the
        // page.
        ui().CfgDreamIP->setText(server.address());

        openGroup(4);
        QVERIFY(ui().WebBrowser->view());
        QTRY_COMPARE_WITH_TIMEOUT(ui().WebBrowser->title(), QStringLiteral("Box web interface"),
                                  30000);
        QCOMPARE(server.paths().value(0), QStringLiteral("/"));

        // The clicks are judged by the number of requests, starting from those of the first load.
        const int requests = server.paths().size();
        clickItem(4, 3);
        QTRY_VERIFY_WITH_TIMEOUT(server.paths().size() > requests, 30000);
        clickItem(4, 0);
        QTRY_VERIFY_WITH_TIMEOUT(server.paths().size() > requests + 1, 30000);
        server.close();
    }

private:
    // Kept outside the slots, so Qt Test does not run it as a test.
    static QList<int> remoteColumns() {
        QList<int> widths;
        for (int i = 0; i < ui().ListFTP->columnCount(); ++i)
            widths << ui().ListFTP->columnWidth(i);
        return widths;
    }
};

QTEST_MAIN(NavigationTest)
#include "test_shell_navigation.moc"
