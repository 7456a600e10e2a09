/*
 * Provides a navigation bar whose pages hold icon lists, and a stack of content pages with caption
 * strips. A click in the open group's list leaves TDCOutBar as buttonClick with the row and text
 * of the item. TDCGroupBar stores caption and strip height as dynamic properties on the page
 * itself, so they stay with the page when indexes shift. Whenever the current page or one of these
 * values changes, it recomputes its margins and repaints. Neither bar refers to the other.
 */
#include "DCOutBar.h"

#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <qdrawutil.h>

namespace {

const int iconExtent = 32;
const char captionProperty[] = "tavrelGroupCaption";
const char captionHeightProperty[] = "tavrelGroupCaptionHeight";

// Lays each item out as a button as wide as the list, icon above the centred
// caption, and paints the selected one sunk instead of highlighted.
class ButtonItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        // The extra 8 pixels of height are the padding that paint takes off again, 4 at the top
        // and 4 at the bottom.
        QSize size = QStyledItemDelegate::sizeHint(option, index) + QSize(0, 2 * itemPadding);
        // With a viewport 120 wide and a spacing of 4 an item gets at least 112, so it fills the
        // row; a wider caption keeps its own width.
        if (auto *list = qobject_cast<const QListView *>(option.widget))
            size.setWidth(qMax(size.width(), list->viewport()->width() - 2 * list->spacing()));
        return size;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        QStyleOptionViewItem plain(option);
        const bool selected = option.state & QStyle::State_Selected;
        // The selection is remembered first and then removed from the copy, so the base class
        // draws neither highlight nor focus frame.
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        plain.rect.adjust(0, itemPadding, 0, -itemPadding);
        QStyledItemDelegate::paint(painter, plain, index);
        // Drawn last and on the unpadded rectangle, so the sunk edge lies over the item and
        // encloses its padding.
        if (selected)
            qDrawShadePanel(painter, option.rect.adjusted(1, 1, -1, -1), option.palette, true, 1);
    }

protected:
    // The base class calls this for measuring and for painting, so both use the same
    // icon-above-text layout.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->decorationAlignment = Qt::AlignHCenter;
        option->displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
    }

private:
    static const int itemPadding = 4;
};

} // namespace

TDCOutBarVertListView::TDCOutBarVertListView(QWidget *parent) : QListWidget(parent) {
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setIconSize(QSize(iconExtent, iconExtent));
    setSpacing(4);
    // The view does not take ownership of a delegate; the parent given here deletes it.
    setItemDelegate(new ButtonItemDelegate(this));
}

TDCOutBar::TDCOutBar(QWidget *parent) : QToolBox(parent) {}

int TDCOutBar::ActiveGroupIndex() const {
    return currentIndex();
}

void TDCOutBar::SetActiveGroupIndex(int index) {
    // Setting the current index again, an index out of range or a disabled group changes nothing
    // and emits nothing.
    if (index == currentIndex() || index < 0 || index >= count() || !isItemEnabled(index))
        return;
    setCurrentIndex(index);
}

TDCOutBarVertListView *TDCOutBar::groupList(int index) const {
    QWidget *page = widget(index);
    // Finds a list at any depth inside the page, so it may sit in a layout or a nested widget.
    return page ? page->findChild<TDCOutBarVertListView *>() : nullptr;
}

void TDCOutBar::itemInserted(int index) {
    QToolBox::itemInserted(index);
    // A page may get its list only after being added, so look once more later.
    QPointer<QWidget> page = widget(index);
    connectGroupList(page);
    // Runs when control is back in the event loop, after the caller has had time to fill the page.
    // The QPointer turns null if the page is deleted before that, and connectGroupList then
    // returns.
    QMetaObject::invokeMethod(
        this, [this, page] { connectGroupList(page); }, Qt::QueuedConnection);
}

void TDCOutBar::connectGroupList(QWidget *page) {
    auto *list = page ? page->findChild<TDCOutBarVertListView *>() : nullptr;
    if (!list)
        return;
    // Both looks may find the same list. Without UniqueConnection it would be connected twice and
    // one click would emit buttonClick twice. The flag needs a member function as slot; it does
    // not work with a lambda.
    connect(list, &QListWidget::itemClicked, this, &TDCOutBar::emitButtonClick,
            Qt::UniqueConnection);
}

void TDCOutBar::emitButtonClick(QListWidgetItem *item) {
    // sender() is the list that was clicked, and null if this is called directly. Comparing it
    // with the open group's list drops signals from other pages.
    auto *list = qobject_cast<TDCOutBarVertListView *>(sender());
    if (!list || !item || list != groupList(currentIndex()))
        return;
    Q_EMIT buttonClick(list->row(item), item->text());
}

TDCGroupBar::TDCGroupBar(QWidget *parent) : QStackedWidget(parent) {
    // The top margin depends on the current page's strip height, so it has to follow each page
    // change.
    connect(this, &QStackedWidget::currentChanged, this, &TDCGroupBar::updateCaptionStrip);
}

int TDCGroupBar::ActiveGroupIndex() const {
    return currentIndex();
}

void TDCGroupBar::SetActiveGroupIndex(int index) {
    // The range tests come before widget(index), which would be null for an index outside them.
    if (index == currentIndex() || index < 0 || index >= count() || !widget(index)->isEnabled())
        return;
    setCurrentIndex(index);
}

int TDCGroupBar::groupCount() const {
    return count();
}

QString TDCGroupBar::groupCaption(int index) const {
    QWidget *page = widget(index);
    return page ? page->property(captionProperty).toString() : QString();
}

void TDCGroupBar::SetGroupCaption(int index, const QString &caption) {
    QWidget *page = widget(index);
    if (!page)
        return;
    page->setProperty(captionProperty, caption);
    updateCaptionStrip();
}

int TDCGroupBar::groupCaptionHeight(int index) const {
    QWidget *page = widget(index);
    // A page whose height was not set yields an invalid value, which toInt turns into 0: no strip.
    return page ? page->property(captionHeightProperty).toInt() : 0;
}

void TDCGroupBar::SetGroupCaptionHeight(int index, int height) {
    QWidget *page = widget(index);
    if (!page)
        return;
    page->setProperty(captionHeightProperty, qMax(0, height));
    updateCaptionStrip();
}

QRect TDCGroupBar::captionRect() const {
    const QRect inner = frameRect().adjusted(frameWidth(), frameWidth(), -frameWidth(), 0);
    // The height is that of the current page, and 0 without a page, which paintEvent takes as
    // nothing to draw.
    return QRect(inner.left(), inner.top(), inner.width(), groupCaptionHeight(currentIndex()));
}

void TDCGroupBar::updateCaptionStrip() {
    // The strip is the top margin of the page layout, painted by the bar itself.
    const int border = frameWidth();
    // With a border of 1 and a strip height of 24 the top margin is 25 and the others are 1. A
    // page without a strip gets the plain border back.
    setContentsMargins(border, border + groupCaptionHeight(currentIndex()), border, border);
    update();
}

void TDCGroupBar::paintEvent(QPaintEvent *event) {
    QStackedWidget::paintEvent(event);
    const QRect strip = captionRect();
    if (strip.height() <= 0)
        return;
    QPainter painter(this);
    // The false asks for a raised panel, and the brush fills it before the caption is drawn on
    // top.
    qDrawShadePanel(&painter, strip, palette(), false, 1, &palette().brush(QPalette::Button));
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(strip.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     groupCaption(currentIndex()));
}
