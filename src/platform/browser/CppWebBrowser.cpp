#include "CppWebBrowser.h"

#include "BrowserEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <unistd.h>

// QtGui exports this for the web engine, which needs one context that all
// OpenGL users share; it is not in the public headers.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

QOpenGLContext *ownShareContext = nullptr;

void deleteShareContext() {
    qt_gl_set_global_share_context(nullptr);
    delete ownShareContext;
    ownShareContext = nullptr;
}

// Makes the shared context on first use, before the engine is loaded, rather
// than at start-up (Qt::AA_ShareOpenGLContexts before the application), which
// would load the OpenGL driver into every run of the program. Nothing else in
// the program uses OpenGL, so no earlier context misses the sharing.
void shareOpenGLContexts() {
    if (QOpenGLContext::globalShareContext())
        return;
    ownShareContext = new QOpenGLContext;
    ownShareContext->create();
    qt_gl_set_global_share_context(ownShareContext);
    qAddPostRoutine(deleteShareContext);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

const QLatin1String engineFile(TAVREL_BROWSER_ENGINE_FILE);

bool isInside(const QString &path, const QString &folder) {
    const QString base = QDir(folder).canonicalPath();
    return !base.isEmpty() && (path == base || path.startsWith(base + QLatin1Char('/')));
}

QStringList defaultEngineFolders() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    QStringList folders{programFolder};
    // A build-tree path is never searched by an installed program.
    if (isInside(programFolder, QStringLiteral(TAVREL_BUILD_DIR)))
        folders << QStringLiteral(TAVREL_BROWSER_ENGINE_DIR);
    return folders;
}

// The engine from the first folder that holds its plugin, or nullptr with the
// reason in error.
BrowserEngine *loadEngine(const QStringList &folders, QString *error) {
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(engineFile);
        if (!QFileInfo::exists(path))
            continue;
        QPluginLoader loader(path);
        QObject *root = loader.instance();
        if (!root) {
            *error = loader.errorString();
            return nullptr;
        }
        if (auto *engine = qobject_cast<BrowserEngine *>(root))
            return engine;
        *error = QStringLiteral("%1 is not the web engine plugin").arg(path);
        return nullptr;
    }
    *error = QStringLiteral("%1 was not found in %2")
                 .arg(engineFile, folders.join(QStringLiteral(", ")));
    return nullptr;
}

} // namespace

void prepareWebEngineSandbox() {
    // Chromium refuses to start its sandbox as root; everyone else keeps it.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

TCppWebBrowser::TCppWebBrowser(QWidget *parent)
    : QWidget(parent), m_engineFolders(defaultEngineFolders()) {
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
    if (QWidget *view = ensureView())
        m_engine->navigate(view, urlFromAddress(address));
}

void TCppWebBrowser::GoBack() {
    if (m_view)
        m_engine->back(m_view);
}

void TCppWebBrowser::GoForward() {
    if (m_view)
        m_engine->forward(m_view);
}

void TCppWebBrowser::Refresh() {
    if (m_view)
        m_engine->reload(m_view);
}

QUrl TCppWebBrowser::url() const {
    return m_view ? m_engine->url(m_view) : QUrl();
}

QString TCppWebBrowser::title() const {
    return m_view ? m_engine->title(m_view) : QString();
}

// Loads the engine once per browser; after a failure the reason stays shown.
QWidget *TCppWebBrowser::ensureView() {
    if (m_view || m_unavailable)
        return m_view;
    shareOpenGLContexts();
    QString error;
    m_engine = loadEngine(m_engineFolders, &error);
    if (!m_engine) {
        showUnavailable(error);
        return nullptr;
    }
    m_view = m_engine->createView(this);
    layout()->addWidget(m_view);
    return m_view;
}

void TCppWebBrowser::showUnavailable(const QString &reason) {
    m_unavailable = new QLabel(
        QStringLiteral("The web page cannot be shown: the web engine could not be loaded.\n%1")
            .arg(reason),
        this);
    m_unavailable->setObjectName(QStringLiteral("BrowserUnavailable"));
    m_unavailable->setAlignment(Qt::AlignCenter);
    m_unavailable->setWordWrap(true);
    layout()->addWidget(m_unavailable);
}
