#pragma once

// Names on the wire are bytes; the box may hold names that are not UTF-8
// (older images write Latin-1). Text decoded here keeps every byte: valid
// UTF-8 becomes its characters, every other byte the lone surrogate
// U+DC80 + byte, so that encoding the text again gives the exact bytes.

#include <QByteArray>
#include <QString>

// Decodes UTF-8; each byte outside a valid sequence becomes U+DC80 + byte.
QString ftpTextFromWire(const QByteArray &bytes);
// The inverse of ftpTextFromWire: U+DC80 to U+DCFF become their bytes, all
// else UTF-8. Other lone surrogates, which no decoding gives, become U+FFFD.
QByteArray ftpTextToWire(const QString &text);
// Whether the text holds a byte that was not valid UTF-8.
bool ftpTextHasEscapes(const QString &text);
// The text to show: unchanged without escapes, else its bytes as Latin-1.
QString ftpDisplayText(const QString &wireText);
