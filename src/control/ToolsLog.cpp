#include "ToolsLog.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "FtpClient.h"

namespace {

// Every run ends with a rule of 73 hyphens.
constexpr int ruleLength = 73;

QTextCursor lineText(QPlainTextEdit *memo, int number) {
    // Selects the block's text without its line end, so inserting over it keeps the numbers of
    // later lines.
    QTextCursor cursor(memo->document()->findBlockByNumber(number));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    return cursor;
}

} // namespace

int ToolsLog::add(const QString &line) {
    m_memo->appendPlainText(line);
    // Blocks count from 0, so the first line in an empty memo gets number 0.
    return m_memo->document()->blockCount() - 1;
}

void ToolsLog::replace(int number, const QString &line) {
    lineText(m_memo, number).insertText(line);
}

void ToolsLog::extend(int number, const QString &text) {
    QTextCursor cursor(m_memo->document()->findBlockByNumber(number));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(text);
}

void ToolsLog::addRule() {
    add(QString(ruleLength, QLatin1Char('-')));
}

BoxFolderTrip::BoxFolderTrip(TFtpClient &ftp) : m_ftp(ftp) {
    m_startKnown = m_ftp.Pwd();
    m_start = m_ftp.ReplyDirectory;
}

bool BoxFolderTrip::changeTo(const QString &folder) {
    return ftpChangeFolder(m_ftp, folder);
}

// A session that broke meanwhile has no folder to go back to.
void BoxFolderTrip::goBack() {
    if (m_startKnown && m_ftp.connected())
        changeTo(m_start);
}
