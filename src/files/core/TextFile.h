#pragma once

// The box's text files (shell scripts, configuration) as the editor shows
// them, and back to bytes in the file's own form: its line ends, its
// encoding and its byte order mark.

#include <QByteArray>
#include <QString>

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

// complete is set false when a character has no byte in a Latin-1 file and
// was written as "?".
QByteArray encodeTextFile(const QString &text, const TextFileFormat &format,
                          bool *complete = nullptr);
