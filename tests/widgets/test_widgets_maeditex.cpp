/*
 * Drives TMAEditEx fields on a real form with simulated keys, input method, clipboard, mouse, drop
 * and focus events, and checks the text, display text, selection, values and focus that result.
 * Each test works on a freshly built and activated form, reached through the three field
 * accessors, so nothing set on a field lasts into the next test. The clipboard is shared by the
 * whole application, so tests that paste fill it themselves. Checks that depend on a posted focus
 * move first let the event loop run.
 */
#include "MAEditEx.h"
#include "ui_EditFieldsForm.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

#include <memory>

using Type = TMAEditEx::TEditExType;
// QTest data columns and QFETCH store their values by metatype, so the enum has to be declared at
// global scope before a test uses it as a column.
Q_DECLARE_METATYPE(TMAEditEx::TEditExType)

// Three fields on a shown, active window: First, Second, Third in tab order.
class EditFields : public QWidget {
public:
    // setupUi makes the fields children of this widget, so the pointers in the list are not owned
    // and die with the form.
    EditFields() {
        ui.setupUi(this);
        fields = {ui.First, ui.Second, ui.Third};
    }
    Ui::EditFieldsForm ui;
    // In tab order; keysMoveFocus uses the position as its expected result, 0 for First and 2 for
    // Third.
    QList<TMAEditEx *> fields;
};

// Qt Test runs the private slots as tests, except init and cleanup, which it calls around every
// data row. A slot whose name ends in _data supplies the rows of the slot it is named after.
class MAEditExTest : public QObject {
    Q_OBJECT

private:
    // Set by init and empty after cleanup, so the accessors below may only be used while a test
    // runs.
    std::unique_ptr<EditFields> form;
    TMAEditEx *first() { return form->ui.First; }
    TMAEditEx *second() { return form->ui.Second; }
    TMAEditEx *third() { return form->ui.Third; }

    // Puts a field into the given state without the entry selection.
    void prepare(TMAEditEx *field, Type type, const QString &text, int cursor) {
        // Focus comes first because entering a field selects its first character; setting the
        // caret at the end removes that selection. The type is set before the text because a type
        // change can rewrite the text, as editTypeTransitions shows.
        field->setFocus(Qt::OtherFocusReason);
        field->SetEditType(type);
        field->SetText(text);
        field->setCursorPosition(cursor);
    }

private Q_SLOTS:
    void init() {
        form = std::make_unique<EditFields>();
        form->show();
        // Focus events and hasFocus() depend on the window being active, so a test must not start
        // before activation has really happened. If the wait fails, Qt Test does not run the test
        // itself.
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    // Runs after failed tests too, so the form is gone before init builds the next one.
    void cleanup() { form.reset(); }

    void formDefinitionSetsProperties() {
        QCOMPARE(first()->EditType(), TMAEditEx::etNumeric);
        QCOMPARE(first()->Alignment(), TMAEditEx::taRightJustify);
        // Alignment() is the component's own property and alignment() is Qt's; both are checked so
        // that the property is known to reach the line edit. The mask ignores the vertical flags.
        QVERIFY(first()->alignment() & Qt::AlignRight);
        QCOMPARE(first()->text(), QStringLiteral("1"));
        QCOMPARE(second()->Alignment(), TMAEditEx::taCenter);
        QVERIFY(second()->alignment() & Qt::AlignHCenter);
        QCOMPARE(third()->EditType(), TMAEditEx::etPassword);
        QVERIFY(!first()->AutoTab());
        QVERIFY(first()->AutoUp());
        QVERIFY(first()->AutoDown());
    }

    // Each row gives the start text, the caret, the characters typed there and the resulting text.
    // Rejected characters are dropped singly and do not stop those that follow.
    void typedCharacters_data() {
        QTest::addColumn<Type>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");

        QTest::newRow("numeric minus at start") << TMAEditEx::etNumeric << "12" << 0 << "-"
                                                << "-12";
        // The minus rule looks at the caret position, not at a minus already in the text: at
        // position 0 a second one is accepted, at position 2 of "12" none is.
        QTest::newRow("numeric minus before minus") << TMAEditEx::etNumeric << "-5" << 0 << "-"
                                                    << "--5";
        QTest::newRow("numeric minus elsewhere") << TMAEditEx::etNumeric << "12" << 2 << "-"
                                                 << "12";
        QTest::newRow("numeric point comma letters") << TMAEditEx::etNumeric << "1" << 1 << ".,ab3"
                                                     << "13";
        QTest::newRow("float point becomes comma") << TMAEditEx::etFloat << "1" << 1 << ".5"
                                                   << "1,5";
        // After "1" the first comma and the 5 are taken, the second comma is dropped, the 2 is
        // taken, and the point, which would become another comma, is dropped: "1,52".
        QTest::newRow("float second comma") << TMAEditEx::etFloat << "1" << 1 << ",5,2."
                                            << "1,52";
        QTest::newRow("float minus elsewhere") << TMAEditEx::etFloat << "1" << 1 << "-x"
                                               << "1";
        QTest::newRow("float minus at start") << TMAEditEx::etFloat << "1" << 0 << "-"
                                              << "-1";
        QTest::newRow("string takes all") << TMAEditEx::etString << "" << 0 << "192.168.0.1-x,"
                                          << "192.168.0.1-x,";
        QTest::newRow("password takes all") << TMAEditEx::etPassword << "" << 0 << "a.b-1"
                                            << "a.b-1";
    }

    void typedCharacters() {
        QFETCH(Type, type);
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        prepare(second(), type, text, cursor);
        QTest::keyClicks(second(), typed);
        QCOMPARE(second()->text(), expected);
    }

    // Text from an input method arrives without key presses, so it needs its own proof that the
    // typing rules hold.
    void composedTextIsFiltered_data() {
        QTest::addColumn<Type>("type");
        QTest::addColumn<QString>("composed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("numeric") << TMAEditEx::etNumeric << QStringLiteral("\u00e92x") << "12";
        QTest::newRow("float") << TMAEditEx::etFloat << QStringLiteral(".\u00b45") << "1,5";
        QTest::newRow("string") << TMAEditEx::etString << QStringLiteral("\u00e9") << "1\u00e9";
    }

    void composedTextIsFiltered() {
        QFETCH(Type, type);
        QFETCH(QString, composed);
        QFETCH(QString, expected);
        prepare(second(), type, QStringLiteral("1"), 1);
        // The text is first shown as a preedit and then committed, as an input method does. The
        // preedit is not part of text(), so the string must show up once, filtered, from the
        // commit.
        QInputMethodEvent preedit(composed, {});
        QApplication::sendEvent(second(), &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(composed);
        QApplication::sendEvent(second(), &commit);
        QCOMPARE(second()->text(), expected);
    }

    // Backspace reaches the field with a control character as its text, which a filter that lets
    // only digits through would swallow.
    void backspaceDeletesInEveryType_data() {
        QTest::addColumn<Type>("type");
        QTest::newRow("numeric") << TMAEditEx::etNumeric;
        QTest::newRow("float") << TMAEditEx::etFloat;
        QTest::newRow("string") << TMAEditEx::etString;
    }

    void backspaceDeletesInEveryType() {
        QFETCH(Type, type);
        prepare(second(), type, QStringLiteral("123"), 3);
        QTest::keyClick(second(), Qt::Key_Backspace);
        QCOMPARE(second()->text(), QStringLiteral("12"));
    }

    // Pastes pass the filter of typed characters, one by one at the caret;
    // control characters, Ctrl+V's among them, are discarded. The field holds "12" with
    // the "2" selected; the clipboard holds "4a-5,6" and a line end.
    void editingShortcutsInNumericField_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("selected");
        const QString pasted = QStringLiteral("4a-5,6\n");
        QTest::newRow("ctrl+v discarded")
            << int(Qt::Key_V) << int(Qt::ControlModifier) << "12" << pasted << "2";
        // The paste replaces the selected "2". Of "4a-5,6" and the line end, the a, the minus away
        // from the start, the comma and the line end are dropped, which leaves "1" + "456".
        QTest::newRow("shift+insert pastes filtered")
            << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << "1456" << pasted << "";
        QTest::newRow("ctrl+a discarded")
            << int(Qt::Key_A) << int(Qt::ControlModifier) << "12" << pasted << "2";
        QTest::newRow("ctrl+z discarded")
            << int(Qt::Key_Z) << int(Qt::ControlModifier) << "12" << pasted << "2";
        QTest::newRow("ctrl+x discarded")
            << int(Qt::Key_X) << int(Qt::ControlModifier) << "12" << pasted << "2";
        QTest::newRow("ctrl+c discarded")
            << int(Qt::Key_C) << int(Qt::ControlModifier) << "12" << pasted << "2";
        // The only row that changes the clipboard: the selected "2" replaces the text put there
        // before.
        QTest::newRow("ctrl+insert copies")
            << int(Qt::Key_Insert) << int(Qt::ControlModifier) << "12"
            << "2"
            << "2";
        QTest::newRow("delete is no character") << int(Qt::Key_Delete) << 0 << "1" << pasted << "";
    }

    void editingShortcutsInNumericField() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, expected);
        QFETCH(QString, clipboard);
        QFETCH(QString, selected);
        // Filled again for each row, since the Ctrl+Insert row overwrites it.
        QApplication::clipboard()->setText(QStringLiteral("4a-5,6\n"));
        prepare(second(), TMAEditEx::etNumeric, QStringLiteral("12"), 2);
        // Typing and deleting a 3 leaves the text at "12" but gives the field an edit to undo, so
        // the Ctrl+Z row would notice an undo that got through.
        QTest::keyClick(second(), '3');
        QTest::keyClick(second(), Qt::Key_Backspace);
        // Done last, because the typing above moves the caret; start 1 and length 1 select the
        // "2".
        second()->setSelection(1, 1);
        QTest::keyClick(second(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(second()->text(), expected);
        QCOMPARE(QApplication::clipboard()->text(), clipboard);
        QCOMPARE(second()->selectedText(), selected);
    }

    void windowKeysGoOnFromFilteredField_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("escape") << int(Qt::Key_Escape);
        QTest::newRow("enter without AutoDown") << int(Qt::Key_Return);
    }

    void windowKeysGoOnFromFilteredField() {
        QFETCH(int, key);
        prepare(second(), TMAEditEx::etNumeric, QStringLiteral("12"), 2);
        second()->setAutoDown(false);
        // The event is built by hand so that its accepted flag can be read afterwards. It carries
        // the control character a keyboard would send, which the character filter must not
        // consume.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier,
                        key == Qt::Key_Escape ? QStringLiteral("\x1b") : QStringLiteral("\r"));
        QApplication::sendEvent(second(), &press);
        // An ignored key press is passed on to the parent widgets, so it ends unaccepted only if
        // neither the field nor the form took it. That is what lets a dialog react to Escape or
        // Enter.
        QVERIFY(!press.isAccepted());
        QCOMPARE(second()->text(), QStringLiteral("12"));
    }

    // In the float row the minus stands at the start, the first point becomes a comma, and the
    // second point and the x are dropped: "-1.5.2x" gives "-1,52". In the numeric row only the
    // first minus is at position 0, so "-3-4" gives "-34".
    void pasteFollowsTheTypingRules_data() {
        QTest::addColumn<Type>("type");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("expected");
        QTest::newRow("float") << TMAEditEx::etFloat << "-1.5.2x"
                               << "-1,52";
        QTest::newRow("numeric minus only first") << TMAEditEx::etNumeric << "-3-4"
                                                  << "-34";
        QTest::newRow("string unfiltered") << TMAEditEx::etString << "-1.5 x"
                                           << "-1.5 x";
    }

    void pasteFollowsTheTypingRules() {
        QFETCH(Type, type);
        QFETCH(QString, clipboard);
        QFETCH(QString, expected);
        QApplication::clipboard()->setText(clipboard);
        prepare(second(), type, QString(), 0);
        // The paste has to start in an empty field, whatever SetText made of the empty string, or
        // a leading minus would not land at position 0.
        second()->clear();
        QTest::keyClick(second(), Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(second()->text(), expected);
        // A filtered paste must still count as an edit by the user.
        QVERIFY(second()->isModified());
    }

    void contextMenuPasteIsFiltered_data() {
        QTest::addColumn<Type>("type");
        QTest::addColumn<QString>("expected");
        QTest::newRow("numeric") << TMAEditEx::etNumeric << "1245";
        QTest::newRow("string") << TMAEditEx::etString << "12a4-5";
    }

    // Pastes "a4-5" after "12" through the menu instead of a key, so the filter has to cover this
    // path too: a numeric field keeps only the 4 and the 5.
    void contextMenuPasteIsFiltered() {
        QFETCH(Type, type);
        QFETCH(QString, expected);
        QApplication::clipboard()->setText(QStringLiteral("a4-5"));
        prepare(second(), type, QStringLiteral("12"), 2);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, second()->rect().center(),
                                    second()->mapToGlobal(second()->rect().center()));
        QApplication::sendEvent(second(), &menuEvent);
        QMenu *menu = nullptr;
        // The menu has to open without blocking, or sendEvent would not return to this point. The
        // assignment is repeated until a popup that is a menu appears.
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QAction *paste = nullptr;
        for (QAction *action : menu->actions()) {
            // The entry is found by the start of its untranslated label, because Qt may append the
            // shortcut to the text.
            if (action->text().startsWith(QStringLiteral("&Paste")))
                paste = action;
        }
        QVERIFY(paste);
        // Triggered before the menu closes, since closing may delete the menu together with its
        // actions.
        paste->trigger();
        menu->close();
        QCOMPARE(second()->text(), expected);
    }

    void dropIsFilteredWhereItLands() {
        prepare(second(), TMAEditEx::etNumeric, QStringLiteral("12"), 2);
        // Second is centred by the form definition. Left alignment puts the text at the edge, so a
        // drop at x = 1 lands before the "12" although the caret was set behind it.
        second()->SetAlignment(TMAEditEx::taLeftJustify);
        QMimeData data;
        data.setText(QStringLiteral("x9-8"));
        const QPoint start(1, second()->height() / 2);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        // Qt delivers a drop to the widget that accepted the drag's entry.
        QDragEnterEvent enter(start, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(second(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(start, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(second(), &drop);
        QVERIFY(drop.isAccepted());
        // Copy and move are both offered; reporting copy keeps a drag source from removing its own
        // text.
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
        // The x is dropped, the 9 goes in at position 0, the minus now stands at position 1 and is
        // dropped, and the 8 follows: "98" + "12".
        QCOMPARE(second()->text(), QStringLiteral("9812"));
    }

    void middleClickPasteIsFiltered() {
        QClipboard *clipboard = QApplication::clipboard();
        // Only some platforms, X11 for example, have a selection clipboard beside the normal one.
        if (!clipboard->supportsSelection())
            QSKIP("the platform has no selection to paste");
        clipboard->setText(QStringLiteral("7x-"), QClipboard::Selection);
        prepare(second(), TMAEditEx::etNumeric, QStringLiteral("12"), 2);
        second()->SetAlignment(TMAEditEx::taLeftJustify);
        // With left alignment the right edge lies behind the text, so the click puts the caret
        // after "12"; the 7 is taken and the x and the minus are dropped.
        QTest::mouseClick(second(), Qt::MiddleButton, {}, QPoint(second()->width() - 2, 5));
        QCOMPARE(second()->text(), QStringLiteral("127"));
    }

    // The display has eight places before the comma, so the comma is at index 8 and the first
    // decimal at index 9. The typed comma inserts nothing but selects that decimal; the 5 then
    // overwrites the 3, and the point leaves the text as it is.
    void currencyCommaJumpsToDecimals() {
        prepare(second(), TMAEditEx::etCurrency, QStringLiteral("12,34"), 0);
        QTest::keyClick(second(), ',');
        QCOMPARE(second()->displayText(), QStringLiteral("      12,34"));
        QCOMPARE(second()->selectionStart(), 9);
        QCOMPARE(second()->selectedText(), QStringLiteral("3"));
        QTest::keyClicks(second(), "5.");
        QCOMPARE(second()->text(), QStringLiteral("12,54"));
    }

    // Eight places, the comma and two decimals make eleven, with blanks on the left. displayText()
    // includes the blanks and text() leaves them out.
    void currencyTextHasElevenCharacters() {
        second()->SetEditType(TMAEditEx::etCurrency);
        second()->SetValue(7);
        QCOMPARE(second()->displayText(), QStringLiteral("       7,00"));
        QCOMPARE(second()->text(), QStringLiteral("7,00"));
        QCOMPARE(second()->ValueFloat(), 7.0);
    }

    // On entry the whole part moves to the left, "42      ,50", with its first digit selected, so
    // the 9 overwrites the 4. On leaving, it moves back to the right and the values are taken from
    // the result, 92,50.
    void currencyEntryShowsEditFormAndExitDisplayForm() {
        second()->SetEditType(TMAEditEx::etCurrency);
        second()->SetText(QStringLiteral("42,5"));
        second()->setFocus(Qt::TabFocusReason);
        QCOMPARE(second()->displayText(), QStringLiteral("42      ,50"));
        QCOMPARE(second()->selectedText(), QStringLiteral("4"));
        QTest::keyClicks(second(), "9");
        third()->setFocus(Qt::TabFocusReason);
        QCOMPARE(second()->displayText(), QStringLiteral("      92,50"));
        QCOMPARE(second()->Value(), 92);
        QCOMPARE(second()->ValueFloat(), 92.5);
    }

    void trimFloatPadsSingleDecimal() {
        prepare(second(), TMAEditEx::etCurrency, QStringLiteral("3,00"), 0);
        // Selects both decimals, at indexes 9 and 10, so typing one digit leaves the last place
        // blank.
        second()->setSelection(9, 2);
        QTest::keyClick(second(), '5');
        QCOMPARE(second()->displayText(), QStringLiteral("       3,5 "));
        // A single decimal is moved to the hundredths and a zero put before it, so "3,5 " becomes
        // "3,05". The new zero is selected so that it can be overwritten at once.
        second()->TrimFloat(true);
        QCOMPARE(second()->displayText(), QStringLiteral("       3,05"));
        QCOMPARE(second()->selectedText(), QStringLiteral("0"));
    }

    // The stars exist only in displayText(); text() returns what was typed, and a change to the
    // string type shows it openly.
    void passwordShowsStars() {
        prepare(third(), TMAEditEx::etPassword, QString(), 0);
        QTest::keyClicks(third(), "geheim");
        QCOMPARE(third()->text(), QStringLiteral("geheim"));
        QCOMPARE(third()->displayText(), QStringLiteral("******"));
        third()->SetEditType(TMAEditEx::etString);
        QCOMPARE(third()->displayText(), QStringLiteral("geheim"));
    }

    // Return and the keypad's Enter are different key codes in Qt, so both need a row.
    void keysMoveFocus_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("enter") << int(Qt::Key_Return) << 2;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << 2;
        QTest::newRow("down") << int(Qt::Key_Down) << 2;
        QTest::newRow("up") << int(Qt::Key_Up) << 0;
    }

    void keysMoveFocus() {
        QFETCH(int, key);
        QFETCH(int, expected);
        second()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(second(), Qt::Key(key));
        QVERIFY(second()->hasFocus()); // the move is posted
        // Runs the event loop until the posted move has arrived; the expected number is an index
        // into the form's field list.
        QTRY_VERIFY(form->fields.at(expected)->hasFocus());
    }

    void focusMoveSkipsDisabledField() {
        second()->setEnabled(false);
        first()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(first(), Qt::Key_Down);
        QTRY_VERIFY(third()->hasFocus());
    }

    void autoFlagsOffLeaveFocus() {
        second()->setAutoDown(false);
        second()->setAutoUp(false);
        second()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(second(), Qt::Key_Down);
        QTest::keyClick(second(), Qt::Key_Return);
        QTest::keyClick(second(), Qt::Key_Up);
        // Focus moves are posted, so without this a wrongly posted move would still be waiting and
        // the check below would pass anyway.
        QCoreApplication::processEvents();
        QVERIFY(second()->hasFocus());
    }

    // Return carries a carriage return as its text; it has to move the focus without that
    // character entering the number.
    void enterInNumericFieldInsertsNothing() {
        prepare(first(), TMAEditEx::etNumeric, QStringLiteral("5"), 1);
        QTest::keyClick(first(), Qt::Key_Return);
        QTRY_VERIFY(second()->hasFocus());
        QCOMPARE(first()->text(), QStringLiteral("5"));
    }

    void enteringSelectsFirstCharacter_data() {
        QTest::addColumn<int>("reason");
        QTest::newRow("tab") << int(Qt::TabFocusReason);
        QTest::newRow("other") << int(Qt::OtherFocusReason);
    }

    void enteringSelectsFirstCharacter() {
        QFETCH(int, reason);
        second()->SetText(QStringLiteral("abc"));
        second()->setFocus(Qt::FocusReason(reason));
        QCOMPARE(second()->selectedText(), QStringLiteral("a"));
        QCOMPARE(second()->selectionStart(), 0);
    }

    // The click itself places the caret in the middle of the text, so the entry selection must
    // outlast the mouse handling; it is therefore waited for.
    void enteringByMouseSelectsFirstCharacter() {
        second()->SetText(QStringLiteral("abcdef"));
        QTest::mouseClick(second(), Qt::LeftButton, {}, second()->rect().center());
        QTRY_COMPARE(second()->selectedText(), QStringLiteral("a"));
    }

    // Relies on Second starting empty in the form definition.
    void enteringEmptyFieldSelectsNothing() {
        second()->setFocus(Qt::TabFocusReason);
        QVERIFY(!second()->hasSelectedText());
        QCOMPARE(second()->cursorPosition(), 0);
    }

    // When the window is activated again the field gets focus back, but that is no entry: the
    // caret stays at 3 and the first character is not selected.
    void returningToWindowIsNoNewEntry() {
        second()->SetText(QStringLiteral("abc"));
        second()->setFocus(Qt::TabFocusReason);
        second()->setCursorPosition(3);
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QVERIFY(second()->hasFocus());
        QVERIFY(!second()->hasSelectedText());
        QCOMPARE(second()->cursorPosition(), 3);
    }

    void focusMovedWhileInactiveLeavesField() {
        second()->SetEditType(TMAEditEx::etNumeric);
        second()->setFocus(Qt::TabFocusReason);
        // Writes the text past SetText, so the values stay at 0 until the field is left.
        second()->QLineEdit::setText(QStringLiteral("42"));
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Losing the active window is not leaving the field, so the 42 is not taken yet.
        QCOMPARE(second()->Value(), 0);
        // In an inactive window setFocus only records the new focus widget, and Second gets no
        // focus event from it. Its value must nevertheless be taken once the window is active
        // again.
        third()->setFocus(Qt::MouseFocusReason);
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTRY_VERIFY(third()->hasFocus());
        QCOMPARE(second()->Value(), 42);
    }

    // Unlike a mere change of the active window, hiding and showing the form counts as a new
    // entry, so the caret at 3 gives way to the selected "a".
    void showingWindowAgainEntersFieldAgain() {
        second()->SetText(QStringLiteral("abc"));
        second()->setFocus(Qt::TabFocusReason);
        second()->setCursorPosition(3);
        form->hide();
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTRY_COMPARE(second()->selectedText(), QStringLiteral("a"));
    }

    // In the rows that change to a number type, text whose leading whole number is 0 becomes "0",
    // as "abc" and "0,75" do, while "12ab" starts with 12 and stays untouched.
    void editTypeTransitions_data() {
        QTest::addColumn<Type>("from");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Type>("to");
        QTest::addColumn<QString>("expected");
        QTest::newRow("letters to numeric")
            << TMAEditEx::etString << "abc" << TMAEditEx::etNumeric << "0";
        QTest::newRow("digits and letters to numeric")
            << TMAEditEx::etString << "12ab" << TMAEditEx::etNumeric << "12ab";
        QTest::newRow("empty to currency")
            << TMAEditEx::etString << "" << TMAEditEx::etCurrency << "0,00";
        QTest::newRow("fraction to float")
            << TMAEditEx::etString << "0,75" << TMAEditEx::etFloat << "0";
        QTest::newRow("password to string")
            << TMAEditEx::etPassword << "pw" << TMAEditEx::etString << "pw";
    }

    void editTypeTransitions() {
        QFETCH(Type, from);
        QFETCH(QString, text);
        QFETCH(Type, to);
        QFETCH(QString, expected);
        second()->SetEditType(from);
        second()->SetText(text);
        second()->SetEditType(to);
        QCOMPARE(second()->text(), expected);
        QCOMPARE(second()->displayText().contains('*'), false);
    }

    void currencyMaskStaysAfterTypeChange() {
        second()->SetEditType(TMAEditEx::etCurrency);
        second()->SetEditType(TMAEditEx::etString);
        // startsWith is also true for an empty string, so only the second check proves that a mask
        // is still set.
        QVERIFY(TMAEditEx::CurrencyMask.startsWith(second()->inputMask()));
        QVERIFY(!second()->inputMask().isEmpty());
    }

    void setValueByType() {
        second()->SetEditType(TMAEditEx::etNumeric);
        second()->SetValueFloat(-2.7);
        // The whole value is cut toward zero, not rounded, and the numeric text follows it;
        // ValueFloat() keeps the fraction the text does not show.
        QCOMPARE(second()->Value(), -2);
        QCOMPARE(second()->ValueFloat(), -2.7);
        QCOMPARE(second()->text(), QStringLiteral("-2"));

        third()->SetEditType(TMAEditEx::etFloat);
        third()->SetValueFloat(-2.7);
        QCOMPARE(third()->text(), QStringLiteral("-2,7"));

        // The text shows the amount rounded; the values stay what was set.
        third()->SetEditType(TMAEditEx::etCurrency);
        third()->SetValueFloat(2.999);
        QCOMPARE(third()->text(), QStringLiteral("3,00"));
        QCOMPARE(third()->Value(), 2);
        QCOMPARE(third()->ValueFloat(), 2.999);

        first()->SetEditType(TMAEditEx::etString);
        first()->SetText(QStringLiteral("keep"));
        // A string field ignores SetValue: the 7 appears neither in the text nor in the values.
        first()->SetValue(7);
        QCOMPARE(first()->text(), QStringLiteral("keep"));
        QCOMPARE(first()->Value(), 0);
        QCOMPARE(first()->ValueFloat(), 0.0);
    }

    void leavingFieldTakesValues_data() {
        QTest::addColumn<Type>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<double>("valueFloat");
        // Reading stops at the first character that does not belong to the number, so "-42x" gives
        // -42.
        QTest::newRow("numeric") << TMAEditEx::etNumeric << "-42x" << -42 << -42.0;
        QTest::newRow("empty numeric") << TMAEditEx::etNumeric << "" << 0 << 0.0;
        QTest::newRow("float") << TMAEditEx::etFloat << "-3,25" << -3 << -3.25;
        QTest::newRow("empty float") << TMAEditEx::etFloat << "" << 0 << 0.0;
        QTest::newRow("string") << TMAEditEx::etString << "12" << 0 << 0.0;
        QTest::newRow("password") << TMAEditEx::etPassword << "12" << 0 << 0.0;
    }

    void leavingFieldTakesValues() {
        QFETCH(Type, type);
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(double, valueFloat);
        second()->SetEditType(type);
        second()->setFocus(Qt::TabFocusReason);
        // This bypasses both SetText and the key filter, so the x can get in and the values can
        // come only from leaving the field. Focus changes in an active window are delivered at
        // once, so no waiting is needed.
        second()->QLineEdit::setText(text);
        third()->setFocus(Qt::TabFocusReason);
        QCOMPARE(second()->Value(), value);
        QCOMPARE(second()->ValueFloat(), valueFloat);
    }

    // A lone minus or comma is no number. Leaving the field and SetText both keep the last good
    // values, 1.5 and 1, and SetText reports the failure by returning false.
    void unconvertibleFloatKeepsValues() {
        second()->SetEditType(TMAEditEx::etFloat);
        QVERIFY(second()->SetText(QStringLiteral("1,5")));
        second()->setFocus(Qt::TabFocusReason);
        second()->QLineEdit::setText(QStringLiteral("-"));
        third()->setFocus(Qt::TabFocusReason);
        QCOMPARE(second()->ValueFloat(), 1.5);
        QCOMPARE(second()->Value(), 1);
        QVERIFY(!second()->SetText(QStringLiteral(",")));
        QCOMPARE(second()->ValueFloat(), 1.5);
    }

    void autoTabWhenFull() {
        second()->setAutoTab(true);
        second()->setMaxLength(5);
        second()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(second(), "1234");
        // Delivers any posted move, which proves that four of five characters do not trigger the
        // tab; the fifth fills the field and does.
        QCoreApplication::processEvents();
        QVERIFY(second()->hasFocus());
        QTest::keyClick(second(), '5');
        QTRY_VERIFY(third()->hasFocus());
    }

    // Without a set maximum length the field never counts as full here, so AutoTab alone must not
    // move the focus.
    void autoTabWithoutLimitStays() {
        second()->setAutoTab(true);
        second()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(second(), "12345");
        QCoreApplication::processEvents();
        QVERIFY(second()->hasFocus());
    }
};

// Creates the QApplication the widgets need before the test object. The moc output is included
// below because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(MAEditExTest)
#include "test_widgets_maeditex.moc"
