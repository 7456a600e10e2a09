#pragma once

#include <QListWidget>
#include <QStackedWidget>
#include <QToolBox>

// Large-icon vertical item list of one navigation group: icon above caption,
// centred, one selected item drawn sunk.
class TDCOutBarVertListView : public QListWidget {
    Q_OBJECT
public:
    explicit TDCOutBarVertListView(QWidget *parent = nullptr);
};

// Navigation bar: each page is a group holding one TDCOutBarVertListView.
// Opening another group emits currentChanged, the bar's change event.
class TDCOutBar : public QToolBox {
    Q_OBJECT
public:
    explicit TDCOutBar(QWidget *parent = nullptr);

    int ActiveGroupIndex() const;
    void SetActiveGroupIndex(int index);

    // The item list of a group, or nullptr when the page holds none.
    TDCOutBarVertListView *groupList(int index) const;

Q_SIGNALS:
    // The user clicked an item of the open group's list.
    void buttonClick(int itemIndex, const QString &itemCaption);

protected:
    void itemInserted(int index) override;

private:
    void connectGroupList(QWidget *page);
    void emitButtonClick(QListWidgetItem *item);
};

// Content area: one page per group, each with an optional caption strip above it.
class TDCGroupBar : public QStackedWidget {
    Q_OBJECT
public:
    explicit TDCGroupBar(QWidget *parent = nullptr);

    int ActiveGroupIndex() const;
    void SetActiveGroupIndex(int index);
    int groupCount() const;

    QString groupCaption(int index) const;
    void SetGroupCaption(int index, const QString &caption);
    int groupCaptionHeight(int index) const;
    void SetGroupCaptionHeight(int index, int height);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect captionRect() const;
    void updateCaptionStrip();
};
