/*
 * Checks a framed panel and the edit field inside it through the panel's public calls, then looks
 * at the inner edit to see what arrived there. Each test gets a newly built, active form with a
 * plain field on either side of the panel, so focus has somewhere to go in both directions. The
 * layout tests compare exact rectangles under a fixed pixel font, the drawing test reads pixels
 * from a grabbed image, and the rest cover text, mask, forwarded settings and keys.
 */
#include "Editex.h"

#include <QApplication>
#include <QtTest>

#include <limits>
#include <memory>

Q_DECLARE_METATYPE(TMAEditEx::TEditExType)

namespace {

// Finds the edit by its type among the panel's children, and gives null when there is none. Only
// the construction test checks for that; the others use the result directly.
TMAEditEx *innerOf(TEditEx &panel) {
    return panel.findChild<TMAEditEx *>();
}

// The expected edit height of 15 in the layout tables goes with this size, so those tests set it
// instead of relying on the platform's default font.
QFont elevenPixelFont() {
    QFont font;
    font.setPixelSize(11);
    return font;
}

} // namespace

// A plain field, the framed field and another plain field, in tab order.
class FramedForm : public QWidget {
public:
    // The fields are members and also children of the form. They are destroyed before the QWidget
    // base, so each has left its parent by then and is not deleted twice.
    FramedForm() : before(this), framed(this), after(this) {
        before.setGeometry(10, 10, 100, 20);
        framed.setGeometry(10, 40, 120, 20);
        after.setGeometry(10, 80, 100, 20);
        resize(200, 120);
    }
    // Qt chains focus in the order widgets are created, and members are created in the order
    // declared here. Reordering these three would change where the focus test ends up.
    TMAEditEx before;
    TEditEx framed;
    TMAEditEx after;
};

class EditExTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FramedForm> form;
    TEditEx &panel() { return form->framed; }
    TMAEditEx *inner() { return innerOf(form->framed); }

private Q_SLOTS:
    // Runs before every test function and every data row, so no row sees settings left by another.
    // The wait matters because a widget has keyboard focus only while its window is active.
    void init() {
        form = std::make_unique<FramedForm>();
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    void cleanup() { form.reset(); }

    void constructionBeforeAnyResize() {
        TEditEx fresh;
        QCOMPARE(fresh.size(), QSize(50, 20));
        QVERIFY(fresh.Frame());
        QCOMPARE(fresh.FrameWidth(), 1);
        QCOMPARE(fresh.FrameColor(), QColor(Qt::black));
        QCOMPARE(fresh.Color(), QColor(Qt::white));
        TMAEditEx *edit = innerOf(fresh);
        QVERIFY(edit);
        // The starting geometry differs from the one the layout gives: the edit begins at x 2 with
        // width 50 - 2 * 2 = 46, while a laid out panel with frame 1 puts it at x 3.
        QCOMPARE(edit->geometry(), QRect(2, 1, 46, 16));
        QVERIFY(!edit->hasFrame());
        QCOMPARE(edit->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(edit->text(), QString());
        QVERIFY(!fresh.AutoTab() && !edit->AutoTab());
        QVERIFY(fresh.AutoUp() && edit->AutoUp());
        QVERIFY(fresh.AutoDown() && edit->AutoDown());
    }

    void layoutOnResize_data() {
        QTest::addColumn<bool>("frame");
        QTest::addColumn<int>("frameWidth");
        QTest::addColumn<int>("height");
        QTest::addColumn<QRect>("edit");
        QTest::addColumn<int>("panelHeight");
        // The rows follow one pattern: x is the frame width plus 2, the width is 120 - 2 * x, and
        // y is (panel height - 14) / 2 rounded down. Here x is 1 + 2 = 3, the width 114 and y (20
        // - 14) / 2 = 3.
        QTest::newRow("frame 1") << true << 1 << 20 << QRect(3, 3, 114, 15) << 20;
        QTest::newRow("no frame") << false << 1 << 20 << QRect(2, 3, 116, 15) << 20;
        QTest::newRow("frame 3") << true << 3 << 20 << QRect(5, 3, 110, 15) << 20;
        QTest::newRow("odd height") << true << 1 << 25 << QRect(3, 5, 114, 15) << 25;
        // Too low for a frame of 5: the panel grows until the edit clears
        // the frame, and the edit stands where the final height puts it.
        QTest::newRow("frame 5 grows") << true << 5 << 20 << QRect(7, 5, 106, 15) << 24;
        // A hidden frame takes no room even with a width of 5, so the panel grows from 10 only to
        // 14, not to 24.
        QTest::newRow("no frame, too low") << false << 5 << 10 << QRect(2, 0, 116, 15) << 14;
    }

    void layoutOnResize() {
        QFETCH(bool, frame);
        QFETCH(int, frameWidth);
        QFETCH(int, height);
        QFETCH(QRect, edit);
        QFETCH(int, panelHeight);
        // Watching starts before the setters, so a resize that one of them causes counts as well.
        QSignalSpy resized(&panel(), &TEditEx::resized);
        panel().SetFont(elevenPixelFont());
        panel().SetFrame(frame);
        panel().SetFrameWidth(frameWidth);
        panel().resize(120, height);
        QCOMPARE(inner()->geometry(), edit);
        QCOMPARE(panel().height(), panelHeight);
        QVERIFY(!resized.isEmpty());
    }

    // A width outside 0 to MaxFrameWidth is held at the nearer end; the
    // panel grows for the widest frame and the edit shrinks to nothing.
    void frameWidthIsBounded_data() {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("held");
        QTest::addColumn<QRect>("edit");
        QTest::addColumn<int>("panelHeight");
        // Held at 100, the frame needs 2 * 100 + 14 = 214 in height. The width would be 120 - 2 *
        // 102, which is below zero, so 0 is expected.
        QTest::newRow("largest int")
            << std::numeric_limits<int>::max() << 100 << QRect(102, 100, 0, 15) << 214;
        QTest::newRow("negative") << -7 << 0 << QRect(2, 3, 116, 15) << 20;
    }

    void frameWidthIsBounded() {
        QFETCH(int, asked);
        QFETCH(int, held);
        QFETCH(QRect, edit);
        QFETCH(int, panelHeight);
        panel().SetFont(elevenPixelFont());
        panel().resize(120, 20);
        // Set after the resize, so the setter itself has to bring the layout up to date.
        panel().SetFrameWidth(asked);
        QCOMPARE(panel().FrameWidth(), held);
        QCOMPARE(inner()->geometry(), edit);
        QCOMPARE(panel().height(), panelHeight);
    }

    void frameIsDrawnInItsColourAndWidth() {
        panel().SetFont(elevenPixelFont());
        panel().resize(120, 20);
        const QRect placed = inner()->geometry();
        panel().SetFrameColor(Qt::red);
        QCOMPARE(inner()->geometry(), placed);
        QImage image = panel().grab().toImage();
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(image.pixelColor(119, 10), QColor(Qt::red));
        QVERIFY(image.pixelColor(1, 10) != QColor(Qt::red));
        QCOMPARE(image.pixelColor(60, 10), QColor(Qt::white));

        panel().SetFrameWidth(3);
        panel().SetColor(Qt::yellow);
        image = panel().grab().toImage();
        QCOMPARE(image.pixelColor(2, 10), QColor(Qt::red));
        QVERIFY(image.pixelColor(3, 10) != QColor(Qt::red));
        QCOMPARE(image.pixelColor(60, 10), QColor(Qt::yellow));
        // The colour belongs to the edit; the panel's own background must not take it.
        QVERIFY(panel().palette().color(QPalette::Window) != QColor(Qt::yellow));

        panel().SetFrame(false);
        QVERIFY(panel().grab().toImage().pixelColor(0, 0) != QColor(Qt::red));
    }

    void textGoesThroughWithoutValues() {
        panel().SetEditType(TMAEditEx::etNumeric);
        QCOMPARE(inner()->EditType(), TMAEditEx::etNumeric);
        panel().SetText(QStringLiteral("42"));
        QCOMPARE(inner()->text(), QStringLiteral("42"));
        // Setting text through the panel leaves the numeric value at 0, even though the text reads
        // 42.
        QCOMPARE(inner()->Value(), 0);
        inner()->setFocus(Qt::OtherFocusReason);
        // Placed behind the 2 once focus is given, so typing appends: 7 makes 427, and x is
        // refused by the numeric type.
        inner()->setCursorPosition(2);
        QTest::keyClicks(inner(), "7x");
        QCOMPARE(panel().GetText(), QStringLiteral("427"));
        QCOMPARE(panel().property("Text").toString(), QStringLiteral("427"));
    }

    void maskIsStoredUntilRead() {
        panel().SetEditType(TMAEditEx::etCurrency);
        QCOMPARE(panel().EditMask(), QString());
        // EditMask() is still empty after the type change; this read fetches the inner edit's mask
        // and stores it, so the order of these checks matters.
        QCOMPARE(panel().GetEditMask(), inner()->inputMask());
        QVERIFY(TMAEditEx::CurrencyMask.startsWith(panel().EditMask().left(8)));
        QCOMPARE(panel().EditMask(), inner()->inputMask());
        panel().SetEditMask(QString());
        QCOMPARE(inner()->inputMask(), QString());
        QCOMPARE(panel().EditMask(), QString());
    }

    void forwardedProperties() {
        panel().SetAlignment(TMAEditEx::taCenter);
        QCOMPARE(inner()->Alignment(), TMAEditEx::taCenter);
        // Each of the three switches is set to the opposite of its starting value, so a setter
        // that forwarded nothing would be noticed.
        panel().SetAutoTab(true);
        panel().SetAutoUp(false);
        panel().SetAutoDown(false);
        QVERIFY(inner()->AutoTab());
        QVERIFY(!inner()->AutoUp());
        QVERIFY(!inner()->AutoDown());
        const QFont font = elevenPixelFont();
        panel().SetFont(font);
        QCOMPARE(inner()->font().pixelSize(), 11);
        QCOMPARE(panel().font().pixelSize(), 11);
    }

    void innerEditMovesTheFormsFocus_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("toAfter");
        QTest::newRow("down") << int(Qt::Key_Down) << true;
        QTest::newRow("enter") << int(Qt::Key_Return) << true;
        QTest::newRow("up") << int(Qt::Key_Up) << false;
    }

    void innerEditMovesTheFormsFocus() {
        QFETCH(int, key);
        QFETCH(bool, toAfter);
        inner()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(inner(), Qt::Key(key));
        // Focus must leave the panel altogether, to the form's next or previous field, and the
        // check retries until it has moved.
        QTRY_VERIFY(toAfter ? form->after.hasFocus() : form->before.hasFocus());
    }
};

QTEST_MAIN(EditExTest)
#include "test_widgets_editex.moc"
