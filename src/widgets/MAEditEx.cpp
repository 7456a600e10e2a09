#include "MAEditEx.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QHideEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QProxyStyle>

#include <cmath>
#include <limits>

// Eight integer positions (the last one required), the literal comma and two
// required decimals; blanks are spaces.
const QString TMAEditEx::CurrencyMask = QStringLiteral("00000009,99; ");

namespace {

constexpr int currencyIntegerWidth = 8;

// Shows '*' for every password character whatever the platform style uses.
class StarPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Skips leading white space, reads an optional sign and the digits that
// follow; stops at the first other character. No digits give 0; values
// beyond the integer range are clamped.
int leadingInteger(const QString &text) {
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == '-' || text.at(i) == '+')) {
        negative = text.at(i) == '-';
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= '0' && text.at(i) <= '9'; ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            break;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

// Decimal numbers use a fixed comma, whatever the user's locale says.
bool decimalFromText(const QString &text, double &result) {
    const QString trimmed = text.trimmed();
    if (trimmed.contains('.'))
        return false;
    bool ok = false;
    const double value = QLocale::c().toDouble(QString(trimmed).replace(',', '.'), &ok);
    if (!ok || !std::isfinite(value))
        return false;
    result = value;
    return true;
}

QString decimalText(double value, char format, int precision) {
    return QString::number(value, format, precision).replace('.', ',');
}

int truncatedToInt(double value) {
    if (!(value > double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (!(value < double(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    return int(std::trunc(value));
}

bool isFocusMoveKey(int key) {
    return key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A key that types a control character: Ctrl with a letter or one of
// "@[\\]^_", or a key whose text is one (Enter, Escape). Delete is a key of
// its own, not a character.
bool typesControlCharacter(const QKeyEvent *event) {
    const QString text = event->text();
    if (text.size() == 1 && (text.at(0) < QChar(' ') || text.at(0) == QChar(0x7f)))
        return event->key() != Qt::Key_Delete;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int key = event->key();
    return (modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier) &&
           key >= Qt::Key_At && key <= Qt::Key_Underscore;
}

// Keys the field itself has no use for: they go on to the window, whose
// default and cancel buttons answer them.
bool isWindowKey(int key) {
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The standard menu's Paste calls QLineEdit::paste, which would take the
// clipboard unfiltered. Depending on the Qt version it is connected as a
// function or by name.
bool disconnectStandardPaste(QAction *action, QLineEdit *edit) {
    return QObject::disconnect(action, &QAction::triggered, edit, &QLineEdit::paste) ||
           QObject::disconnect(action, SIGNAL(triggered()), edit, SLOT(paste()));
}

} // namespace

TMAEditEx::TMAEditEx(QWidget *parent)
    : QLineEdit(parent), m_entry(
                             this, [this] { enterField(); }, [this] { leaveField(); }) {}

void TMAEditEx::SetEditType(TEditExType type) {
    if (type == m_editType)
        return;
    m_editType = type;
    if (type == etPassword && !m_starStyle) {
        m_starStyle = new StarPasswordStyle;
        m_starStyle->setParent(this);
        setStyle(m_starStyle);
    }
    setEchoMode(type == etPassword ? QLineEdit::Password : QLineEdit::Normal);

    if ((type == etNumeric || type == etFloat) && leadingInteger(text()) == 0)
        QLineEdit::setText(QStringLiteral("0"));
    if (type == etCurrency) {
        setInputMask(CurrencyMask);
        if (leadingInteger(currentText()) == 0)
            writeCurrency(QStringLiteral("0"), QStringLiteral("00"), true);
    }
}

void TMAEditEx::SetAlignment(TAlignment alignment) {
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    switch (alignment) {
    case taLeftJustify:
        QLineEdit::setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    case taRightJustify:
        QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case taCenter:
        QLineEdit::setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        break;
    }
}

void TMAEditEx::SetValue(int value) {
    m_value = value;
    m_valueFloat = value;
    showValue();
}

void TMAEditEx::SetValueFloat(double value) {
    m_value = truncatedToInt(value);
    m_valueFloat = value;
    showValue();
}

bool TMAEditEx::SetText(const QString &text) {
    writeText(text);
    return takeValuesFromText();
}

void TMAEditEx::TrimFloat(bool displayForm) {
    if (inputMask().isEmpty())
        return;
    const QString current = currentText();
    const int comma = current.indexOf(',');
    const QString integerPart = QString::number(leadingInteger(current));
    const QString decimals = QString::asprintf("%02d", leadingInteger(current.mid(comma + 1)));
    writeCurrency(integerPart, decimals, displayForm);
    if (displayForm)
        setSelection(currentText().indexOf(',') + 1, 1);
    else
        setSelection(0, 1);
}

void TMAEditEx::keyPressEvent(QKeyEvent *event) {
    if (m_autoDown && isFocusMoveKey(event->key())) {
        event->accept();
        if (m_editType == etCurrency)
            TrimFloat(false);
        postFocusMove(this, true);
        return;
    }
    if (m_autoUp && event->key() == Qt::Key_Up) {
        event->accept();
        if (m_editType == etCurrency)
            TrimFloat(false);
        postFocusMove(this, false);
        return;
    }
    if (!isFiltered() || event->key() == Qt::Key_Backspace) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Control characters are discarded, Ctrl+V's among them; the field
    // inserts nothing for the window's own keys either, so those go on as usual.
    if (typesControlCharacter(event)) {
        if (isWindowKey(event->key()))
            QLineEdit::keyPressEvent(event);
        else
            event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        insertFiltered(QApplication::clipboard()->text());
        return;
    }
    const QString typed = event->text();
    if (typed.isEmpty() || !typed.at(0).isPrint()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QString passed;
    for (QChar ch : typed) {
        if (filterCharacter(ch))
            passed += ch;
    }
    event->accept();
    if (passed.isEmpty())
        return;
    QKeyEvent filtered(event->type(), event->key(), event->modifiers(), passed,
                       event->isAutoRepeat(), ushort(event->count()));
    QLineEdit::keyPressEvent(&filtered);
}

void TMAEditEx::keyReleaseEvent(QKeyEvent *event) {
    if (m_autoTab && postTabWhenFull(this)) {
        event->accept();
        return;
    }
    QLineEdit::keyReleaseEvent(event);
}

// Text composed by an input method or a dead key passes the same filter as a
// typed key; in a filtered field nothing is shown while it is being composed.
void TMAEditEx::inputMethodEvent(QInputMethodEvent *event) {
    if (!isFiltered()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QString passed;
    for (QChar ch : event->commitString()) {
        if (ch.isPrint() && filterCharacter(ch))
            passed += ch;
    }
    QInputMethodEvent filtered;
    filtered.setCommitString(passed, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
    event->accept();
}

void TMAEditEx::contextMenuEvent(QContextMenuEvent *event) {
    QMenu *menu = createStandardContextMenu();
    if (!menu)
        return;
    if (isFiltered()) {
        for (QAction *action : menu->actions()) {
            if (disconnectStandardPaste(action, this))
                connect(action, &QAction::triggered, this,
                        [this] { insertFiltered(QApplication::clipboard()->text()); });
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// A drop in a filtered field is inserted where it lands, filtered, and is
// taken as a copy, so that nothing is removed from where it came from.
void TMAEditEx::dropEvent(QDropEvent *event) {
    if (!isFiltered() || isReadOnly() || !event->mimeData()->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    // Ends the drag's caret display as the inherited drop would.
    QDragLeaveEvent leave;
    QLineEdit::dragLeaveEvent(&leave);
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    insertFiltered(event->mimeData()->text());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// The middle button pastes the X11 selection.
void TMAEditEx::mouseReleaseEvent(QMouseEvent *event) {
    QClipboard *clipboard = QApplication::clipboard();
    if (!isFiltered() || event->button() != Qt::MiddleButton || !clipboard->supportsSelection() ||
        isReadOnly()) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    insertFiltered(clipboard->text(QClipboard::Selection));
    event->accept();
}

void TMAEditEx::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event);
    m_entry.focusIn(event);
}

void TMAEditEx::focusOutEvent(QFocusEvent *event) {
    m_entry.focusOut(event);
    QLineEdit::focusOutEvent(event);
}

void TMAEditEx::hideEvent(QHideEvent *event) {
    m_entry.hidden(event);
    QLineEdit::hideEvent(event);
}

bool TMAEditEx::isFiltered() const {
    return m_editType == etNumeric || m_editType == etFloat || m_editType == etCurrency;
}

bool TMAEditEx::filterCharacter(QChar &ch) {
    const bool atStart = selectionStartOrCursor() == 0;
    if (m_editType == etNumeric) {
        if (ch == '-')
            return atStart;
        return ch >= '0' && ch <= '9';
    }
    if (ch == '.')
        ch = ',';
    if (m_editType == etCurrency && ch == ',')
        TrimFloat(true);
    if (ch == '-')
        return atStart;
    if (ch == ',')
        return !currentText().contains(',');
    return ch >= '0' && ch <= '9';
}

void TMAEditEx::insertFiltered(const QString &text) {
    if (isReadOnly())
        return;
    for (QChar ch : text) {
        if (filterCharacter(ch))
            insert(QString(ch));
    }
}

void TMAEditEx::enterField() {
    setSelection(0, 1);
    if (m_editType == etCurrency)
        TrimFloat(false);
}

void TMAEditEx::leaveField() {
    if (m_editType == etCurrency) {
        TrimFloat(true);
        setCursorPosition(0);
    }
    takeValuesFromText();
}

void TMAEditEx::showValue() {
    switch (m_editType) {
    case etNumeric:
        QLineEdit::setText(QString::number(m_value));
        break;
    case etFloat:
        QLineEdit::setText(decimalText(m_valueFloat, 'g', 15));
        break;
    case etCurrency:
        writeText(decimalText(m_valueFloat, 'f', 2));
        break;
    case etString:
    case etPassword:
        clearValues();
        break;
    }
}

// Writes the text through the mask; in a currency field an amount keeps its
// meaning: "4,5" is written as 4,50.
void TMAEditEx::writeText(const QString &text) {
    const int comma = text.indexOf(',');
    if (m_editType == etCurrency && !inputMask().isEmpty() && comma >= 0 &&
        comma <= currencyIntegerWidth) {
        writeCurrency(text.left(comma).trimmed(), text.mid(comma + 1).leftJustified(2, '0', true),
                      true);
        return;
    }
    QLineEdit::setText(text);
}

bool TMAEditEx::takeValuesFromText() {
    const QString current = currentText();
    switch (m_editType) {
    case etNumeric:
        m_value = leadingInteger(current);
        m_valueFloat = m_value;
        return true;
    case etFloat:
    case etCurrency: {
        if (current.trimmed().isEmpty()) {
            clearValues();
            return true;
        }
        double converted = 0.0;
        if (!decimalFromText(current, converted))
            return false;
        m_valueFloat = converted;
        m_value = leadingInteger(current);
        return true;
    }
    case etString:
    case etPassword:
        clearValues();
        return true;
    }
    return true;
}

void TMAEditEx::clearValues() {
    m_value = 0;
    m_valueFloat = 0.0;
}

int TMAEditEx::selectionStartOrCursor() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

// The full text of a masked field, blanks included; the plain text otherwise.
QString TMAEditEx::currentText() const {
    return inputMask().isEmpty() ? text() : displayText();
}

// Writes a currency text: the integer part right-aligned behind blanks
// (display form) or left-aligned in front of them (edit form).
void TMAEditEx::writeCurrency(const QString &integerPart, const QString &decimals,
                              bool displayForm) {
    const QString integer = displayForm
                                ? integerPart.rightJustified(currencyIntegerWidth, ' ')
                                : integerPart.leftJustified(currencyIntegerWidth, ' ', true);
    QLineEdit::setText(integer + ',' + decimals);
}
