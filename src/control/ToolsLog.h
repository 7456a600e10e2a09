#pragma once

// What the flash update and the DreamFlash installation share: their lines
// in the Tools log, and the trip of the FTP client to the box's folders and
// back.

#include <QString>

class QPlainTextEdit;
class TFtpClient;

// Lines of the Tools log, kept by number so that a line can be completed
// after other writers have added theirs.
class ToolsLog {
public:
    explicit ToolsLog(QPlainTextEdit *memo) : m_memo(memo) {}

    // Adds a line; returns its number.
    int add(const QString &line);
    void replace(int number, const QString &line);
    void extend(int number, const QString &text);

    // Ends a run.
    void addRule();

private:
    QPlainTextEdit *m_memo;
};

// Remembers the FTP client's folder, changes to others and goes back.
class BoxFolderTrip {
public:
    explicit BoxFolderTrip(TFtpClient &ftp);

    // False when the box refused the folder; the client then stays where it was.
    bool changeTo(const QString &folder);
    // To the folder the trip started in.
    void goBack();

private:
    TFtpClient &m_ftp;
    QString m_start;
    bool m_startKnown = false;
};
