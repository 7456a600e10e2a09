/*
 * Checks a TCGauge without showing a window: how range and progress limit each other, how the
 * percentage is worked out, and which pixels the bar covers. Each test, and each row of the
 * percentage table, builds its own gauge, so no state carries over. Range and progress go in
 * through the setters, and the results come back through the getters, a signal spy or a grabbed
 * image.
 */
#include "CGauge.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

class GaugeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A progress beyond either end is held there, also when the range moves
    // under the current progress; only a real change is announced.
    void progressStaysInsideTheRange() {
        TCGauge gauge;
        QSignalSpy changes(&gauge, &TCGauge::progressChanged);
        gauge.SetRange(20, 30);
        QCOMPARE(gauge.Progress(), 20);
        gauge.SetProgress(31);
        QCOMPARE(gauge.Progress(), 30);
        QCOMPARE(gauge.PercentDone(), 100);
        gauge.SetProgress(30);
        gauge.SetProgress(-5);
        QCOMPARE(gauge.Progress(), 20);
        // The three signals are the moves to 20, to 30 and back to 20; setting 30 while already at
        // 30 adds none.
        QCOMPARE(changes.count(), 3);
        gauge.SetRange(0, 10);
        QCOMPARE(gauge.Progress(), 10);
        // A maximum below the minimum is raised to it, leaving the one value 5, to which the
        // progress falls from 10.
        gauge.SetRange(5, 2);
        QCOMPARE(gauge.MaxValue(), 5);
        QCOMPARE(gauge.Progress(), 5);
    }

    void percentDone_data() {
        QTest::addColumn<int>("minValue");
        QTest::addColumn<int>("maxValue");
        QTest::addColumn<int>("progress");
        QTest::addColumn<int>("percent");
        QTest::newRow("start") << 0 << 254 << 0 << 0;
        QTest::newRow("middle") << 0 << 254 << 127 << 50;
        // One step of three is 33.3 percent, cut to 33.
        QTest::newRow("rounded down") << 1 << 4 << 2 << 33;
        QTest::newRow("offset range") << 100 << 200 << 150 << 50;
        // The width is zero here, so a plain division by it would fail; the gauge must report 100.
        QTest::newRow("one value") << 127 << 127 << 127 << 100;
        // INT_MAX - INT_MIN does not fit in an int, so the percentage needs wider arithmetic.
        QTest::newRow("whole int range") << INT_MIN << INT_MAX << INT_MAX << 100;
    }

    void percentDone() {
        QFETCH(int, minValue);
        QFETCH(int, maxValue);
        QFETCH(int, progress);
        QFETCH(int, percent);
        TCGauge gauge;
        // The range goes first, since a progress set earlier would be held inside the old range.
        gauge.SetRange(minValue, maxValue);
        gauge.SetProgress(progress);
        QCOMPARE(gauge.PercentDone(), percent);
    }

    // The covered part is drawn in the fore colour, the rest in the back colour.
    void drawsTheCoveredPartInTheForeColour() {
        TCGauge gauge;
        gauge.resize(200, 20);
        gauge.SetForeColor(QColor(0, 128, 0));
        gauge.SetBackColor(QColor(239, 239, 239));
        gauge.SetRange(0, 100);
        gauge.SetProgress(25);
        const QImage image = gauge.grab().toImage();
        // A quarter of 200 pixels puts the edge near x = 50, between the samples at 45 and 60.
        QCOMPARE(image.pixelColor(10, 3), QColor(0, 128, 0));
        QCOMPARE(image.pixelColor(45, 3), QColor(0, 128, 0));
        QCOMPARE(image.pixelColor(60, 3), QColor(239, 239, 239));
        QCOMPARE(image.pixelColor(190, 3), QColor(239, 239, 239));
    }
};

QTEST_MAIN(GaugeTest)
#include "test_gauge_widget.moc"
