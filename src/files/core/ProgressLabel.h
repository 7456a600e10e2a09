#pragma once

// When the progress label needs a new text. Reports come for every data block,
// far more often than a screen shows a change, and setting a label's text
// costs more than sending a block. A new text is due when the shown digits
// change, at most once per screen refresh, and always for the last report or
// when the label no longer shows the previous text.

#include <QElapsedTimer>
#include <QString>

class ProgressLabelUpdates {
public:
    explicit ProgressLabelUpdates(qint64 refreshMs = 16) : m_refreshMs(refreshMs) {}

    // True when the label showing shownText should now show text.
    bool due(const QString &shownText, const QString &fileName, quint64 done, quint64 total,
             QString &text);
    // True when a bar showing shown should move to next: in the steps of
    // barStepDue, and, but for its ends, at most once per screen refresh.
    // Each move repaints, and a repaint holds up the transfer far longer
    // than a block takes.
    bool barDue(int shown, int next, int maximum);

private:
    QString m_fileName;
    quint64 m_steps = ~0ULL;
    quint64 m_total = ~0ULL;
    QString m_text;
    QElapsedTimer m_lastSet;
    QElapsedTimer m_barSet;
    qint64 m_refreshMs;
};

// What the label says when a request has ended.
QString requestEndText(bool succeeded);
