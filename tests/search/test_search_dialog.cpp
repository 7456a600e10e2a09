// The real search dialog on the real main window against the simulated
// network of tests/box: the sweep over a LAN of answering and silent hosts
// (--topology lan), and the trace route through a chain of three routers
// (--topology chain). Runs inside the PC namespace; needs root.

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>

#include "Application.h"
#include "CGauge.h"
#include "Edit.h"
#include "Entry.h"
#include "MAEditEx.h"
#include "Ping.h"
#include "SiLang.h"
#include "SucheIP.h"
#include "TestHelpers.h"
#include "Unit1.h"
#include "ui_Unit1.h"

namespace {

using Rows = QList<QStringList>;
using Echoes = std::map<QString, int>;

// An unset variable gives an empty string, the same as an empty one; initTestCase relies on this
// to tell that the simulated network is not there.
QString boxEnv(const char *name) {
    return qEnvironmentVariable(name);
}

// The file is read anew on each call, so nothing is cached between tests. A missing or unreadable
// state gives an empty object; then inLan() and inChain() are both false and the tests that need a
// topology skip themselves.
QJsonObject boxState() {
    QFile file(boxEnv("TAVREL_BOX_STATEDIR") + QStringLiteral("/state.json"));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                          : QJsonObject();
}

// The number is not padded: host 9 gives 10.213.7.9. The results are compared as text with the
// table's first column, so the form has to match what the dialog writes there.
QString lanAddress(int host) {
    return QStringLiteral("10.213.7.%1").arg(host);
}

// Runs a command of the box script on this test's network (its name, then
// what follows the state folder); returns what it printed.
QByteArray boxCommand(const QString &name, const QStringList &arguments = {}) {
    QProcess box;
    box.start(QStringLiteral(TAVREL_BOX_SCRIPT),
              QStringList{name, boxEnv("TAVREL_BOX_STATEDIR")} + arguments);
    // Blocks without running this program's events, for up to the 30 seconds Qt waits by default.
    // The exit code is not looked at: a command that could not start yields empty output.
    box.waitForFinished();
    return box.readAllStandardOutput();
}

// Echo requests each host's namespace has received so far, by address.
Echoes echoes() {
    Echoes counts;
    for (const QByteArray &line : boxCommand(QStringLiteral("echoes")).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2)
            counts[QString::fromLatin1(fields[0])] = fields[1].toInt();
    }
    return counts;
}

// The counters of the namespaces only grow, so a test reads them before its sweep and looks at the
// difference: 2 before and 3 now gives 1. An address that the earlier reading lacks counts from 0.
// The result has the addresses of the new reading, and at() on one that is not among them throws.
Echoes echoesSince(const Echoes &before) {
    Echoes counts = echoes();
    for (auto &[address, count] : counts)
        count -= before.count(address) ? before.at(address) : 0;
    return counts;
}

// Takes the table as text, row by row: address, round trip, TTL or TTL and hop, name. Every cell
// needs an item, since item() returns null for a cell without one.
Rows rows() {
    Rows all;
    QTableWidget *table = SucheIPDlg->Tabelle;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < table->columnCount(); ++column)
            texts << table->item(row, column)->text();
        all << texts;
    }
    return all;
}

// Keeps the order of the table, so comparing this list checks the order of the rows along with
// their number and content.
QStringList addresses() {
    QStringList list;
    for (const QStringList &row : rows())
        list << row.first();
    return list;
}

// The lan's hosts that answer, by address, and their names.
std::map<QString, QString> answeringHosts() {
    std::map<QString, QString> hosts;
    for (const QJsonValue &host : boxState().value(QStringLiteral("hosts")).toArray()) {
        const QJsonObject h = host.toObject();
        // The PC itself is in the list of hosts too but is left out here, because the sweep does
        // not probe its own number and so never lists it.
        if (h.value(QStringLiteral("answers")).toBool() &&
            h.value(QStringLiteral("ip")).toString() != boxEnv("TAVREL_BOX_PC_IP"))
            hosts[h.value(QStringLiteral("ip")).toString()] =
                h.value(QStringLiteral("name")).toString();
    }
    return hosts;
}

// Each test needs one of the two topologies.
bool inLan() {
    return boxState().contains(QLatin1String("hosts"));
}

bool inChain() {
    return boxState().contains(QLatin1String("hops"));
}

// Without an override cursor Qt returns null; the arrow stands for that case, so a test can tell
// the busy and the forbidden cursor from none at all.
Qt::CursorShape cursorShape() {
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

// Runs the action once, as soon as a modal window of the given kind is open;
// deleting the returned timer calls it off.
template <typename Window>
QPointer<QTimer> whenOpen(std::function<void(Window *)> action) {
    // Has to be called before the step that opens the window: that step blocks in the modal
    // window's own event loop, and only a timer already running gets a turn there. The returned
    // pointer turns null once the timer has deleted itself, so deleting through it is harmless
    // after the action has run as well.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        // Some other modal window, such as a message box, does not count; the timer keeps looking
        // until one of the wanted kind is active.
        if (!window)
            return;
        // Stopped before the action runs, because the action may run events itself, as a sweep
        // does. A timer still running would find the same window there and start the action a
        // second time.
        poll->stop();
        poll->deleteLater();
        action(window);
    });
    poll->start(10);
    return poll;
}

// Runs the action inside the sweep, in its event processing before the probe
// of the given host.
void beforeProbeOf(int host, std::function<void()> action) {
    // The handler has to cut its own connection, but the handle exists only after connect() has
    // returned. The shared pointer gives the lambda a place that is filled afterwards. Call this
    // before the sweep starts; if the gauge never reaches the host, the connection stays and would
    // fire in a later sweep.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(SucheIPDlg->Gauge1, &TCGauge::progressChanged, SucheIPDlg,
                                   [connection, host, action](int progress) {
                                       if (progress != host)
                                           return;
                                       QObject::disconnect(*connection);
                                       // The signal comes from within the gauge's change of
                                       // progress. The zero timer puts the action off until the
                                       // sweep next processes events, so a click or close in it
                                       // arrives the way a user's would.
                                       QTimer::singleShot(0, SucheIPDlg, action);
                                   });
}

void doubleClickRow(int row) {
    QTableWidget *table = SucheIPDlg->Tabelle;
    // The rectangle of an item is in the coordinates of the viewport, not of the table with its
    // headers, so the click has to go to the viewport.
    doubleClick(table->viewport(), table->visualItemRect(table->item(row, 0)).center());
}

} // namespace

// All tests share one set of windows, made in initTestCase and destroyed in cleanupTestCase. What
// a test changes and does not put back, such as the range fields or the active language, is met by
// the next one. Message boxes are gathered in the background by a timer; a test that expects one
// has to fetch it with takeBoxes() before it ends, since cleanup fails on any that is left.
class SearchDialogTest : public QObject {
    Q_OBJECT

private:
    // Held as a member so that the settings folder outlives the windows that use it; it is removed
    // with the test object.
    std::unique_ptr<QTemporaryDir> m_config;
    QTimer m_boxWatch;
    // Each entry is the box's title, a colon with a blank, and its text, for example "Hinweis:
    // nosuchhost.invalid not found".
    QStringList m_boxes;

    // Every message box is noted and closed, so none stops the test.
    void closeMessageBoxes() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The timer fires every 20 ms and may meet the same box again before it is gone. The
        // property marks a box already handled, so it is listed once.
        if (!box || box->property("noted").toBool())
            return;
        box->setProperty("noted", true);
        m_boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
        box->close();
    }

    // The boxes noted so far; a box still open is waited for, and reported
    // when it stays.
    QStringList takeBoxes() {
        if (!QTest::qWaitFor(
                [] { return !qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); },
                2000))
            m_boxes << QStringLiteral("a message box stayed open");
        // Hands the list over and empties it in one step, so the check in cleanup does not see
        // boxes the test has already accounted for.
        return std::exchange(m_boxes, {});
    }

    // Shows the dialog for the PC of the lan and sweeps von to bis.
    void sweep(const QString &von, const QString &bis, const QString &searchName = QString()) {
        showDialog(searchName);
        SucheIPDlg->Von->setText(von);
        SucheIPDlg->Bis->setText(bis);
        // The sweep runs inside this click, which returns when it is over. The caller can check
        // the results at once, but whatever should happen during the sweep has to be arranged with
        // beforeProbeOf() beforehand.
        SucheIPDlg->Start->click();
    }

    void showDialog(const QString &searchName,
                    const QString &localAddress = boxEnv("TAVREL_BOX_PC_IP")) {
        // Both values are set before show(), because the dialog works out its caption, the address
        // base and its own host number from them when it is shown.
        SucheIPDlg->SearchName = searchName;
        SucheIPDlg->LocalAddress = localAddress;
        SucheIPDlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(SucheIPDlg));
    }

    // Unlocks the trace route and answers its question with the host, or
    // cancels it, after handing the question to inspect.
    void traceTo(const QString &host, bool confirm = true,
                 std::function<void(TEditDlg *)> inspect = {}) {
        QTest::mouseDClick(SucheIPDlg->Label3, Qt::LeftButton);
        // Set up before the double click below, which opens the question as a modal window and
        // returns only when the trace has ended or was called off.
        whenOpen<TEditDlg>([host, confirm, inspect](TEditDlg *dialog) {
            // Comes before the host is typed in, so inspect sees the question as the dialog
            // presents it, with the field's preset text still there.
            if (inspect)
                inspect(dialog);
            dialog->Edit1->setText(host);
            (confirm ? dialog->OKBtn : dialog->CancelBtn)->click();
        });
        QTest::mouseDClick(SucheIPDlg->EasterEgg, Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase() {
        if (boxEnv("TAVREL_BOX_PC_NS").isEmpty())
            QSKIP("needs root and the simulated network (run through tests/box/with-box)");
        m_config = std::make_unique<QTemporaryDir>();
        // Set before createWindows(), so the program starts from an empty settings folder and the
        // user's own settings neither influence the test nor get changed by it.
        qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
        connect(&m_boxWatch, &QTimer::timeout, this, &SearchDialogTest::closeMessageBoxes);
        // Started before the windows are made, so that a message box during start-up is closed
        // too. It keeps working while a box is open, as the modal box runs the event loop itself.
        m_boxWatch.start(20);
        createWindows();
        Form1->show();
        // The start-up check ends at the empty box address.
        QTRY_VERIFY_WITH_TIMEOUT(!Form1->ui->CfgProtokoll->toPlainText().isEmpty(), 20000);
    }

    // Runs after each test, also after a failed one. Hiding the dialog makes the next showDialog()
    // a real showing, which is what resets the table and the gauge.
    void cleanup() {
        SucheIPDlg->hide();
        QVERIFY2(takeBoxes().isEmpty(), "unexpected message box");
    }

    void cleanupTestCase() {
        // initTestCase may have skipped before the windows were made; then there is nothing to
        // destroy.
        if (Form1)
            destroyWindows();
    }

    // Before a double click on "bis" the one on "Adressraum" does nothing.
    void traceRouteLockedAtFirst() {
        // Has to stay ahead of the tests that use traceTo(), which unlocks the trace route. Qt
        // Test runs the slots in the order of their declaration.
        showDialog(QString());
        bool asked = false;
        QPointer<QTimer> answer = whenOpen<TEditDlg>([&asked](TEditDlg *dialog) {
            asked = true;
            dialog->CancelBtn->click();
        });
        QTest::mouseDClick(SucheIPDlg->EasterEgg, Qt::LeftButton);
        QTest::qWait(100);
        // The expected case is that no question came and the timer is still waiting. Left alive,
        // it would catch the question of a later trace test and cancel it.
        delete answer.data();
        QVERIFY(!SucheIPDlg->TraceUnlocked);
        QVERIFY(!asked);
    }

    void showingResetsTheDialog() {
        if (!inLan())
            QSKIP("needs the lan (--topology lan)");
        // Fills the table and narrows the gauge to 1 to 3, so that the checks after the second
        // showing have something to find reset.
        sweep(QStringLiteral("1"), QStringLiteral("3"));
        QVERIFY(!rows().isEmpty());
        SucheIPDlg->hide();
        // The groups are padded with zeros to show that they are read as decimal numbers: 007
        // becomes 7 in the base and 020 becomes host 20, not the 16 an octal reading would give.
        showDialog(QStringLiteral("DREAMBOX"), QStringLiteral("10.213.007.020"));
        QCOMPARE(SucheIPDlg->windowTitle(), QStringLiteral("IP Adresse suchen DREAMBOX"));
        QCOMPARE(SucheIPDlg->Basis->text(), QStringLiteral("10.213.7."));
        QCOMPARE(SucheIPDlg->OwnHost, 20);
        QCOMPARE(SucheIPDlg->Tabelle->rowCount(), 0);
        QCOMPARE(SucheIPDlg->Gauge1->MinValue(), 0);
        QCOMPARE(SucheIPDlg->Gauge1->MaxValue(), 254);
        QCOMPARE(SucheIPDlg->Gauge1->Progress(), 0);
        QCOMPARE(SucheIPDlg->Start->text(), QStringLiteral("Suche"));
        // The range is the exception to the reset: the fields keep what was last entered.
        // networkPageTakesThePick relies on this for its third search.
        QCOMPARE(SucheIPDlg->Von->text(), QStringLiteral("1"));
        QCOMPARE(SucheIPDlg->Bis->text(), QStringLiteral("3"));
    }

    void noLocalAddress_data() {
        QTest::addColumn<QString>("localAddress");
        QTest::newRow("empty") << QString();
        QTest::newRow("zero") << QStringLiteral("0.0.0.0");
    }

    // The box shows the backslash and n as they are; nothing is probed.
    void noLocalAddress() {
        if (!inLan())
            QSKIP("needs the lan (--topology lan)");
        QFETCH(QString, localAddress);
        const Echoes before = echoes();
        showDialog(QString(), localAddress);
        QCOMPARE(SucheIPDlg->Basis->text(), QString());
        // The notice opens inside this click, which returns only because the watching timer closes
        // the box.
        SucheIPDlg->Start->click();
        QCOMPARE(takeBoxes(),
                 QStringList{QStringLiteral("Hinweis: Keine Locale IP-Adresse gefunden!\\n"
                                            "Netzwerk-Konfiguration überprüfen.")});
        QCOMPARE(SucheIPDlg->Tabelle->rowCount(), 0);
        QVERIFY(!SucheIPDlg->Searching);
        QVERIFY(SucheIPDlg->OKBtn->isEnabled());
        QCOMPARE(SucheIPDlg->Start->text(), QStringLiteral("Suche"));
        for (const auto &[address, count] : echoesSince(before))
            QCOMPARE(count, 0);
    }

    // Every answering host of the range gets a row with its name; silent
    // hosts are probed but listed not; the PC's own number is not probed;
    // the later of two routers stays selected.
    void sweepFindsTheAnsweringHosts() {
        if (!inLan())
            QSKIP("needs the lan (--topology lan)");
        const Echoes before = echoes();
        // The lambda only records what it sees and the test compares it after the sweep. A
        // QCOMPARE inside the lambda would return from the lambda alone and let the test go on.
        struct During {
            Qt::CursorShape cursor = Qt::ArrowCursor;
            bool buttonsEnabled = true;
            QString caption;
            bool stillVisibleAfterClose = false;
        } during;
        beforeProbeOf(9, [&during] {
            during.cursor = cursorShape();
            during.buttonsEnabled =
                SucheIPDlg->OKBtn->isEnabled() || SucheIPDlg->CancelBtn->isEnabled();
            during.caption = SucheIPDlg->Start->text();
            // Neither closing the window nor Escape may end the dialog while a sweep is running;
            // both are tried, and the one check of visibility below covers the two.
            SucheIPDlg->close();
            QTest::keyClick(SucheIPDlg, Qt::Key_Escape);
            during.stillVisibleAfterClose = SucheIPDlg->isVisible();
        });
        sweep(QStringLiteral("1"), QStringLiteral("45"), QStringLiteral("router"));

        QCOMPARE(during.cursor, Qt::BusyCursor);
        QVERIFY(!during.buttonsEnabled);
        QCOMPARE(during.caption, QStringLiteral("Abbruch"));
        QVERIFY(during.stillVisibleAfterClose);

        QStringList expected;
        for (const auto &[address, name] : answeringHosts()) {
            if (address.section(QLatin1Char('.'), 3).toInt() <= 45)
                expected << address;
        }
        std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
            return a.section(QLatin1Char('.'), 3).toInt() < b.section(QLatin1Char('.'), 3).toInt();
        });
        // Guards the comparison that follows: with an unreadable state both lists could be empty
        // and would match.
        QCOMPARE(expected.size(), 10);
        QCOMPARE(addresses(), expected);
        const auto hosts = answeringHosts();
        for (const QStringList &row : rows()) {
            // The hosts are on the PC's own lan, so no router has lowered the TTL of 64 in their
            // replies.
            QCOMPARE(row.at(2), QStringLiteral("64"));
            QCOMPARE(row.at(3), hosts.at(row.at(0)));
            QVERIFY(row.at(1).toInt() >= 0);
        }
        // No row was clicked; the selection comes from the search name alone. It was given in
        // small letters, and the dialog holds it in capitals after the sweep.
        QCOMPARE(SucheIPDlg->SelectedAddress(), lanAddress(30));
        QCOMPARE(SucheIPDlg->SearchName, QStringLiteral("ROUTER"));

        const Echoes counts = echoesSince(before);
        QCOMPARE(counts.at(boxEnv("TAVREL_BOX_PC_IP")), 0);
        for (const auto &[address, count] : counts) {
            const int host = address.section(QLatin1Char('.'), 3).toInt();
            if (host <= 45 && address != boxEnv("TAVREL_BOX_PC_IP"))
                QCOMPARE(count, 1);
        }
        QCOMPARE(counts.at(lanAddress(9)), 1); // silent, but probed

        QVERIFY(SucheIPDlg->isVisible());
        QCOMPARE(SucheIPDlg->Gauge1->Progress(), 45);
        QCOMPARE(SucheIPDlg->Gauge1->PercentDone(), 100);
        // The sweep leaves its short time limit behind in the shared variable; after a trace route
        // the same variable holds 5000.
        QCOMPARE(PingTimeout, 60);
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(SucheIPDlg->OKBtn->isEnabled() && SucheIPDlg->CancelBtn->isEnabled());
        QCOMPARE(SucheIPDlg->Start->text(), QStringLiteral("Suche"));
        QCOMPARE(SucheIPDlg->focusWidget(), SucheIPDlg->Tabelle);
    }

    void host127IsNeverProbed() {
        if (!inLan())
            QSKIP("needs the lan (--topology lan)");
        const Echoes before = echoes();
        sweep(QStringLiteral("125"), QStringLiteral("129"));
        QCOMPARE(addresses(), QStringList());
        // The empty table alone would not prove this, since a silent host gets no row either. Only
        // the count of echo requests tells a skipped host from one that did not answer.
        QCOMPARE(echoesSince(before).at(lanAddress(127)), 0);
        QCOMPARE(SucheIPDlg->Gauge1->MinValue(), 125);
        QCOMPARE(SucheIPDlg->Gauge1->MaxValue(), 129);
    }

    // The stop request comes before the probe of host 5: that probe runs,
    // none after it.
    void stopRequestEndsAfterTheProbeUnderWay() {
        if (!inLan())
            QSKIP("needs the lan (--topology lan)");
        const Echoes before = echoes();
        Qt::CursorShape cursorAfterStop = Qt::ArrowCursor;
        QString captionAfterStop;
        beforeProbeOf(5, [&] {
            // The same button starts and stops: clicked during a sweep it only asks for the end,
            // and the cursor and caption change at once while the probe is still to come.
            SucheIPDlg->Start->click();
            cursorAfterStop = cursorShape();
            captionAfterStop = SucheIPDlg->Start->text();
        });
        sweep(QStringLiteral("1"), QStringLiteral("45"));
        QCOMPARE(cursorAfterStop, Qt::ForbiddenCursor);
        QCOMPARE(captionAfterStop, QStringLiteral("Start"));
        // Host 5 is listed although the stop was asked for before its probe, so the last probe is
        // not only sent but also evaluated.
        QCOMPARE(addresses(), (QStringList{lanAddress(2), lanAddress(3), lanAddress(5)}));
        const Echoes counts = echoesSince(before);
        QCOMPARE(counts.at(lanAddress(5)), 1);
        for (const int later : {8, 9, 12, 30, 41})
            QCOMPARE(counts.at(lanAddress(later)), 0);
        // The gauge stays at the last host probed and does not jump to the end of the range, which
        // was 45.
        QCOMPARE(SucheIPDlg->Gauge1->Progress(), 5);
        QCOMPARE(SucheIPDlg->Start->text(), QStringLiteral("Suche"));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void rangeFields_data() {
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("bis");
        QTest::addColumn<QString>("shownVon");
        QTest::addColumn<QString>("shownBis");
        QTest::addColumn<QStringList>("found");
        // Each row gives the two fields as typed, the fields as the dialog corrects them, and the
        // addresses found. "300" to "250" shows both corrections together: 300 is cut to 254, and
        // the two are put in order as 250 to 254.
        const auto row = [](const char *name, const char *von, const char *bis,
                            const char *shownVon, const char *shownBis, const QStringList &found) {
            QTest::newRow(name) << QString::fromLatin1(von) << QString::fromLatin1(bis)
                                << QString::fromLatin1(shownVon) << QString::fromLatin1(shownBis)
                                << found;
        };
        row("reversed", "30", "25", "25", "30", {lanAddress(30)});
        row("below 1", "0", "3", "1", "3", {lanAddress(2), lanAddress(3)});
        row("reversed, above 254", "300", "250", "250", "254", {});
        row("both 0", "0", "0", "1", "1", {});
    }

    void rangeFields() {
        if (!inLan())
            QSKIP("needs the lan (--topology lan)");
        QFETCH(QString, von);
        QFETCH(QString, bis);
        QFETCH(QString, shownVon);
        QFETCH(QString, shownBis);
        QFETCH(QStringList, found);
        sweep(von, bis);
        QCOMPARE(SucheIPDlg->Von->text(), shownVon);
        QCOMPARE(SucheIPDlg->Bis->text(), shownBis);
        QCOMPARE(addresses(), found);
        // The gauge has to span the corrected range, not the typed one, so its limits are compared
        // with the texts now in the fields.
        QCOMPARE(SucheIPDlg->Gauge1->MinValue(), shownVon.toInt());
        QCOMPARE(SucheIPDlg->Gauge1->MaxValue(), shownBis.toInt());
    }

    void doubleClickNeedsASelectedRow() {
        if (!inLan())
            QSKIP("needs the lan (--topology lan)");
        sweep(QStringLiteral("1"), QStringLiteral("3"));
        QCOMPARE(SucheIPDlg->Tabelle->selectedItems().size(), 0);
        // Two rows fill only the top of the table, so a point 5 pixels above the lower edge lies
        // on no row. A double click there must leave the dialog open.
        const QPoint below(20, SucheIPDlg->Tabelle->viewport()->height() - 5);
        doubleClick(SucheIPDlg->Tabelle->viewport(), below);
        QVERIFY(SucheIPDlg->isVisible());
        doubleClickRow(1);
        QVERIFY(!SucheIPDlg->isVisible());
        QCOMPARE(SucheIPDlg->result(), 1);
        QCOMPARE(SucheIPDlg->SelectedAddress(), lanAddress(3));
    }

    // A double click during the sweep closes the dialog once the sweep ends.
    void doubleClickDuringASweep() {
        if (!inLan())
            QSKIP("needs the lan (--topology lan)");
        bool visibleAfterClick = false;
        beforeProbeOf(8, [&visibleAfterClick] {
            // Host 2 has been found by now and is row 0. The dialog remembers this pick, sweeps on
            // to host 12 and only then closes with it, although later hosts were added below.
            doubleClickRow(0);
            visibleAfterClick = SucheIPDlg->isVisible();
        });
        sweep(QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("DREAMBOX"));
        QVERIFY(visibleAfterClick);
        QCOMPARE(addresses().last(), lanAddress(12));
        QVERIFY(!SucheIPDlg->isVisible());
        QCOMPARE(SucheIPDlg->result(), 1);
        QCOMPARE(SucheIPDlg->SelectedAddress(), lanAddress(2));
    }

    // The network page's search buttons take the picked address into their
    // field, marked as changed; a cancelled search leaves the field alone.
    void networkPageTakesThePick() {
        if (!inLan())
            QSKIP("needs the lan (--topology lan)");
        QCOMPARE(Form1->ui->CfgLocalIP->currentText(), boxEnv("TAVREL_BOX_PC_IP"));
        // An address other than the one the search will find, so that a change of the field can be
        // seen.
        Form1->ui->CfgDreamIP->setText(QStringLiteral("10.213.7.99"));
        // Placed before the click on the search button, because that click opens the dialog
        // modally and comes back only when it is closed. The sweep and the choice all happen
        // inside the timer's action.
        whenOpen<TSucheIPDlg>([](TSucheIPDlg *dialog) {
            dialog->Von->setText(QStringLiteral("1"));
            dialog->Bis->setText(QStringLiteral("3"));
            dialog->Start->click();
            dialog->OKBtn->click();
        });
        Form1->ui->CfgSucheDream->click();
        QCOMPARE(Form1->ui->CfgDreamIP->text(), lanAddress(2));
        QVERIFY(Form1->ui->CfgDreamIP->isModified());

        Form1->ui->CfgV3->click();
        Form1->ui->CfgRouterIP->setText(QString());
        // The range holds the router at 30, so there is something to pick; Cancel must still leave
        // the field empty.
        whenOpen<TSucheIPDlg>([](TSucheIPDlg *dialog) {
            dialog->Von->setText(QStringLiteral("25"));
            dialog->Bis->setText(QStringLiteral("35"));
            dialog->Start->click();
            dialog->CancelBtn->click();
        });
        Form1->ui->CfgSucheRouter->click();
        QCOMPARE(Form1->ui->CfgRouterIP->text(), QString());

        // Sets no range: the fields still hold 25 to 35 from the cancelled search. The current row
        // is the one the sweep selected, the router at 30.
        whenOpen<TSucheIPDlg>([](TSucheIPDlg *dialog) {
            dialog->Start->click();
            doubleClickRow(dialog->Tabelle->currentRow());
        });
        Form1->ui->CfgSucheRouter->click();
        QCOMPARE(Form1->ui->CfgRouterIP->text(), lanAddress(30));
        QVERIFY(Form1->ui->CfgRouterIP->isModified());
        Form1->ui->CfgV1->click();
    }

    void languages_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("noLocalIP");
        // The texts stand in the order in which languages() collects them in its list, the last
        // being the start button's caption during a sweep. Keep both lists in step when adding
        // one.
        QTest::newRow("English") << 2 << QStringList{"Search for IP address ROUTER",
                                                     "Search",
                                                     "Address range",
                                                     "to",
                                                     "Accept",
                                                     "Cancel",
                                                     "IP Address",
                                                     "Double click to accept",
                                                     "Cancel"}
                                 << "Local IP address not found.\\nPlease check Your lan "
                                    "configuration.";
        QTest::newRow("Dutch") << 3 << QStringList{"Zoeken naar IP adresROUTER",
                                                   "Zoeken",
                                                   "adres range",
                                                   "tot",
                                                   "accepteren",
                                                   "cancel",
                                                   "IP Address",
                                                   "Double click to accept",
                                                   "opheffen"}
                               << "locale IP adres niet gevonden";
    }

    void languages() {
        if (!inLan())
            QSKIP("needs the lan (--topology lan)");
        QFETCH(int, language);
        QFETCH(QStringList, texts);
        QFETCH(QString, noLocalIP);
        Form1->siLangDispatcher1->SetActiveLanguage(language);
        QString stopCaption;
        // The caption for stopping exists only while a sweep runs, so it is read during the one
        // probe of the range 2 to 2.
        beforeProbeOf(2, [&stopCaption] { stopCaption = SucheIPDlg->Start->text(); });
        sweep(QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("ROUTER"));
        const QStringList shown{SucheIPDlg->windowTitle(),
                                SucheIPDlg->Start->text(),
                                SucheIPDlg->EasterEgg->text(),
                                SucheIPDlg->Label3->text(),
                                SucheIPDlg->OKBtn->text(),
                                SucheIPDlg->CancelBtn->text(),
                                SucheIPDlg->Tabelle->horizontalHeaderItem(0)->text(),
                                SucheIPDlg->Tabelle->toolTip(),
                                stopCaption};
        // Clearing the address makes the next click show the notice about the missing local
        // address instead of sweeping.
        SucheIPDlg->LocalAddress.clear();
        SucheIPDlg->Start->click();
        // The language is put back before the first comparison, because a failing one leaves the
        // function at once and the following tests expect the texts of language 1.
        Form1->siLangDispatcher1->SetActiveLanguage(1);
        QCOMPARE(shown, texts);
        QCOMPARE(takeBoxes(), QStringList{QStringLiteral("Hinweis: ") + noLocalIP});
    }

    // Through the chain: one row per router (its name, round trip 0, the hop
    // number twice), then the destination with its reply's TTL over the hop.
    void traceRoute_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("destinationName");
        const QString target = boxState().value(QStringLiteral("target_name")).toString();
        QTest::newRow("name") << target << target;
        // For an address given in dotted form the name column shows that same address.
        QTest::newRow("dotted address") << boxEnv("TAVREL_BOX_IP") << boxEnv("TAVREL_BOX_IP");
    }

    void traceRoute() {
        if (!inChain())
            QSKIP("needs the chain (--topology chain)");
        QFETCH(QString, host);
        QFETCH(QString, destinationName);
        showDialog(QString());
        struct Asked {
            QString caption, prompt, preset;
            QColor background;
        } asked;
        // The question borrows the editor dialog and changes its caption, colour and size. The
        // values from before the trace are kept to check that it is given back as it was.
        const QColor backgroundBefore = EditDlg->palette().color(QPalette::Window);
        const QSize sizeBefore = EditDlg->size();
        // Starts as true, so the check below also fails when no row was inserted during the trace.
        // Each inserted row overwrites the value; the one from the last row counts.
        bool startDuringTrace = true;
        const auto inserted =
            connect(SucheIPDlg->Tabelle->model(), &QAbstractItemModel::rowsInserted, this,
                    [&] { startDuringTrace = SucheIPDlg->Start->isEnabled(); });
        traceTo(host, true, [&asked](TEditDlg *dialog) {
            asked = {dialog->windowTitle(), dialog->Label1->text(), dialog->Edit1->text(),
                     dialog->palette().color(QPalette::Window)};
        });
        disconnect(inserted);

        QCOMPARE(asked.caption, QStringLiteral("CONGRATULATION! YOU HAVE FOUND THE EASTEREGG"));
        QCOMPARE(asked.prompt,
                 QStringLiteral("Web Address for trace route (like www.example.com):"));
        QCOMPARE(asked.preset, QString());
        QCOMPARE(asked.background, QColor(Qt::yellow));
        QCOMPARE(EditDlg->windowTitle(), QStringLiteral("Editor"));
        QCOMPARE(EditDlg->palette().color(QPalette::Window), backgroundBefore);
        QCOMPARE(EditDlg->size(), sizeBefore);
        QCOMPARE(EditDlg->OKBtn->x(), 300);
        QVERIFY(!startDuringTrace);

        Rows expected;
        int hop = 0;
        for (const QJsonValue &router : boxState().value(QStringLiteral("hops")).toArray()) {
            const QString number = QString::number(++hop);
            expected << QStringList{router[QStringLiteral("ip")].toString(), QStringLiteral("0"),
                                    number + QLatin1Char('/') + number,
                                    router[QStringLiteral("name")].toString()};
        }
        QCOMPARE(hop, 3);
        Rows found = rows();
        QCOMPARE(found.size(), 4);
        QVERIFY(found.last().at(1).toInt() >= 0);
        // The real round trip differs from run to run. It is checked on its own above and then
        // replaced by a fixed word, so that whole rows can be compared.
        found.last()[1] = QStringLiteral("rt");
        // Three routers each take one off the reply's TTL of 64, which leaves 61, and the
        // destination is the fourth hop: "61/4".
        expected << QStringList{boxEnv("TAVREL_BOX_IP"), QStringLiteral("rt"),
                                QStringLiteral("61/4"), destinationName};
        QCOMPARE(found, expected);

        // After a trace there is no address to accept, so OK stays disabled until the dialog is
        // shown again. The time limit, in contrast, survives the new showing.
        QVERIFY(!SucheIPDlg->OKBtn->isEnabled());
        QVERIFY(SucheIPDlg->Start->isEnabled());
        QCOMPARE(PingTimeout, 5000);
        QVERIFY(!QGuiApplication::overrideCursor());
        SucheIPDlg->hide();
        showDialog(QString());
        QVERIFY(SucheIPDlg->OKBtn->isEnabled());
        QCOMPARE(PingTimeout, 5000);
    }

    // With the first router silent, the events that came during its probe
    // run right after it, before the next hop; Cancel or the window's close
    // button among them ends the trace there and closes the dialog.
    void traceRouteEndsAfterASilentHop_data() {
        QTest::addColumn<bool>("closeButton");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close button") << true;
    }

    void traceRouteEndsAfterASilentHop() {
        if (!inChain())
            QSKIP("needs the chain (--topology chain)");
        QFETCH(bool, closeButton);
        boxCommand(QStringLiteral("hop"), {QStringLiteral("1"), QStringLiteral("silent")});
        // Lets the router answer again however the test ends, also when a comparison fails and
        // returns early; otherwise the tests after this one would meet a silent first hop.
        const auto answerAgain = qScopeGuard([] {
            boxCommand(QStringLiteral("hop"), {QStringLiteral("1"), QStringLiteral("answers")});
        });
        showDialog(QString());
        // The value -1 means that the closing action never ran; 0 means that it ran while the
        // table was still empty.
        int rowsWhenClosed = -1;
        // Handed to traceTo() as the inspection of the question, so its one second starts just
        // before OK is clicked and runs out well within the first hop's wait.
        const auto closeDuringTheFirstHop = [&rowsWhenClosed, closeButton](TEditDlg *) {
            // Due while the first hop waits out its 5 s.
            QTimer::singleShot(1000, SucheIPDlg, [&rowsWhenClosed, closeButton] {
                rowsWhenClosed = SucheIPDlg->Tabelle->rowCount();
                if (closeButton)
                    SucheIPDlg->close();
                else
                    SucheIPDlg->CancelBtn->click();
            });
        };
        traceTo(boxEnv("TAVREL_BOX_IP"), true, closeDuringTheFirstHop);
        QCOMPARE(rowsWhenClosed, 0);
        QCOMPARE(SucheIPDlg->Tabelle->rowCount(), 0);
        QVERIFY(!SucheIPDlg->isVisible());
        QCOMPARE(SucheIPDlg->result(), 2);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void traceRouteToAnUnknownHost() {
        if (!inChain())
            QSKIP("needs the chain (--topology chain)");
        showDialog(QString());
        // Names under .invalid are reserved and never resolve, so the lookup fails without
        // depending on any real host.
        traceTo(QStringLiteral("nosuchhost.invalid"));
        QCOMPARE(takeBoxes(), QStringList{QStringLiteral("Hinweis: nosuchhost.invalid not found")});
        QCOMPARE(SucheIPDlg->Tabelle->rowCount(), 0);
        QVERIFY(SucheIPDlg->OKBtn->isEnabled());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void traceRouteCancelled() {
        if (!inChain())
            QSKIP("needs the chain (--topology chain)");
        showDialog(QString());
        traceTo(boxEnv("TAVREL_BOX_IP"));
        QCOMPARE(SucheIPDlg->Tabelle->rowCount(), 4);
        // Follows the first trace without a new showing, which would empty the table. Cancelling
        // the question must keep the four rows from before and still give the editor dialog its
        // own caption back.
        traceTo(boxEnv("TAVREL_BOX_IP"), false);
        QCOMPARE(SucheIPDlg->Tabelle->rowCount(), 4);
        QCOMPARE(EditDlg->windowTitle(), QStringLiteral("Editor"));
    }
};

int main(int argc, char **argv) {
    // Written out instead of using a QTEST_MAIN macro, because the windows run under the program's
    // own application class. The application is made before the test object and so outlives it.
    TApplication application(argc, argv);
    SearchDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_search_dialog.moc"
