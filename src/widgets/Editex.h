#pragma once

#include <QColor>
#include <QWidget>

#include "MAEditEx.h"

// A framed field: a panel holding one borderless TMAEditEx, with a
// rectangular frame of chosen width and colour drawn around it. The panel
// forwards the field's main properties to the inner edit and centres it
// vertically whenever it is resized; nothing else of the inner edit (its
// values, ReadOnly, MaxLength, signals) is reachable through the panel.
class TEditEx : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool AutoTab READ AutoTab WRITE SetAutoTab)
    Q_PROPERTY(bool AutoUp READ AutoUp WRITE SetAutoUp)
    Q_PROPERTY(bool AutoDown READ AutoDown WRITE SetAutoDown)
    Q_PROPERTY(bool Frame READ Frame WRITE SetFrame)
    Q_PROPERTY(int FrameWidth READ FrameWidth WRITE SetFrameWidth)
    Q_PROPERTY(QString Text READ GetText WRITE SetText)
    Q_PROPERTY(QString EditMask READ EditMask WRITE SetEditMask)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QFont Font READ font WRITE SetFont)
    Q_PROPERTY(QColor FrameColor READ FrameColor WRITE SetFrameColor)
    Q_PROPERTY(TMAEditEx::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(TMAEditEx::TEditExType EditType READ EditType WRITE SetEditType)

public:
    // 50 by 20 pixels, a black frame one pixel wide, a white inner edit.
    explicit TEditEx(QWidget *parent = nullptr);

    bool AutoTab() const { return m_autoTab; }
    void SetAutoTab(bool on);
    bool AutoUp() const { return m_autoUp; }
    void SetAutoUp(bool on);
    bool AutoDown() const { return m_autoDown; }
    void SetAutoDown(bool on);

    // The widest frame, in pixels: wider ones leave no room for the field,
    // and the layout adds twice the width to the panel's measures.
    static constexpr int MaxFrameWidth = 100;

    bool Frame() const { return m_frame; }
    void SetFrame(bool on);
    int FrameWidth() const { return m_frameWidth; }
    // A width below 0 is taken as 0, one above MaxFrameWidth as
    // MaxFrameWidth.
    void SetFrameWidth(int width);
    QColor FrameColor() const { return m_frameColor; }
    // Repaints the outline only; the inner edit stays where it is.
    void SetFrameColor(const QColor &color);

    // The inner edit's background colour; the panel keeps its own.
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color);
    void SetFont(const QFont &font);

    TMAEditEx::TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TMAEditEx::TAlignment alignment);
    TMAEditEx::TEditExType EditType() const { return m_editType; }
    void SetEditType(TMAEditEx::TEditExType type);

    // Writes the inner edit's text as it is; its Value and ValueFloat stay.
    void SetText(const QString &text);
    // The inner edit's text, which the panel then keeps as its own.
    QString GetText();

    // The mask as last set here or read by GetEditMask; a mask the inner
    // edit took by itself (a currency type) shows only after GetEditMask.
    QString EditMask() const { return m_editMask; }
    void SetEditMask(const QString &mask);
    QString GetEditMask();

    // Lays the inner edit out in the middle of the panel's height, inside
    // the frame; a panel too low for frame and edit grows to fit them.
    void Resize();

Q_SIGNALS:
    // The panel's size changed; the inner edit is placed right after.
    void resized();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int innerHeight() const;

    bool m_autoTab = false;
    bool m_autoUp = true;
    bool m_autoDown = true;
    bool m_frame = true;
    int m_frameWidth = 1;
    QColor m_color = Qt::white;
    QColor m_frameColor = Qt::black;
    TMAEditEx::TAlignment m_alignment = TMAEditEx::taLeftJustify;
    QString m_text;
    QString m_editMask;
    TMAEditEx::TEditExType m_editType = TMAEditEx::etString;
    TMAEditEx *m_edit;
};
