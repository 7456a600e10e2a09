#include "RemoteEntry.h"

#include <QList>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

constexpr int MaxLineLength = 511;
constexpr int SizeColumn = 34;
// "Dec 21 13:07" or "Jan  1  2000".
constexpr int BoxDateWidth = 12;
const QString LinkArrow = QStringLiteral(" -> ");
const QChar Blank = QLatin1Char(' ');

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool allDigits(QStringView text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isDigit);
}

bool allLetters(QStringView text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

int leadingDigits(QStringView text) {
    int count = 0;
    while (count < text.size() && isDigit(text.at(count)))
        ++count;
    return count;
}

// A digit run too long for 64 bits is held at the largest size.
qint64 digitValue(QStringView digits) {
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (QChar c : digits) {
        const int digit = c.unicode() - '0';
        if (value > (largest - digit) / 10)
            return largest;
        value = value * 10 + digit;
    }
    return value;
}

int smallNumber(QStringView digits) {
    return digits.size() <= 4 ? int(digitValue(digits)) : -1;
}

QStringView withoutTrailing(QStringView text, QLatin1String marks) {
    while (!text.isEmpty() && marks.contains(text.back()))
        text.chop(1);
    return text;
}

// Where the size and the name stand in one line.
struct LineFields {
    qint64 size = 0;
    int nameStart = 0;
};

// "Dec 21 13:07" or "Jan  1  2000": three letters of a month, a day, then a
// time or a year.
bool isBoxDate(QStringView date) {
    if (date.size() != BoxDateWidth)
        return false;
    const auto digitOrBlank = [&](int i) { return isDigit(date.at(i)) || date.at(i) == Blank; };
    const bool time = digitOrBlank(7) && isDigit(date.at(8)) && date.at(9) == QLatin1Char(':') &&
                      allDigits(date.mid(10, 2));
    const bool year = date.at(7) == Blank && allDigits(date.mid(8, 4));
    return allLetters(date.left(3)) && date.at(3) == Blank && digitOrBlank(4) &&
           isDigit(date.at(5)) && date.at(6) == Blank && (time || year);
}

// The box's own columns: from position 34 blanks, then the size's digits, one
// separator, 12 characters of date and time, one separator, the name. A size
// field that starts one column early (eight digits in a field of eight) still
// counts whole; the digit run can reach back to column 11. The columns hold
// when a date of the box's form stands between the separators.
LineFields boxColumns(const QString &line, bool *fits) {
    int position = SizeColumn;
    while (position < line.size() && line.at(position) == Blank)
        ++position;
    int digitsStart = position;
    if (position == SizeColumn && position < line.size() && isDigit(line.at(position))) {
        while (digitsStart > 11 && isDigit(line.at(digitsStart - 1)))
            --digitsStart;
    }
    while (position < line.size() && isDigit(line.at(position)))
        ++position;
    const QStringView digits = QStringView(line).mid(digitsStart, position - digitsStart);
    const int nameStart = position + BoxDateWidth + 2;
    *fits = !digits.isEmpty() && line.size() >= nameStart && line.at(position) == Blank &&
            line.at(nameStart - 1) == Blank &&
            isBoxDate(QStringView(line).mid(position + 1, BoxDateWidth));
    return {digitValue(digits), nameStart};
}

// Other servers' layouts are read by fields: the line's blank-separated
// words, the date and time found among them, the size just before it and the
// name one separator after it.
struct Word {
    int start;
    QStringView text;
    int end() const { return start + int(text.size()); }
};

QList<Word> splitAtBlanks(const QString &line) {
    QList<Word> words;
    int i = 0;
    while (i < line.size()) {
        if (line.at(i) == Blank) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < line.size() && line.at(i) != Blank)
            ++i;
        words.append({start, QStringView(line).mid(start, i - start)});
    }
    return words;
}

// "9:05", "21:22", "21:22:33", "21:22:33.123456789".
bool isTimeOfDay(QStringView text) {
    const int hourDigits = leadingDigits(text);
    if (hourDigits < 1 || hourDigits > 2 || text.size() < hourDigits + 3 ||
        text.at(hourDigits) != QLatin1Char(':') || !allDigits(text.mid(hourDigits + 1, 2)))
        return false;
    if (smallNumber(text.left(hourDigits)) > 24 || smallNumber(text.mid(hourDigits + 1, 2)) > 59)
        return false;
    const QStringView seconds = text.mid(hourDigits + 3);
    if (seconds.isEmpty())
        return true;
    if (seconds.size() < 3 || seconds.at(0) != QLatin1Char(':') || !allDigits(seconds.mid(1, 2)))
        return false;
    const QStringView fraction = seconds.mid(3);
    return fraction.isEmpty() || (fraction.at(0) == QLatin1Char('.') && allDigits(fraction.mid(1)));
}

bool hasSeconds(QStringView time) {
    return time.count(QLatin1Char(':')) == 2;
}

bool isYear(QStringView text) {
    return text.size() == 4 && allDigits(text);
}

// "7", "07", "26." (German), "26일" (Korean).
bool isDayOfMonth(QStringView text) {
    const int digits = leadingDigits(text);
    if (digits < 1 || digits > 2 || text.size() > digits + 2 || text.contains(QLatin1Char(':')))
        return false;
    const int day = smallNumber(text.left(digits));
    return day >= 1 && day <= 31;
}

// "Jun", "Juli,", "juil.", "mrt", "Mär", "июл", and "7月" with its number.
bool isMonthName(QStringView text) {
    const QStringView name = withoutTrailing(text, QLatin1String(".,"));
    const int digits = leadingDigits(name);
    if (digits > 2)
        return false;
    const QStringView letters = name.mid(digits);
    return allLetters(letters) && letters.size() >= (digits > 0 ? 1 : 3);
}

bool isWeekday(QStringView text) {
    const QStringView name = withoutTrailing(text, QLatin1String(","));
    return allLetters(name) && name.size() >= 2;
}

// "+0200" after a full time.
bool isZone(QStringView text) {
    return text.size() == 5 && (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-')) &&
           allDigits(text.mid(1));
}

// "2005-06-07", "07.06.2005", "06/07/2005", "06/07/05": 3; "06-07": 2
// (month and day of a recent file, which a time follows); else 0.
int numericDateParts(QStringView text) {
    const QStringView date = withoutTrailing(text, QLatin1String("."));
    const int first = leadingDigits(date);
    if (first < 1 || first > 4 || first == date.size())
        return 0;
    const QChar separator = date.at(first);
    if (separator != QLatin1Char('-') && separator != QLatin1Char('.') &&
        separator != QLatin1Char('/'))
        return 0;
    const QList<QStringView> parts = date.split(separator);
    if (parts.size() < 2 || parts.size() > 3)
        return 0;
    for (QStringView part : parts) {
        if (!allDigits(part) || part.size() > 4 || (parts.size() == 2 && part.size() > 2))
            return 0;
    }
    return int(parts.size());
}

class DateField {
public:
    explicit DateField(const QList<Word> &words) : m_words(words) {}

    // One past the last word of a date and time field that starts at word
    // first, or -1. An optional word (a year after a time, a time after a
    // date or a year, a zone) counts only when a name still follows it, so
    // that a file named "2005" keeps its name.
    int end(int first, bool afterWeekday = false) const {
        int i = first;
        if (const int parts = numericDateParts(at(i))) {
            ++i;
            // GNU's iso style pads a date without time with a second blank.
            const bool time = isTimeOfDay(at(i)) && adjacent(i);
            if (parts == 2 && !time)
                return -1;
            if (parts == 3 && optional(i, time) == i)
                return i;
            ++i;
            return optional(i, isZone(at(i)));
        }
        if (isMonthName(at(i)) && isDayOfMonth(at(i + 1)))
            i += 2;
        else if (isDayOfMonth(at(i)) && isMonthName(at(i + 1)))
            i += 2;
        else
            return -1;
        if (isTimeOfDay(at(i))) {
            // A year after the time: the full form "Sun Jun  7 21:22:00 2005".
            const bool fullForm = afterWeekday || hasSeconds(at(i));
            ++i;
            return optional(i, fullForm && isYear(at(i)));
        }
        if (isYear(at(i))) {
            ++i;
            return optional(i, isTimeOfDay(at(i)));
        }
        return -1;
    }

    // A field that only holds the date of a numeric form.
    bool dateOnly(int first, int end) const {
        return end == first + 1 && numericDateParts(at(first)) == 3;
    }

private:
    QStringView at(int i) const { return i < m_words.size() ? m_words[i].text : QStringView(); }
    bool adjacent(int i) const { return m_words[i].start == m_words[i - 1].end() + 1; }
    int optional(int i, bool matches) const {
        return matches && i + 1 < m_words.size() ? i + 1 : i;
    }

    const QList<Word> &m_words;
};

// The size word just before the date field; a device node ("29,   0" or
// "29,0") has no size.
std::optional<qint64> sizeBefore(const QString &line, const QList<Word> &words, int dateStart) {
    const int index = dateStart - 1;
    if (index < 1)
        return std::nullopt;
    const QStringView size = words[index].text;
    const bool device = line.at(0) == QLatin1Char('c') || line.at(0) == QLatin1Char('b');
    if (device) {
        const qsizetype comma = size.indexOf(QLatin1Char(','));
        if (comma > 0 && allDigits(size.left(comma)) && allDigits(size.mid(comma + 1)))
            return 0;
        const QStringView before = words[index - 1].text;
        if (index > 1 && allDigits(size) && before.endsWith(QLatin1Char(',')) &&
            allDigits(before.chopped(1)))
            return 0;
    }
    if (!allDigits(size))
        return std::nullopt;
    return digitValue(size);
}

std::optional<LineFields> fieldsByWords(const QString &line) {
    const QList<Word> words = splitAtBlanks(line);
    const DateField dateField(words);
    // Owner and group names can read as a date ("jan 20 2019" before the real
    // one); a size after mode, link count and owner comes first.
    constexpr int UsualSizeIndex = 3;
    std::optional<LineFields> early;
    for (int first = 2; first < words.size(); ++first) {
        int end = dateField.end(first);
        if (end < 0 && isWeekday(words[first].text))
            end = dateField.end(first + 1, true);
        if (end < 0)
            continue;
        const std::optional<qint64> size = sizeBefore(line, words, first);
        if (!size)
            continue;
        int nameStart = words[end - 1].end() + 1;
        if (dateField.dateOnly(first, end) && nameStart < line.size() &&
            line.at(nameStart) == Blank)
            ++nameStart;
        const LineFields fields{*size, nameStart};
        if (first - 1 >= UsualSizeIndex)
            return fields;
        if (!early)
            early = fields;
    }
    return early;
}

QChar letterAt(const QString &line, int position) {
    return position < line.size() ? line.at(position) : QChar();
}

// The letters of owner, group or other. The execute letter also carries the
// group's special bit: in lower case with execute, in upper case without.
struct PermissionLetters {
    int first;
    QLatin1String withExecute;
    QLatin1String withoutExecute;
    int specialBit;
};

// "l" is the set-group-ID bit without execute on some systems.
const PermissionLetters ownerLetters{1, QLatin1String("s"), QLatin1String("S"), 4};
const PermissionLetters groupLetters{4, QLatin1String("s"), QLatin1String("Sl"), 2};
const PermissionLetters otherLetters{7, QLatin1String("t"), QLatin1String("T"), 1};

int permissionDigit(const QString &line, const PermissionLetters &letters) {
    const QChar execute = letterAt(line, letters.first + 2);
    return (letterAt(line, letters.first) == QLatin1Char('r') ? 4 : 0) +
           (letterAt(line, letters.first + 1) == QLatin1Char('w') ? 2 : 0) +
           (execute == QLatin1Char('x') || letters.withExecute.contains(execute) ? 1 : 0);
}

int specialBit(const QString &line, const PermissionLetters &letters) {
    const QChar execute = letterAt(line, letters.first + 2);
    const bool set =
        letters.withExecute.contains(execute) || letters.withoutExecute.contains(execute);
    return set ? letters.specialBit : 0;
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

    bool fits = false;
    LineFields fields = boxColumns(line, &fits);
    // A line that does not fit the box's columns keeps their reading only when
    // its words give no better one.
    if (!fits) {
        if (const std::optional<LineFields> byWords = fieldsByWords(line))
            fields = *byWords;
    }
    entry.size = fields.size;
    entry.name = line.mid(fields.nameStart);
    const int arrow = entry.name.indexOf(LinkArrow);
    if (arrow >= 0)
        entry.name.truncate(arrow);

    const QChar type = line.isEmpty() ? QChar() : line.at(0);
    if (type == QLatin1Char('d'))
        entry.kind = RemoteKind::Folder;
    else if (type == QLatin1Char('l'))
        entry.kind = RemoteKind::Link;
    entry.permissions = permissionDigit(line, ownerLetters) * 100 +
                        permissionDigit(line, groupLetters) * 10 +
                        permissionDigit(line, otherLetters);
    entry.specialBits = specialBit(line, ownerLetters) | specialBit(line, groupLetters) |
                        specialBit(line, otherLetters);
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
