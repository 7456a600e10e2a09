/*
 * Converts FTP names between wire bytes and QString without losing a byte. ftpTextFromWire()
 * checks each sequence with validSequenceLength() before decodeSequence() turns it into a
 * character; a byte that fails becomes a lone low surrogate. ftpTextToWire() undoes this, and
 * ftpDisplayText() uses it to get the bytes back for showing. Real surrogate pairs must be told
 * from escapes, so both scans over text take a pair as one unit.
 */
#include "FtpText.h"

namespace {

constexpr char16_t EscapeBase = 0xDC00;

bool isContinuation(uchar byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the valid sequence that starts at data[i], or 0.
int validSequenceLength(const uchar *data, qsizetype i, qsizetype size) {
    const uchar lead = data[i];
    int length = 0;
    char32_t minimum = 0;
    char32_t value = 0;
    // 0xC0 and 0xC1 could only start overlong forms of ASCII, and leads above 0xF4 go beyond
    // U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (size - i < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        if (!isContinuation(data[i + k]))
            return 0;
        value = (value << 6) | (data[i + k] & 0x3F);
    }
    // Encoded surrogates have to fail: ED B2 80 would give U+DC80, the escape for byte 0x80, and
    // go back as one byte instead of three. Overlong forms such as E0 80 80 fall below the
    // minimum; they would come back shorter too.
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (value < minimum || value > 0x10FFFF || surrogate)
        return 0;
    return length;
}

// Needs a length of 2 to 4 from validSequenceLength(), as nothing is checked here. C3 A9 gives
// (0x03 << 6) | 0x29 = 0xE9.
char32_t decodeSequence(const uchar *data, int length) {
    static constexpr uchar LeadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t value = data[0] & LeadMask[length];
    for (int k = 1; k < length; ++k)
        value = (value << 6) | (data[k] & 0x3F);
    return value;
}

// The value must not be a surrogate; ftpTextToWire() sorts those out first.
void appendUtf8(QByteArray &out, char32_t value) {
    if (value < 0x80) {
        out.append(char(value));
    } else if (value < 0x800) {
        out.append(char(0xC0 | (value >> 6)));
        out.append(char(0x80 | (value & 0x3F)));
    } else if (value < 0x10000) {
        out.append(char(0xE0 | (value >> 12)));
        out.append(char(0x80 | ((value >> 6) & 0x3F)));
        out.append(char(0x80 | (value & 0x3F)));
    } else {
        out.append(char(0xF0 | (value >> 18)));
        out.append(char(0x80 | ((value >> 12) & 0x3F)));
        out.append(char(0x80 | ((value >> 6) & 0x3F)));
        out.append(char(0x80 | (value & 0x3F)));
    }
}

bool isEscape(char16_t unit) {
    return unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF;
}

} // namespace

QString ftpTextFromWire(const QByteArray &bytes) {
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    QString text;
    // No sequence gives more UTF-16 units than it has bytes, so this is enough.
    text.reserve(size);
    for (qsizetype i = 0; i < size;) {
        if (data[i] < 0x80) {
            text.append(QChar(data[i++]));
            continue;
        }
        const int length = validSequenceLength(data, i, size);
        if (length == 0) {
            // Only one byte is consumed, so the next may still start a valid sequence: E9 41 gives
            // U+DCE9 and "A".
            text.append(QChar(char16_t(EscapeBase + data[i++])));
            continue;
        }
        const char32_t value = decodeSequence(data + i, length);
        i += length;
        if (value < 0x10000) {
            text.append(QChar(char16_t(value)));
        } else {
            text.append(QChar(QChar::highSurrogate(value)));
            text.append(QChar(QChar::lowSurrogate(value)));
        }
    }
    return text;
}

QByteArray ftpTextToWire(const QString &text) {
    QByteArray out;
    out.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < 0x80) {
            out.append(char(unit));
        } else if (isEscape(unit)) {
            out.append(char(unit - EscapeBase));
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size &&
                   QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(unit, text.at(i + 1).unicode()));
            // The low half must be skipped: U+1F480 is D83D DC80, and DC80 alone would be taken
            // for an escape.
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            appendUtf8(out, QChar::ReplacementCharacter);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

bool ftpTextHasEscapes(const QString &text) {
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text.at(i).unicode();
        // The low half of a pair may lie in the escape range too.
        if (QChar::isHighSurrogate(unit) && i + 1 < size &&
            QChar::isLowSurrogate(text.at(i + 1).unicode()))
            ++i;
        else if (isEscape(unit))
            return true;
    }
    return false;
}

QString ftpDisplayText(const QString &wireText) {
    if (!ftpTextHasEscapes(wireText))
        return wireText;
    // One such byte turns the whole name to Latin-1, so a valid C3 A9 beside it shows as two
    // characters.
    return QString::fromLatin1(ftpTextToWire(wireText));
}
