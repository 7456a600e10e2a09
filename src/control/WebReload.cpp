/*
 * Sends reload requests to the box and logs their course in the Tools memo. The click handlers
 * write what is asked and a closing line; HTTP1Success and HTTP1Failure write the outcome and set
 * HttpOk, which decides whether a follow-up request is sent.
 */
#include "WebReload.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Application.h"
#include "MessageBoxes.h"
#include "WebRequests.h"

namespace {

const QString closingLine(108, QLatin1Char('-'));

} // namespace

WebReload::WebReload(TMainState &state, TNMHTTP &HTTP1, const WebReloadView &view)
    : m_state(state), m_HTTP1(HTTP1), m_view(view) {
    connect(m_view.BitBtn1, &QPushButton::clicked, this,
            [this] { TApplication::runGuarded([this] { ReloadSet1Click(m_view.BitBtn1); }); });
    connect(m_view.BitBtn2, &QPushButton::clicked, this,
            [this] { TApplication::runGuarded([this] { ReloadSet2Click(m_view.BitBtn2); }); });
}

void WebReload::ReloadSet1Click(QObject *) {
    const WaitCursor hourglass;
    // Read once, so both requests go to the same box even if the field is edited meanwhile.
    const QString box = m_view.CfgDreamIP->text();
    m_view.ToolsMemo->appendPlainText(QStringLiteral("Send reload settings..."));
    m_HTTP1.Get(webRequestUrl(box, WebRequest::ReloadSettings));
    // HttpOk is set by the reply handlers, so this check relies on one of them having run before
    // Get returns. After a failure the bouquets are not requested, but the closing line still
    // follows.
    if (m_state.HttpOk) {
        m_view.ToolsMemo->appendPlainText(QStringLiteral("Send reload user bouquets..."));
        m_HTTP1.Get(webRequestUrl(box, WebRequest::ReloadUserBouquets));
    }
    m_view.ToolsMemo->appendPlainText(closingLine);
}

void WebReload::ReloadSet2Click(QObject *) {
    const WaitCursor hourglass;
    m_view.ToolsMemo->appendPlainText(QStringLiteral("Send reload recordings..."));
    m_HTTP1.Get(webRequestUrl(m_view.CfgDreamIP->text(), WebRequest::ReloadRecordings));
    m_view.ToolsMemo->appendPlainText(closingLine);
}

void WebReload::HTTP1Success(THttpCommand) {
    m_state.HttpOk = true;
    m_view.ToolsMemo->appendPlainText(m_HTTP1.Body);
    m_view.ToolsMemo->appendPlainText(QStringLiteral("Success."));
}

// Clearing the flag matters as much as setting it: a true value left from an earlier request would
// let ReloadSet1Click carry on.
void WebReload::HTTP1Failure(THttpCommand) {
    m_state.HttpOk = false;
    m_view.ToolsMemo->appendPlainText(QStringLiteral("Error!"));
}
