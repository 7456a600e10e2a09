/*
 * Walks the component texts of a form's table when the language changes and writes them into the
 * matching objects. apply splits each identifier into object name and property and finds the
 * object; applyEntry then chooses by property, and the caption and column helpers choose further
 * by the object's class. The helpers read the current text before they set a new one. No state is
 * kept between runs, so apply can be called again at any time while the form exists.
 */
#include "SiLangApplier.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBox>
#include <QTreeWidget>

#include "SiLang.h"

namespace {

// Sets a text through its getter and setter when it differs.
template <typename Object, typename Getter, typename Setter>
void setIfDiffers(Object *object, Getter get, Setter set, const QString &text) {
    // Getter and setter are member function pointers, so this one helper serves text, title and
    // windowTitle alike.
    if ((object->*get)() != text)
        (object->*set)(text);
}

void setPropertyIfDiffers(QObject *object, const char *name, const QString &text) {
    const QVariant current = object->property(name);
    // An invalid value means the object has no such property. Setting it anyway would create a
    // dynamic property that nothing displays.
    if (current.isValid() && current.toString() != text)
        object->setProperty(name, text);
}

// The tab widget or tool box that holds page as one of its pages.
bool setPageText(QWidget *page, const QString &text) {
    // Qt places its own widgets between a page and its tab widget or tool box, so the search
    // climbs through the ancestors instead of testing the parent alone. indexOf gives -1 for a
    // container that holds the widget deeper inside one of its pages, and the climb goes on.
    for (QWidget *up = page->parentWidget(); up; up = up->parentWidget()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(up)) {
            const int index = tabs->indexOf(page);
            if (index >= 0) {
                if (tabs->tabText(index) != text)
                    tabs->setTabText(index, text);
                // True means the page was found, even if its text already matched; setCaption must
                // not go on to the "caption" property then.
                return true;
            }
        }
        if (auto *toolBox = qobject_cast<QToolBox *>(up)) {
            const int index = toolBox->indexOf(page);
            if (index >= 0) {
                if (toolBox->itemText(index) != text)
                    toolBox->setItemText(index, text);
                return true;
            }
        }
    }
    return false;
}

// The order decides. The form comes first, so its caption is the window title whatever its class.
// Page titles come after the known classes, so a label used as a tab page gets its own text
// changed, not the tab's. A TDCBorderedPanel that is no page ends at its "caption" property.
void setCaption(QObject *object, bool isForm, const QString &text) {
    auto *widget = qobject_cast<QWidget *>(object);
    if (isForm && widget)
        return setIfDiffers(widget, &QWidget::windowTitle, &QWidget::setWindowTitle, text);
    if (auto *button = qobject_cast<QAbstractButton *>(object))
        return setIfDiffers(button, &QAbstractButton::text, &QAbstractButton::setText, text);
    if (auto *label = qobject_cast<QLabel *>(object))
        return setIfDiffers(label, &QLabel::text, &QLabel::setText, text);
    if (auto *group = qobject_cast<QGroupBox *>(object))
        return setIfDiffers(group, &QGroupBox::title, &QGroupBox::setTitle, text);
    if (auto *action = qobject_cast<QAction *>(object))
        return setIfDiffers(action, &QAction::text, &QAction::setText, text);
    if (auto *menu = qobject_cast<QMenu *>(object))
        return setIfDiffers(menu, &QMenu::title, &QMenu::setTitle, text);
    if (widget && setPageText(widget, text))
        return;
    setPropertyIfDiffers(object, "caption", text);
}

void setColumnText(QObject *object, int column, const QString &text) {
    // Tree and table widgets are item views too, so they must be handled before the general case
    // below.
    if (auto *tree = qobject_cast<QTreeWidget *>(object)) {
        QTreeWidgetItem *header = tree->headerItem();
        // The bound keeps a table row from adding columns to the tree, which setting a text past
        // the last one would do.
        if (column < tree->columnCount() && header->text(column) != text)
            header->setText(column, text);
        return;
    }
    if (auto *table = qobject_cast<QTableWidget *>(object)) {
        if (column >= table->columnCount())
            return;
        QTableWidgetItem *header = table->horizontalHeaderItem(column);
        // A column without a header item shows just its number. The table takes ownership of the
        // new item.
        if (!header)
            table->setHorizontalHeaderItem(column, new QTableWidgetItem(text));
        else if (header->text() != text)
            header->setText(text);
        return;
    }
    auto *view = qobject_cast<QAbstractItemView *>(object);
    QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model || column >= model->columnCount())
        return;
    // The text goes into the model, so other views on the same model show it too. A model that
    // does not support setHeaderData keeps its old header.
    if (model->headerData(column, Qt::Horizontal).toString() != text)
        model->setHeaderData(column, Qt::Horizontal, text);
}

void applyEntry(QObject *object, bool isForm, const QString &property, const QString &text) {
    if (property == QLatin1String("caption"))
        return setCaption(object, isForm, text);
    if (property == QLatin1String("hint"))
        return setPropertyIfDiffers(object, "toolTip", text);
    if (property == QLatin1String("filter"))
        return setPropertyIfDiffers(object, "filter", text);
    if (property.startsWith(QLatin1String("column"))) {
        bool ok = false;
        // "column2" leaves "2", the third column. "columns" fails to parse and "column-1" fails
        // the range test, so both are ignored.
        const int column = property.mid(6).toInt(&ok, 10);
        if (ok && column >= 0)
            setColumnText(object, column, text);
    }
}

} // namespace

// Being a child of lang, the applier cannot outlive m_lang. The form is not owned and must exist
// whenever apply runs. Nothing is applied here; the first texts come with the next switch or a
// direct call.
TsiLangApplier::TsiLangApplier(TsiLang *lang, QWidget *form)
    : QObject(lang), m_lang(lang), m_form(form) {
    connect(lang, &TsiLang::languageChanged, this, &TsiLangApplier::apply);
}

void TsiLangApplier::apply() {
    const int language = m_lang->activeLanguage();
    for (const TsiLangEntry &entry : m_lang->props()) {
        const QString &text = entry.text(language);
        if (text.isEmpty())
            continue;
        // TsiLang rejects component rows without a dot, so one is found here. In "BtnOpen.caption"
        // it is at 7: left(7) gives the object and mid(8) the property.
        const int dot = entry.identifier.indexOf(QLatin1Char('.'));
        const QString objectName = entry.identifier.left(dot);
        const QString property = entry.identifier.mid(dot + 1);
        // findChild searches descendants only, so the form's own names need this separate test.
        const bool isForm = objectName == m_form->objectName() || objectName == m_lang->formName();
        QObject *object = isForm ? m_form : m_form->findChild<QObject *>(objectName);
        if (object)
            applyEntry(object, isForm, property, text);
    }
}
