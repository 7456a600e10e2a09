/*
 * Turns a file's bytes into text with "\n" line ends, and back. decodeTextFile picks a format from
 * the counted line ends, converts, then encodes the result again and falls back to Latin-1 when
 * the bytes differ. The format it returns must go with the text to encodeTextFile. Both directions
 * run through convertLines, so each replacement there has to be reversible.
 */
#include "TextFile.h"

#include <algorithm>

namespace {

const QByteArray byteOrderMarkBytes("\xEF\xBB\xBF");

struct LineEndCounts {
    qsizetype crLf = 0;
    qsizetype lf = 0;
    qsizetype cr = 0;
};

LineEndCounts countLineEnds(const QByteArray &bytes) {
    LineEndCounts counts;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ++counts.lf;
        } else if (bytes[i] == '\r') {
            // A pair counts once and its "\n" is skipped: "\r\n\n" gives crLf 1 and lf 1, not lf
            // 2.
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++counts.crLf;
                ++i;
            } else {
                ++counts.cr;
            }
        }
    }
    return counts;
}

// CrLf or Cr is chosen only when no other kind occurs, as writing back would otherwise make mixed
// ends alike. "a\r\nb\n" counts crLf 1 and lf 1, so it stays Lf with its carriage return shown.
TextFileFormat lineEndFormat(const LineEndCounts &counts) {
    TextFileFormat format;
    if (counts.crLf > 0 && counts.lf == 0 && counts.cr == 0)
        format.lineEnd = LineEnd::CrLf;
    else if (counts.cr > 0 && counts.lf == 0 && counts.crLf == 0)
        format.lineEnd = LineEnd::Cr;
    else
        format.carriageReturnShown = counts.crLf > 0 || counts.cr > 0;
    return format;
}

// Between the file's own form and the editor's: its line end and "\n", and
// in a mixed file a carriage return and its symbol.
QString convertLines(QString text, const TextFileFormat &format, bool toEditor) {
    const auto replace = [&text, toEditor](QString fileForm, QString editorForm) {
        if (toEditor)
            text.replace(fileForm, editorForm);
        else
            text.replace(editorForm, fileForm);
    };
    const QString lineFeed(QLatin1Char('\n'));
    switch (format.lineEnd) {
    case LineEnd::CrLf:
        replace(QStringLiteral("\r\n"), lineFeed);
        break;
    case LineEnd::Cr:
        replace(QStringLiteral("\r"), lineFeed);
        break;
    case LineEnd::Lf:
        if (format.carriageReturnShown)
            replace(QStringLiteral("\r"), QString(QChar(CarriageReturnSymbol)));
        break;
    }
    return text;
}

} // namespace

TextFileContent decodeTextFile(const QByteArray &bytes) {
    TextFileContent content;
    content.format = lineEndFormat(countLineEnds(bytes));
    content.format.byteOrderMark = bytes.startsWith(byteOrderMarkBytes);
    const QByteArray body =
        content.format.byteOrderMark ? bytes.mid(byteOrderMarkBytes.size()) : bytes;
    content.text = convertLines(QString::fromUtf8(body), content.format, true);
    // A lone byte E9 decodes to U+FFFD, which encodes as three other bytes, so the comparison
    // fails.
    if (encodeTextFile(content.text, content.format) == bytes)
        return content;
    // Not UTF-8, or a U+240D of its own among shown carriage returns: one
    // character per byte keeps every byte.
    content.format.utf8 = false;
    // The mark's bytes, if present, are now three ordinary characters of the text.
    content.format.byteOrderMark = false;
    content.text = convertLines(QString::fromLatin1(bytes), content.format, true);
    return content;
}

bool textFileFits(const QByteArray &bytes) {
    if (bytes.size() > TextFileByteLimit)
        return false;
    const LineEndCounts counts = countLineEnds(bytes);
    // Carriage returns end lines only where nothing else does.
    const qsizetype lineEnds =
        counts.crLf + counts.lf + (counts.crLf == 0 && counts.lf == 0 ? counts.cr : 0);
    // The last line needs no line end: 65535 ends make 65536 lines, the most that fits.
    return lineEnds < TextFileLineLimit;
}

bool editorKeepsText(const QString &text) {
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        return c == u'\r' || c == u'\u2029' || c == u'\uFDD0' || c == u'\uFDD1';
    });
}

QByteArray encodeTextFile(const QString &text, const TextFileFormat &format, bool *complete) {
    // In a mixed file U+240D must become a carriage return again before the Latin-1 check, where
    // it would exceed 0xFF and count as lost.
    const QString lines = convertLines(text, format, false);
    if (complete)
        *complete = true;
    if (format.utf8) {
        const QByteArray body = lines.toUtf8();
        return format.byteOrderMark ? byteOrderMarkBytes + body : body;
    }
    if (complete) {
        for (const QChar c : lines) {
            if (c.unicode() > 0xFF) {
                *complete = false;
                break;
            }
        }
    }
    return lines.toLatin1();
}
