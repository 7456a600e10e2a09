/*
 * Limits how often the progress label and bar are repainted. Label and bar have separate timers,
 * so a move of one does not delay the other.
 */
#include "ProgressLabel.h"

#include "SizeDisplay.h"

bool ProgressLabelUpdates::due(const QString &shownText, const QString &fileName, quint64 done,
                               quint64 total, QString &text) {
    const bool labelUnchanged = shownText == m_text;
    const quint64 steps = SizeFormatter::progressShownSteps(done, total);
    // Nothing visible would change. A label text altered elsewhere gets past both tests.
    if (labelUnchanged && steps == m_steps && total == m_total && fileName == m_fileName)
        return false;
    const bool recent = m_lastSet.isValid() && m_lastSet.elapsed() < m_refreshMs;
    // With done at total the wait is skipped, so the final figures appear; a total of 0 skips it
    // too.
    if (labelUnchanged && recent && done < total && fileName == m_fileName)
        return false;
    m_fileName = fileName;
    m_steps = steps;
    m_total = total;
    m_text = progressText(fileName, done, total);
    m_lastSet.start();
    text = m_text;
    return true;
}

bool ProgressLabelUpdates::barDue(int shown, int next, int maximum) {
    if (!barStepDue(shown, next, maximum))
        return false;
    // Ends skip only the waiting time; barStepDue must still agree.
    const bool atEnd = next <= 0 || next >= maximum;
    if (!atEnd && m_barSet.isValid() && m_barSet.elapsed() < m_refreshMs)
        return false;
    m_barSet.start();
    return true;
}

QString requestEndText(bool succeeded) {
    return succeeded ? QStringLiteral("Transfer done.") : QStringLiteral("Transfer failed.");
}
