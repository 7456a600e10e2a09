/*
 * Drives TDBEditEx fields bound through a QDataWidgetMapper to a small in-memory model, and checks
 * binding, write-back, highlighting and keyboard focus moves. A field needs both a data source and
 * a field name, which is looked up in the model's headers to find the mapped section. Focus moves
 * and what hangs on them arrive through the event loop, so the tests poll with QTRY_VERIFY or
 * process events before they look.
 */
#include "DBEditEx.h"

#include <QApplication>
#include <QDataWidgetMapper>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// Two records of Name and City, shown by a plain field, two data-aware
// fields and another plain field, in tab order.
class RecordForm : public QWidget {
public:
    RecordForm() : model(2, 2) {
        // The headers must be in place before SetDataField, which finds its section by header
        // text. Case does not count: "name" below binds to "Name", section 0.
        model.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("City")});
        const char *const cells[2][2] = {{"Anna", "Bonn"}, {"Ben", "Graz"}};
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column)
                model.setItem(row, column,
                              new QStandardItem(QString::fromLatin1(cells[row][column])));
        mapper.setModel(&model);
        mapper.toFirst();
        auto *layout = new QVBoxLayout(this);
        // Adding the fields to the layout makes them children of the form in this order, which
        // gives the tab order.
        for (QWidget *field : {static_cast<QWidget *>(&before), static_cast<QWidget *>(&name),
                               static_cast<QWidget *>(&city), static_cast<QWidget *>(&after)})
            layout->addWidget(field);
        name.SetColor(Qt::white);
        name.SetDataSource(&mapper);
        name.SetDataField(QStringLiteral("name"));
        city.SetDataSource(&mapper);
        city.SetDataField(QStringLiteral("City"));
    }
    // Members are destroyed in reverse order, so the fields go before the mapper they are bound
    // to, and the mapper before its model.
    QStandardItemModel model;
    QDataWidgetMapper mapper;
    QLineEdit before;
    TDBEditEx name;
    TDBEditEx city;
    QLineEdit after;
};

class DBEditExTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RecordForm> form;
    TDBEditEx &name() { return form->name; }

private Q_SLOTS:
    // Runs before every test function and every data row, so edits and focus do not carry over.
    // Keyboard focus needs an active window, hence the wait.
    void init() {
        form = std::make_unique<RecordForm>();
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    void cleanup() { form.reset(); }

    void defaults() {
        TDBEditEx field;
        QVERIFY(!field.AutoTab());
        QVERIFY(field.AutoUp());
        QVERIFY(field.AutoDown());
        QCOMPARE(field.EditColor(), QApplication::palette().color(QPalette::ToolTipBase));
        QCOMPARE(field.boundSection(), -1);
    }

    void showsTheNamedFieldOfTheCurrentRecord() {
        QCOMPARE(name().boundSection(), 0);
        QCOMPARE(name().text(), QStringLiteral("Anna"));
        QCOMPARE(form->city.text(), QStringLiteral("Bonn"));
        form->mapper.toNext();
        QCOMPARE(name().text(), QStringLiteral("Ben"));
        QCOMPARE(form->city.text(), QStringLiteral("Graz"));

        // Binding again moves the field to section 1 and shows the current record's value at once,
        // without a move of the mapper.
        name().SetDataField(QStringLiteral("CITY"));
        QCOMPARE(form->mapper.mappedSection(&name()), 1);
        QCOMPARE(name().text(), QStringLiteral("Graz"));
        // An unknown name unbinds the field but leaves its text, so going back to the first record
        // does not bring "Bonn".
        name().SetDataField(QStringLiteral("Street"));
        QCOMPARE(name().boundSection(), -1);
        QCOMPARE(form->mapper.mappedSection(&name()), -1);
        form->mapper.toFirst();
        QCOMPARE(name().text(), QStringLiteral("Graz"));
    }

    void verticalMapperUsesRowHeaders() {
        QStandardItemModel record(2, 1);
        record.setVerticalHeaderLabels({QStringLiteral("Name"), QStringLiteral("City")});
        record.setItem(0, 0, new QStandardItem(QStringLiteral("Cleo")));
        record.setItem(1, 0, new QStandardItem(QStringLiteral("Linz")));
        QDataWidgetMapper mapper;
        // Each row is now a field and each column a record. Changing the orientation clears a
        // mapper's mappings, so it comes before the field is bound.
        mapper.setOrientation(Qt::Vertical);
        mapper.setModel(&record);
        mapper.toFirst();
        TDBEditEx field;
        field.SetDataSource(&mapper);
        field.SetDataField(QStringLiteral("City"));
        QCOMPARE(field.text(), QStringLiteral("Linz"));
    }

    void anEditReachesTheModelWhenTheFieldIsLeft() {
        name().setFocus(Qt::TabFocusReason);
        // Entering puts the caret at the start with nothing selected, so without this the typed
        // text would stand before "Anna".
        name().selectAll();
        QTest::keyClicks(&name(), "Clara");
        QCOMPARE(form->model.item(0, 0)->text(), QStringLiteral("Anna"));
        QTest::keyClick(&name(), Qt::Key_Return);
        QTRY_VERIFY(form->city.hasFocus());
        QCOMPARE(form->model.item(0, 0)->text(), QStringLiteral("Clara"));
    }

    void highlightWhileFocused() {
        name().setFocus(Qt::TabFocusReason);
        QCOMPARE(name().Color(), name().EditColor());
        form->after.setFocus(Qt::TabFocusReason);
        QCOMPARE(name().Color(), QColor(Qt::white));

        // A colour set while the field has the focus gives way on leaving.
        name().setFocus(Qt::TabFocusReason);
        name().SetColor(Qt::red);
        form->after.setFocus(Qt::TabFocusReason);
        QCOMPARE(name().Color(), QColor(Qt::white));

        // Entering by a click highlights once: leaving restores white.
        QTest::mouseClick(&name(), Qt::LeftButton, {}, name().rect().center());
        QTRY_VERIFY(name().hasFocus());
        // Lets anything the click posted run first: a second highlight that saved the highlight
        // colour as the one to restore would make the last check fail.
        QCoreApplication::processEvents();
        QCOMPARE(name().Color(), name().EditColor());
        form->after.setFocus(Qt::TabFocusReason);
        QCOMPARE(name().Color(), QColor(Qt::white));
    }

    void enteringPutsTheCaretAtTheStart() {
        // A plain QLineEdit selects all its text when entered by Tab; this field must not.
        name().setFocus(Qt::TabFocusReason);
        QVERIFY(!name().hasSelectedText());
        QCOMPARE(name().cursorPosition(), 0);
    }

    void keysMoveTheFocus_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("forward");
        QTest::newRow("down") << int(Qt::Key_Down) << 0 << true;
        QTest::newRow("enter") << int(Qt::Key_Return) << 0 << true;
        // The keypad's Enter carries a modifier of its own, which must not stop the move.
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("shift+enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
        QTest::newRow("up") << int(Qt::Key_Up) << 0 << false;
    }

    void keysMoveTheFocus() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, forward);
        name().setFocus(Qt::TabFocusReason);
        QTest::keyClick(&name(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(name().hasFocus()); // the move is posted
        QTRY_VERIFY(forward ? form->city.hasFocus() : form->before.hasFocus());
    }

    void withoutAutoDownKeysGoToTheField() {
        name().setAutoDown(false);
        name().setAutoUp(false);
        QSignalSpy returned(&name(), &QLineEdit::returnPressed);
        name().setFocus(Qt::TabFocusReason);
        QTest::keyClick(&name(), Qt::Key_Down);
        QTest::keyClick(&name(), Qt::Key_Up);
        QTest::keyClick(&name(), Qt::Key_Return);
        // A move of the focus would be posted, so without this the next check would pass even if
        // one were under way.
        QCoreApplication::processEvents();
        QVERIFY(name().hasFocus());
        QCOMPARE(returned.size(), 1);
    }

    void autoTabWhenFull() {
        form->city.setAutoTab(true);
        form->city.setMaxLength(3);
        form->city.setFocus(Qt::TabFocusReason);
        // The limit of 3 has cut "Bonn" to "Bon", which is already full, so the field is emptied
        // to let the third typed letter fill it.
        form->city.clear();
        QTest::keyClicks(&form->city, "Ul");
        QCoreApplication::processEvents();
        QVERIFY(form->city.hasFocus());
        QTest::keyClick(&form->city, 'm');
        QTRY_VERIFY(form->after.hasFocus());
    }
};

QTEST_MAIN(DBEditExTest)
#include "test_widgets_dbeditex.moc"
