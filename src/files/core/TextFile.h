#pragma once

// The box's text files (shell scripts, configuration) as the editor shows
// them, and back to bytes in the file's own form: its line ends, its
// encoding and its byte order mark.

#include <QByteArray>
#include <QString>

// What the editor takes. Its memo takes some microseconds and about 130
// bytes beside the text for every line, and the window does not answer while
// it fills: within these limits that stays at a quarter of a second or so.
// A larger file is not fetched, one of more lines not shown. The box's
// texts (settings, scripts, lists) are a few KiB.
constexpr qint64 TextFileByteLimit = 4 * 1024 * 1024;
constexpr qint64 TextFileLineLimit = 64 * 1024;

enum class LineEnd { Lf, CrLf, Cr };

struct TextFileFormat {
    LineEnd lineEnd = LineEnd::Lf;
    // UTF-8, or Latin-1 (every byte one character) for anything else.
    bool utf8 = true;
    bool byteOrderMark = false;
    // A file with line feeds and also carriage returns that are not its line
    // ends (mixed line ends): each such carriage return shows as U+240D.
    bool carriageReturnShown = false;
};

struct TextFileContent {
    // Lines end in "\n" whatever the file's line end.
    QString text;
    TextFileFormat format;
};

// The symbol that stands for a carriage return inside a line.
constexpr char16_t CarriageReturnSymbol = u'\u240D';

// encodeTextFile(content.text, content.format) gives back exactly these bytes.
TextFileContent decodeTextFile(const QByteArray &bytes);

// Whether the editor takes these bytes: within both limits, counted in the
// lines the editor shows.
bool textFileFits(const QByteArray &bytes);

// Whether the editor's memo gives the text back as it took it: it makes a
// line break of a carriage return, a paragraph separator and either of the
// two frame marks of its documents.
bool editorKeepsText(const QString &text);

// complete is set false when a character has no byte in a Latin-1 file and
// was written as "?".
QByteArray encodeTextFile(const QString &text, const TextFileFormat &format,
                          bool *complete = nullptr);
