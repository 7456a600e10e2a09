#pragma once

#include <QString>
#include <QUrl>
#include <QtPlugin>

class QWidget;

// What the browser widget asks of the web engine. The engine lives in a
// plugin loaded on the first navigation, so the program starts without it.
// The calls take the view that createView returned; any other widget is
// ignored.
class BrowserEngine {
public:
    virtual ~BrowserEngine() = default;

    virtual QWidget *createView(QWidget *parent) = 0;
    virtual void navigate(QWidget *view, const QUrl &url) = 0;
    virtual void back(QWidget *view) = 0;
    virtual void forward(QWidget *view) = 0;
    virtual void reload(QWidget *view) = 0;
    virtual QUrl url(const QWidget *view) const = 0;
    virtual QString title(const QWidget *view) const = 0;
};

#define BrowserEngine_iid "org.tavrel.BrowserEngine/1"
Q_DECLARE_INTERFACE(BrowserEngine, BrowserEngine_iid)
