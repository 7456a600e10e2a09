// The web engine behind the browser widget, built as a plugin so that only
// opening the web page loads it.

#include "BrowserEngine.h"

#include <QObject>
#include <QWebEngineView>

// Implements the engine interface on QWebEngineView. Q_INTERFACES is what lets the loader's
// qobject_cast find BrowserEngine on the plugin's root object. The plugin keeps no list of its
// views: each call recovers the page from the widget it is given.
class WebEnginePlugin : public QObject, public BrowserEngine {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID BrowserEngine_iid)
    Q_INTERFACES(BrowserEngine)

public:
    // The parent owns the view through Qt's object tree; the plugin does not delete it.
    QWidget *createView(QWidget *parent) override { return new QWebEngineView(parent); }

    void navigate(QWidget *view, const QUrl &url) override {
        if (QWebEngineView *page = asPage(view))
            page->setUrl(url);
    }

    void back(QWidget *view) override {
        if (QWebEngineView *page = asPage(view))
            page->back();
    }

    void forward(QWidget *view) override {
        if (QWebEngineView *page = asPage(view))
            page->forward();
    }

    void reload(QWidget *view) override {
        if (QWebEngineView *page = asPage(view))
            page->reload();
    }

    // Without a page of this engine the answer is an empty URL, as title() answers with an empty
    // string.
    QUrl url(const QWidget *view) const override {
        const QWebEngineView *page = asPage(view);
        return page ? page->url() : QUrl();
    }

    QString title(const QWidget *view) const override {
        const QWebEngineView *page = asPage(view);
        return page ? page->title() : QString();
    }

private:
    // qobject_cast gives nullptr for a null pointer and for a widget of another class, which the
    // callers test before use.
    static QWebEngineView *asPage(QWidget *view) { return qobject_cast<QWebEngineView *>(view); }
    static const QWebEngineView *asPage(const QWidget *view) {
        return qobject_cast<const QWebEngineView *>(view);
    }
};

#include "WebEnginePlugin.moc"
