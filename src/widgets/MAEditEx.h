#pragma once

#include <QLineEdit>

#include "FieldFocus.h"

// Single-line edit field of every form: a typed field (text, integer,
// decimal, currency, password) with a key filter, keyboard focus moves
// (Down/Enter: next control, Up: previous) and first-character selection
// on entry.
//
// Properties are settable from a .ui file; uic calls the lower-case
// setters (setEditType, setAlignment, setAutoTab, ...), which forward to
// the upper-case ones.
class TMAEditEx : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(TEditExType EditType READ EditType WRITE SetEditType)
    Q_PROPERTY(TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoTab READ AutoTab WRITE setAutoTab)
    Q_PROPERTY(bool AutoUp READ AutoUp WRITE setAutoUp)
    Q_PROPERTY(bool AutoDown READ AutoDown WRITE setAutoDown)
    Q_PROPERTY(int Value READ Value)
    Q_PROPERTY(double ValueFloat READ ValueFloat)

public:
    enum TEditExType { etString, etNumeric, etFloat, etCurrency, etPassword };
    Q_ENUM(TEditExType)

    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)

    explicit TMAEditEx(QWidget *parent = nullptr);

    TEditExType EditType() const { return m_editType; }
    void SetEditType(TEditExType type);
    void setEditType(TEditExType type) { SetEditType(type); }

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    using QLineEdit::setAlignment;
    void setAlignment(TAlignment alignment) { SetAlignment(alignment); }

    bool AutoTab() const { return m_autoTab; }
    void setAutoTab(bool on) { m_autoTab = on; }
    bool AutoUp() const { return m_autoUp; }
    void setAutoUp(bool on) { m_autoUp = on; }
    bool AutoDown() const { return m_autoDown; }
    void setAutoDown(bool on) { m_autoDown = on; }

    int Value() const { return m_value; }
    double ValueFloat() const { return m_valueFloat; }
    void SetValue(int value);
    void SetValueFloat(double value);

    // Sets the text and derives Value and ValueFloat from it. Returns false
    // (values unchanged) when a decimal or currency text does not convert.
    bool SetText(const QString &text);

    // Rebuilds a currency text: display form "I,FF" with the caret behind
    // the comma and the first decimal selected; edit form with the integer
    // part left-aligned and its first character selected.
    void TrimFloat(bool displayForm);

    // The currency input mask, in QLineEdit syntax.
    static const QString CurrencyMask;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool isFiltered() const;
    bool filterCharacter(QChar &ch);
    // Inserts the characters of a paste or a drop one by one, each through
    // the filter of typed characters.
    void insertFiltered(const QString &text);
    void enterField();
    void leaveField();
    void showValue();
    void writeText(const QString &text);
    bool takeValuesFromText();
    void clearValues();
    int selectionStartOrCursor() const;
    QString currentText() const;
    void writeCurrency(const QString &integerPart, const QString &decimals, bool displayForm);

    bool m_autoTab = false;
    bool m_autoUp = true;
    bool m_autoDown = true;
    int m_value = 0;
    double m_valueFloat = 0.0;
    TAlignment m_alignment = taLeftJustify;
    TEditExType m_editType = etString;
    QStyle *m_starStyle = nullptr;
    FieldEntry m_entry;
};
