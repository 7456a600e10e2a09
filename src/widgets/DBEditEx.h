#pragma once

#include <QColor>
#include <QDataWidgetMapper>
#include <QLineEdit>
#include <QPointer>

#include "FieldFocus.h"

// The data-aware edit field: shows and edits one field of the current record
// of a model, bound through a QDataWidgetMapper (its DataSource) to the
// section that DataField names. It has the focus keys of the edit fields
// (Down and Enter: next control, Up: previous) and a highlight colour while
// it holds the focus; typed characters are not filtered.
class TDBEditEx : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool AutoTab READ AutoTab WRITE setAutoTab)
    Q_PROPERTY(bool AutoUp READ AutoUp WRITE setAutoUp)
    Q_PROPERTY(bool AutoDown READ AutoDown WRITE setAutoDown)
    Q_PROPERTY(QColor EditColor READ EditColor WRITE setEditColor)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)

public:
    explicit TDBEditEx(QWidget *parent = nullptr);

    bool AutoTab() const { return m_autoTab; }
    void setAutoTab(bool on) { m_autoTab = on; }
    bool AutoUp() const { return m_autoUp; }
    void setAutoUp(bool on) { m_autoUp = on; }
    bool AutoDown() const { return m_autoDown; }
    void setAutoDown(bool on) { m_autoDown = on; }

    // The background while the field has the focus; at first the system's
    // tooltip background.
    QColor EditColor() const { return m_editColor; }
    void setEditColor(const QColor &color) { m_editColor = color; }
    // The field's background colour.
    QColor Color() const;
    void SetColor(const QColor &color);

    // The mapper whose model and current row the field shows; its model must
    // be set before the field is bound. The mapper's submit policy decides
    // when an edit goes back to the model (by default when the field is left).
    QDataWidgetMapper *DataSource() const { return m_dataSource; }
    void SetDataSource(QDataWidgetMapper *mapper);
    // The header text of the field's section (a column; a row for a vertical
    // mapper), compared without regard to case. A name the model does not
    // hold leaves the field unbound.
    QString DataField() const { return m_dataField; }
    void SetDataField(const QString &field);
    // The section the field is bound to, -1 when it is not bound.
    int boundSection() const { return m_section; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void bind();
    void enterField();
    void leaveField();

    bool m_autoTab = false;
    bool m_autoUp = true;
    bool m_autoDown = true;
    QColor m_editColor;
    QColor m_savedColor;
    bool m_highlighted = false;
    QPointer<QDataWidgetMapper> m_dataSource;
    QString m_dataField;
    int m_section = -1;
    FieldEntry m_entry;
};
