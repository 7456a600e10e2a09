#pragma once

#include <QUrl>
#include <QWidget>

class QWebEngineView;

// Lets the embedded browser start when the program runs as root, where the
// Chromium sandbox refuses to; call before the QApplication is created.
void prepareWebEngineSandbox();

// Embedded web browser; the engine is created on the first navigation so that
// the program starts without it.
class TCppWebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit TCppWebBrowser(QWidget *parent = nullptr);

    // An address without a scheme is opened over http.
    void Navigate2(const QString &address);
    void GoBack();
    void GoForward();
    void Refresh();

    // The engine view, or nullptr before the first navigation.
    QWebEngineView *view() const { return m_view; }
    static QUrl urlFromAddress(const QString &address);

private:
    QWebEngineView *ensureView();

    QWebEngineView *m_view = nullptr;
};
