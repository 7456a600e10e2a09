#include "CppWebBrowser.h"

#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <unistd.h>

void prepareWebEngineSandbox() {
    // Chromium refuses to start its sandbox as root; everyone else keeps it.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

TCppWebBrowser::TCppWebBrowser(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QUrl TCppWebBrowser::urlFromAddress(const QString &address) {
    const QString text = address.trimmed();
    if (text.isEmpty())
        return QUrl();
    static const QRegularExpression schemePrefix(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (schemePrefix.match(text).hasMatch())
        return QUrl(text);
    return QUrl(QStringLiteral("http://") + text);
}

void TCppWebBrowser::Navigate2(const QString &address) {
    ensureView()->setUrl(urlFromAddress(address));
}

void TCppWebBrowser::GoBack() {
    if (m_view)
        m_view->back();
}

void TCppWebBrowser::GoForward() {
    if (m_view)
        m_view->forward();
}

void TCppWebBrowser::Refresh() {
    if (m_view)
        m_view->reload();
}

QWebEngineView *TCppWebBrowser::ensureView() {
    if (m_view)
        return m_view;
    m_view = new QWebEngineView(this);
    layout()->addWidget(m_view);
    return m_view;
}
