#pragma once

#include <QStringList>
#include <QUrl>
#include <QWidget>

class BrowserEngine;
class QLabel;

// Lets the embedded browser start when the program runs as root, where the
// Chromium sandbox refuses to; call before the QApplication is created.
void prepareWebEngineSandbox();

// Embedded web browser. The web engine is loaded from its plugin on the first
// navigation, so the program starts without it; when the plugin cannot be
// loaded the widget says why in place of the page.
class TCppWebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit TCppWebBrowser(QWidget *parent = nullptr);

    // An address without a scheme is opened over http.
    void Navigate2(const QString &address);
    void GoBack();
    void GoForward();
    void Refresh();

    // The engine's view, or nullptr before the first navigation or without the engine.
    QWidget *view() const { return m_view; }
    QUrl url() const;
    QString title() const;

    static QUrl urlFromAddress(const QString &address);

    // The engine's plugin is looked for in the program's folder and, for a
    // program run from the build tree, where the build puts it; tests look
    // elsewhere.
    void setEngineFolders(const QStringList &folders) { m_engineFolders = folders; }

private:
    QWidget *ensureView();
    void showUnavailable(const QString &reason);

    QStringList m_engineFolders;
    BrowserEngine *m_engine = nullptr;
    QWidget *m_view = nullptr;
    QLabel *m_unavailable = nullptr;
};
