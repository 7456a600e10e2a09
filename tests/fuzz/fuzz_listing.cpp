// The listing-line parser on any line: the name is always the line's own
// end (cut before a link arrow), the size is never negative, the digits and
// the special bits come from the permission letters, and nothing past the
// 511th character counts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "RemoteEntry.h"

namespace {

// A first byte of 1 modulo 3 takes the rest as UTF-16 code units, so that
// lone surrogates (bytes that were not UTF-8) reach the parser; else as UTF-8.
QString lineFrom(const uint8_t *data, size_t size) {
    const char *bytes = reinterpret_cast<const char *>(data) + 1;
    if (data[0] % 3 != 1)
        return QString::fromUtf8(bytes, qsizetype(size - 1));
    QString line;
    for (size_t i = 1; i + 1 < size; i += 2)
        line += QChar(char16_t(data[i] | data[i + 1] << 8));
    return line;
}

// A first byte of 2 modulo 3 builds a line in the box's own columns from the
// rest: its name and size must read back exactly.
void checkBoxLine(const uint8_t *data, size_t size) {
    if (size < 8)
        return;
    static const char *const dates[] = {"Dec 21 13:07", "Jan  1  2000", "Mär  7 09:05",
                                        "Jun 07  1970"};
    static const char letters[] = "-dlcrwxst";
    QString mode;
    for (size_t i = 1; i <= 10 && i < size; ++i)
        mode += QLatin1Char(letters[data[i] % (sizeof letters - 1)]);
    const qint64 size64 = qint64(data[1] | data[2] << 8 | data[3] << 16) * (data[4] % 16 + 1);
    const QString name =
        QString::fromUtf8(reinterpret_cast<const char *>(data) + 8, qsizetype(size - 8));
    const QString line =
        QString::asprintf("%s    1 %-8s %-8s %8lld %s ", qPrintable(mode),
                          data[5] % 2 ? "root" : "1000", data[6] % 2 ? "root" : "0",
                          static_cast<long long>(size64), dates[data[7] % 4]) +
        name;
    const RemoteEntry entry = parseListingLine(line);
    QString expected = line.left(511).mid(line.size() - name.size());
    const qsizetype arrow = expected.indexOf(QStringLiteral(" -> "));
    if (arrow >= 0)
        expected.truncate(arrow);
    if (entry.name != expected || entry.size != size64)
        std::abort();
}

bool letterIs(const QString &line, int i, char letter) {
    return i < line.size() && line.at(i) == QLatin1Char(letter);
}

// r, w, then x or the lower-case letter of the column's special bit.
int expectedDigit(const QString &line, int first, char special) {
    return (letterIs(line, first, 'r') ? 4 : 0) + (letterIs(line, first + 1, 'w') ? 2 : 0) +
           (letterIs(line, first + 2, 'x') || letterIs(line, first + 2, special) ? 1 : 0);
}

// s or S for the owner, s, S or l for the group, t or T for the others.
int expectedSpecialBits(const QString &line) {
    const auto any = [&](int i, const char *letters) {
        for (; *letters; ++letters) {
            if (letterIs(line, i, *letters))
                return true;
        }
        return false;
    };
    return (any(3, "sS") ? 4 : 0) | (any(6, "sSl") ? 2 : 0) | (any(9, "tT") ? 1 : 0);
}

bool same(const RemoteEntry &a, const RemoteEntry &b) {
    return a.name == b.name && a.kind == b.kind && a.size == b.size &&
           a.permissions == b.permissions && a.specialBits == b.specialBits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    if (data[0] % 3 == 2)
        checkBoxLine(data, size);
    const QString line = lineFrom(data, size);
    const RemoteEntry entry = parseListingLine(line);
    const QString read = line.left(511);

    const QString arrow = QStringLiteral(" -> ");
    if (entry.name.contains(arrow))
        std::abort();
    if (!read.endsWith(entry.name) && !read.contains(entry.name + arrow))
        std::abort();
    if (entry.size < 0)
        std::abort();
    const int permissions = expectedDigit(read, 1, 's') * 100 + expectedDigit(read, 4, 's') * 10 +
                            expectedDigit(read, 7, 't');
    if (entry.permissions != permissions || entry.specialBits != expectedSpecialBits(read))
        std::abort();
    const QChar type = read.isEmpty() ? QChar() : read.at(0);
    const RemoteKind kind = type == QLatin1Char('d')   ? RemoteKind::Folder
                            : type == QLatin1Char('l') ? RemoteKind::Link
                                                       : RemoteKind::File;
    if (entry.kind != kind)
        std::abort();
    if (line.size() > read.size() && !same(entry, parseListingLine(read)))
        std::abort();
    return 0;
}
