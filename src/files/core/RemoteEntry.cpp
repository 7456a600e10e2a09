#include "RemoteEntry.h"

#include <limits>

namespace {

constexpr int MaxLineLength = 511;
constexpr int SizeColumn = 34;
// Separator, 12 characters of date and time, separator.
constexpr int NameAfterSize = 14;
const QString LinkArrow = QStringLiteral(" -> ");

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int permissionDigit(const QString &line, int first) {
    int digit = 0;
    if (line.size() > first && line.at(first) == QLatin1Char('r'))
        digit += 4;
    if (line.size() > first + 1 && line.at(first + 1) == QLatin1Char('w'))
        digit += 2;
    if (line.size() > first + 2 && line.at(first + 2) == QLatin1Char('x'))
        digit += 1;
    return digit;
}

QChar foldAsciiLetter(QChar c) {
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        return QChar(c.unicode() - 'a' + 'A');
    return c;
}

} // namespace

RemoteEntry parseListingLine(const QString &fullLine) {
    const QString line = fullLine.left(MaxLineLength);
    RemoteEntry entry;

    int position = SizeColumn;
    while (position < line.size() && line.at(position) == QLatin1Char(' '))
        ++position;
    // A size field that starts one column early (eight digits in a field of
    // eight) still counts whole.
    int digitsStart = position;
    if (position == SizeColumn && position < line.size() && isDigit(line.at(position))) {
        while (digitsStart > 11 && isDigit(line.at(digitsStart - 1)))
            --digitsStart;
    }
    while (position < line.size() && isDigit(line.at(position)))
        ++position;
    // The digit run can reach back to column 11 and on to the line's end: a
    // size too large for 64 bits is held at the largest one.
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    for (int i = digitsStart; i < position; ++i) {
        const int digit = line.at(i).unicode() - '0';
        if (entry.size > (largest - digit) / 10) {
            entry.size = largest;
            break;
        }
        entry.size = entry.size * 10 + digit;
    }

    entry.name = line.mid(position + NameAfterSize);
    const int arrow = entry.name.indexOf(LinkArrow);
    if (arrow >= 0)
        entry.name.truncate(arrow);

    const QChar type = line.isEmpty() ? QChar() : line.at(0);
    if (type == QLatin1Char('d'))
        entry.kind = RemoteKind::Folder;
    else if (type == QLatin1Char('l'))
        entry.kind = RemoteKind::Link;
    entry.permissions =
        permissionDigit(line, 1) * 100 + permissionDigit(line, 4) * 10 + permissionDigit(line, 7);
    return entry;
}

int compareRemoteNames(const QString &name1, const QString &name2) {
    const int common = qMin(name1.size(), name2.size());
    for (int i = 0; i < common; ++i) {
        const int difference =
            foldAsciiLetter(name1.at(i)).unicode() - foldAsciiLetter(name2.at(i)).unicode();
        if (difference != 0)
            return difference;
    }
    return name1.size() - name2.size();
}

int compareRemoteEntries(RemoteKind kind1, const QString &name1, RemoteKind kind2,
                         const QString &name2) {
    const int byKind = int(kind1) - int(kind2);
    return byKind != 0 ? byKind : compareRemoteNames(name1, name2);
}

bool isImageInfoName(const QString &name) {
    static const QString marker = QStringLiteral("image.info");
    if (name.size() != marker.size())
        return false;
    for (int i = 0; i < name.size(); ++i) {
        if (foldAsciiLetter(name.at(i)) != foldAsciiLetter(marker.at(i)))
            return false;
    }
    return true;
}
