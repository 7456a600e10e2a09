#pragma once

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

class QColor;
class QPainter;
class QTimer;
class TelnetSession;
namespace vt100 {
class Terminal;
}

// A VT100 terminal on its own telnet connection. The screen is an emulator
// core fed with what the connection delivers; keys, pastes and the program's
// own lines go out through Send/SendStr.
class TTnEmulVT : public QAbstractScrollArea {
    Q_OBJECT
    Q_PROPERTY(QString HostName READ HostName WRITE setHostName)
    Q_PROPERTY(int Port READ Port WRITE setPort)
    Q_PROPERTY(QString Location READ Location WRITE setLocation)
    Q_PROPERTY(int Rows READ Rows WRITE setRows)
    Q_PROPERTY(int Cols READ Cols WRITE setCols)
    Q_PROPERTY(int BackRows READ BackRows WRITE setBackRows)
    Q_PROPERTY(bool Xlat READ Xlat WRITE setXlat)

public:
    // Who a send comes from: everything but the automatic login's own
    // answers counts as the user's and is announced by sendingUserData().
    enum class SendOrigin { User, Internal };

    explicit TTnEmulVT(QWidget *parent = nullptr);
    ~TTnEmulVT() override;

    QString HostName() const { return m_hostName; }
    void setHostName(const QString &hostName) { m_hostName = hostName; }
    int Port() const { return m_port; }
    void setPort(int port) { m_port = port; }
    QString Location() const { return m_location; }
    void setLocation(const QString &location) { m_location = location; }
    int Rows() const { return m_rows; }
    void setRows(int rows);
    int Cols() const { return m_cols; }
    void setCols(int cols);
    int BackRows() const { return m_backRows; }
    void setBackRows(int backRows);
    // True: the text is UTF-8 both ways; false: Latin-1.
    bool Xlat() const { return m_xlat; }
    void setXlat(bool xlat);

    static constexpr int LineHeight = 15;
    static constexpr int CharWidth = 8;

    // Clears the screen, shows "Connecting to '<host>'" and starts the
    // connection; sessionConnected reports the end of the attempt.
    void Connect();
    // Closes the connection; sessionClosed follows when it was open.
    void Disconnect();
    bool IsConnected() const;

    // Send the bytes as they are; no line end is added (on the wire IAC is
    // doubled and a bare CR goes as CR NUL, as telnet wants). They throw
    // std::runtime_error while the connection is down; nothing is sent then.
    void Send(const char *buf, int len, SendOrigin origin = SendOrigin::User);
    void SendStr(const QByteArray &text, SendOrigin origin = SendOrigin::User);
    // The text's bytes in the terminal's character set (see Xlat).
    void SendStr(const QString &text, SendOrigin origin = SendOrigin::User);

    // Copies the selection (rows joined by CR LF) into buf: at most size - 1
    // bytes, zero-terminated. Returns the number of bytes, 0 without a
    // selection.
    int GetSelTextBuf(char *buf, int size) const;
    // The selection as text, rows joined by CR LF.
    QString selectedText() const;
    // The visible screen as text, one string per row without trailing blanks.
    QStringList screenLines() const;
    // Selects from (fromRow, fromCol) up to, not including, (toRow, toCol)
    // of the visible screen, as a mouse drag would.
    void selectCells(int fromRow, int fromCol, int toRow, int toCol);

    QSize sizeHint() const override;

Q_SIGNALS:
    // The end of a connection attempt: 0 on success, else the socket error.
    // After a failure sessionClosed follows at once.
    void sessionConnected(int error);
    void sessionClosed();
    // A received chunk, negotiation bytes removed, before the screen shows it.
    void dataAvailable(const char *buffer, int len);
    // Emitted before every send whose origin is User (typed keys, pastes,
    // script lines).
    void sendingUserData();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // A selection end: a line number that stays with the text while it
    // scrolls, and a column boundary.
    struct SelPoint {
        qint64 line = 0;
        int col = 0;
        bool operator==(const SelPoint &other) const {
            return line == other.line && col == other.col;
        }
        bool operator!=(const SelPoint &other) const { return !(*this == other); }
    };

    void onConnected();
    void onConnectFailed(const QString &error, int code);
    void onClosed();
    void onData(const QByteArray &data);
    void showStatusLine(const QString &text);
    // Sends from inside an event handler, where no exception may escape.
    void sendQuietly(const QByteArray &bytes);
    void rebuildScreen();
    void updateScrollBar();
    int firstVisibleLine() const;
    qint64 absoluteLine(int line) const;
    SelPoint cellAt(const QPoint &pos) const;
    bool hasSelection() const;
    // The selection's ends in reading order.
    std::pair<SelPoint, SelPoint> orderedSelection() const;
    bool isSelected(qint64 line, int col) const;
    QByteArray keyBytes(QKeyEvent *event) const;
    // Paints one row of the view; returns whether it holds blinking text.
    bool paintRow(QPainter &painter, int row, int line, int cursorCol, const QColor &base);
    void updateBlinkTimer(bool blinking);
    QByteArray encode(const QString &text) const;

    QString m_hostName;
    int m_port = 23;
    QString m_location = QStringLiteral("TNCNX");
    int m_rows = 25;
    int m_cols = 80;
    int m_backRows = 100;
    bool m_xlat = true;

    std::unique_ptr<TelnetSession> m_session;
    std::unique_ptr<vt100::Terminal> m_terminal;
    // Blinking text is hidden every other phase, and the timer runs only
    // while such text is in view.
    QTimer *m_blinkTimer;
    bool m_blinkHidden = false;
    bool m_selecting = false;
    SelPoint m_selStart;
    SelPoint m_selEnd;
};
