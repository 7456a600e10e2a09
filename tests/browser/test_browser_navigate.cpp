/*
 * Tests TCppWebBrowser from the outside: how typed addresses become URLs, what its calls do
 * without an engine, and a real walk through two pages of a local HTTP server. The web engine is
 * loaded by the first navigation and stays a matter of the whole process, so the tests that expect
 * no engine run before the one that loads it. The sandbox test likewise works on the process
 * environment and puts an inherited value back.
 */
#include "CppWebBrowser.h"
#include "HttpTestServer.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// In milliseconds. It is an upper limit, since the waits end as soon as their condition holds.
const int pageTimeout = 30000;

// Looks for the library in the list of files mapped into this process, which shows whether it is
// loaded now and not merely installed. The shortened name matches any library of the engine that
// starts so. An unreadable list counts as not loaded.
bool webEngineLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngine");
}

} // namespace

// The slots run in the order they are declared, so the navigating test has to stay last: it begins
// by checking that nothing has loaded the engine yet.
class BrowserTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addressMapping_data();
    void addressMapping();
    void historyCallsBeforeNavigationDoNothing();
    void sandboxIsDisabledOnlyForRoot();
    void missingEngine_data();
    void missingEngine();
    void navigatesAndMovesThroughHistory();
};

void BrowserTest::addressMapping_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QUrl>("url");
    QTest::newRow("bare address") << "192.168.0.5" << QUrl("http://192.168.0.5");
    QTest::newRow("host name") << "dreambox" << QUrl("http://dreambox");
    QTest::newRow("address with port and path")
        << "192.168.0.5:8080/cgi-bin/status" << QUrl("http://192.168.0.5:8080/cgi-bin/status");
    QTest::newRow("blanks around") << " 10.0.0.2 " << QUrl("http://10.0.0.2");
    QTest::newRow("http given") << "http://10.0.0.2/x" << QUrl("http://10.0.0.2/x");
    QTest::newRow("https given") << "https://box.local" << QUrl("https://box.local");
    QTest::newRow("empty") << "" << QUrl();
    QTest::newRow("blank") << "   " << QUrl();
}

void BrowserTest::addressMapping() {
    QFETCH(QString, address);
    QFETCH(QUrl, url);
    QCOMPARE(TCppWebBrowser::urlFromAddress(address), url);
}

void BrowserTest::historyCallsBeforeNavigationDoNothing() {
    TCppWebBrowser browser;
    browser.GoBack();
    browser.GoForward();
    browser.Refresh();
    // A null view shows that none of the three calls created the engine's widget.
    QVERIFY(browser.view() == nullptr);
}

void BrowserTest::sandboxIsDisabledOnlyForRoot() {
    // Set and value are kept apart because a variable can be set to an empty value, which the
    // value alone would not tell from an unset one.
    const bool wasSet = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    const QByteArray inherited = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    prepareWebEngineSandbox();
    const bool disabled = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    // Restored before the comparison, because a failing QCOMPARE leaves the function at once. If
    // nothing was inherited, whatever the call has set stays.
    if (wasSet)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", inherited);
    QCOMPARE(disabled, geteuid() == 0);
}

void BrowserTest::missingEngine_data() {
    QTest::addColumn<QByteArray>("pluginContent");
    QTest::addColumn<QString>("reasonPart");
    // Empty content stands for no file at all; the test then leaves the folder empty.
    QTest::newRow("no plugin file") << QByteArray() << "was not found";
    QTest::newRow("file is no library") << QByteArray("not a library") << "tavrel_browser_engine";
}

// Without a loadable plugin the browser says why in its place, and the other
// calls do nothing.
void BrowserTest::missingEngine() {
    QFETCH(QByteArray, pluginContent);
    QFETCH(QString, reasonPart);
    QTemporaryDir folder;
    // The block also closes the file, so its content is on disk before the browser tries to load
    // it.
    if (!pluginContent.isEmpty()) {
        QFile plugin(folder.filePath(QStringLiteral("tavrel_browser_engine.so")));
        QVERIFY(plugin.open(QIODevice::WriteOnly));
        plugin.write(pluginContent);
    }
    TCppWebBrowser browser;
    // Must come before the first navigation, which is when the plugin is looked for.
    browser.setEngineFolders({folder.path()});
    browser.Navigate2(QStringLiteral("127.0.0.1:9"));
    browser.GoBack();
    browser.GoForward();
    browser.Refresh();
    QVERIFY(browser.view() == nullptr);
    QCOMPARE(browser.url(), QUrl());
    auto *reason = browser.findChild<QLabel *>(QStringLiteral("BrowserUnavailable"));
    QVERIFY(reason);
    QVERIFY2(reason->text().contains(QStringLiteral("web engine could not be loaded")),
             qPrintable(reason->text()));
    QVERIFY2(reason->text().contains(reasonPart), qPrintable(reason->text()));
    // A second attempt has to reuse the label that shows the reason; a new one each time would
    // make the count 2.
    browser.Navigate2(QStringLiteral("127.0.0.1:9"));
    QCOMPARE(browser.findChildren<QLabel *>().size(), 1);
}

void BrowserTest::navigatesAndMovesThroughHistory() {
    // "/one" and "/two" are tiny titled pages, anything else is not found.
    HttpTestServer server;
    server.setPage(QStringLiteral("/one"), QStringLiteral("Page one"));
    server.setPage(QStringLiteral("/two"), QStringLiteral("Page two"));
    QVERIFY(server.start());
    TCppWebBrowser browser;
    browser.resize(400, 300);
    browser.show();

    // The engine is loaded by the first navigation, not by the widget.
    QVERIFY(!webEngineLoaded());
    browser.Navigate2(server.address() + "/one");
    QVERIFY(browser.view() != nullptr);
    QVERIFY(webEngineLoaded());
    QTRY_COMPARE_WITH_TIMEOUT(browser.title(), QString("Page one"), pageTimeout);
    // The address was given without a scheme, so this also shows the mapping at work in a real
    // navigation.
    QCOMPARE(browser.url(), QUrl("http://" + server.address() + "/one"));

    browser.Navigate2("http://" + server.address() + "/two");
    QTRY_COMPARE_WITH_TIMEOUT(browser.title(), QString("Page two"), pageTimeout);

    browser.GoBack();
    QTRY_COMPARE_WITH_TIMEOUT(browser.title(), QString("Page one"), pageTimeout);
    browser.GoForward();
    QTRY_COMPARE_WITH_TIMEOUT(browser.title(), QString("Page two"), pageTimeout);

    // A reload leaves title and URL as they are, so only the server's request count can prove it.
    // Greater than is enough, as the exact number of requests does not matter.
    const int before = server.pageRequests();
    browser.Refresh();
    QTRY_VERIFY_WITH_TIMEOUT(server.pageRequests() > before, pageTimeout);
    server.close();
}

QTEST_MAIN(BrowserTest)
#include "test_browser_navigate.moc"
