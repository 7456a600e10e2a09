#include "DBEditEx.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QApplication>
#include <QDataWidgetMapper>
#include <QKeyEvent>

namespace {

// The mapper's section (a column, or a row for a vertical mapper) whose
// header is the name.
int sectionNamed(const QDataWidgetMapper *mapper, const QString &name) {
    const QAbstractItemModel *model = mapper->model();
    if (!model || name.isEmpty())
        return -1;
    const Qt::Orientation orientation = mapper->orientation();
    const QModelIndex root = mapper->rootIndex();
    const int count =
        orientation == Qt::Horizontal ? model->columnCount(root) : model->rowCount(root);
    for (int section = 0; section < count; ++section) {
        const QString header = model->headerData(section, orientation).toString();
        if (header.compare(name, Qt::CaseInsensitive) == 0)
            return section;
    }
    return -1;
}

QModelIndex currentIndexOf(const QDataWidgetMapper *mapper, int section) {
    const int current = mapper->currentIndex();
    if (mapper->orientation() == Qt::Horizontal)
        return mapper->model()->index(current, section, mapper->rootIndex());
    return mapper->model()->index(section, current, mapper->rootIndex());
}

bool isEnterKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TDBEditEx::TDBEditEx(QWidget *parent)
    : QLineEdit(parent), m_editColor(QApplication::palette().color(QPalette::ToolTipBase)),
      m_entry(
          this, [this] { enterField(); }, [this] { leaveField(); }) {}

QColor TDBEditEx::Color() const {
    return palette().color(QPalette::Base);
}

void TDBEditEx::SetColor(const QColor &color) {
    QPalette colours = palette();
    colours.setColor(QPalette::Base, color);
    setPalette(colours);
}

void TDBEditEx::SetDataSource(QDataWidgetMapper *mapper) {
    if (m_dataSource)
        m_dataSource->removeMapping(this);
    m_dataSource = mapper;
    bind();
}

void TDBEditEx::SetDataField(const QString &field) {
    m_dataField = field;
    bind();
}

void TDBEditEx::bind() {
    m_section = -1;
    if (!m_dataSource)
        return;
    m_dataSource->removeMapping(this);
    m_section = sectionNamed(m_dataSource, m_dataField);
    if (m_section < 0)
        return;
    m_dataSource->addMapping(this, m_section);
    // The mapper fills a newly mapped field only when its row changes.
    const QModelIndex index = currentIndexOf(m_dataSource, m_section);
    if (index.isValid())
        m_dataSource->itemDelegate()->setEditorData(this, index);
}

// Down and Up move the focus; Enter types a Tab, which moves it on (back
// with Shift) and, in a bound field, hands the text to the model first.
// The keys have no use in a single-line field.
void TDBEditEx::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    if (m_autoDown && key == Qt::Key_Down) {
        event->accept();
        postFocusMove(this, true);
        return;
    }
    if (m_autoUp && key == Qt::Key_Up) {
        event->accept();
        postFocusMove(this, false);
        return;
    }
    if (m_autoDown && isEnterKey(key)) {
        event->accept();
        const bool back = event->modifiers() & Qt::ShiftModifier;
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress,
                                                        back ? Qt::Key_Backtab : Qt::Key_Tab,
                                                        back ? Qt::ShiftModifier : Qt::NoModifier));
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TDBEditEx::keyReleaseEvent(QKeyEvent *event) {
    if (m_autoTab && postTabWhenFull(this)) {
        event->accept();
        return;
    }
    QLineEdit::keyReleaseEvent(event);
}

void TDBEditEx::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event);
    m_entry.focusIn(event);
}

void TDBEditEx::focusOutEvent(QFocusEvent *event) {
    m_entry.focusOut(event);
    QLineEdit::focusOutEvent(event);
}

void TDBEditEx::hideEvent(QHideEvent *event) {
    m_entry.hidden(event);
    QLineEdit::hideEvent(event);
}

// Runs again after the click that gave the focus; the colour the field had
// before it was entered is saved once.
void TDBEditEx::enterField() {
    if (!m_highlighted) {
        m_savedColor = Color();
        SetColor(m_editColor);
        m_highlighted = true;
    }
    deselect();
    setCursorPosition(0);
}

void TDBEditEx::leaveField() {
    SetColor(m_savedColor);
    m_highlighted = false;
}
