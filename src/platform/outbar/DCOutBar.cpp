#include "DCOutBar.h"

#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <qdrawutil.h>

namespace {

const int iconExtent = 32;
const char captionProperty[] = "tavrelGroupCaption";
const char captionHeightProperty[] = "tavrelGroupCaptionHeight";

// Paints the selected item as a sunken button instead of a highlight.
class SunkenSelectionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        QStyleOptionViewItem plain(option);
        const bool selected = option.state & QStyle::State_Selected;
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        QStyledItemDelegate::paint(painter, plain, index);
        if (selected)
            qDrawShadePanel(painter, option.rect.adjusted(1, 1, -1, -1), option.palette, true, 1);
    }
};

} // namespace

TDCOutBarVertListView::TDCOutBarVertListView(QWidget *parent) : QListWidget(parent) {
    setViewMode(QListView::IconMode);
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
    setItemDelegate(new SunkenSelectionDelegate(this));
}

void TDCOutBarVertListView::resizeEvent(QResizeEvent *event) {
    // One item per row, spanning the width, so icon and caption sit centred.
    const int width = viewport()->width() - 2 * spacing();
    setGridSize(QSize(qMax(width, iconExtent), iconExtent + 2 * fontMetrics().height() + 8));
    QListWidget::resizeEvent(event);
}

TDCOutBar::TDCOutBar(QWidget *parent) : QToolBox(parent) {}

int TDCOutBar::ActiveGroupIndex() const {
    return currentIndex();
}

void TDCOutBar::SetActiveGroupIndex(int index) {
    if (index == currentIndex() || index < 0 || index >= count() || !isItemEnabled(index))
        return;
    setCurrentIndex(index);
}

TDCOutBarVertListView *TDCOutBar::groupList(int index) const {
    QWidget *page = widget(index);
    return page ? page->findChild<TDCOutBarVertListView *>() : nullptr;
}

void TDCOutBar::itemInserted(int index) {
    QToolBox::itemInserted(index);
    // A page may get its list only after being added, so look once more later.
    QPointer<QWidget> page = widget(index);
    connectGroupList(page);
    QMetaObject::invokeMethod(
        this, [this, page] { connectGroupList(page); }, Qt::QueuedConnection);
}

void TDCOutBar::connectGroupList(QWidget *page) {
    auto *list = page ? page->findChild<TDCOutBarVertListView *>() : nullptr;
    if (!list)
        return;
    connect(list, &QListWidget::itemClicked, this, &TDCOutBar::emitButtonClick,
            Qt::UniqueConnection);
}

void TDCOutBar::emitButtonClick(QListWidgetItem *item) {
    auto *list = qobject_cast<TDCOutBarVertListView *>(sender());
    if (!list || !item || list != groupList(currentIndex()))
        return;
    Q_EMIT buttonClick(list->row(item), item->text());
}

TDCGroupBar::TDCGroupBar(QWidget *parent) : QStackedWidget(parent) {
    connect(this, &QStackedWidget::currentChanged, this, &TDCGroupBar::updateCaptionStrip);
}

int TDCGroupBar::ActiveGroupIndex() const {
    return currentIndex();
}

void TDCGroupBar::SetActiveGroupIndex(int index) {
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
    return QRect(inner.left(), inner.top(), inner.width(), groupCaptionHeight(currentIndex()));
}

void TDCGroupBar::updateCaptionStrip() {
    // The strip is the top margin of the page layout, painted by the bar itself.
    const int border = frameWidth();
    setContentsMargins(border, border + groupCaptionHeight(currentIndex()), border, border);
    update();
}

void TDCGroupBar::paintEvent(QPaintEvent *event) {
    QStackedWidget::paintEvent(event);
    const QRect strip = captionRect();
    if (strip.height() <= 0)
        return;
    QPainter painter(this);
    qDrawShadePanel(&painter, strip, palette(), false, 1, &palette().brush(QPalette::Button));
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(strip.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     groupCaption(currentIndex()));
}
