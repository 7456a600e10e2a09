/*
 * Reads the recordings list and builds new entries for it. Reading goes from bytes to lines with
 * splitRecordingsLines, then to titles and paths with readRecordings; a path then leads to the
 * file name and its continuation parts. For an upload, the title gives the remote name, and
 * recordingsEntry combines that name, the title and the service number into text. titleProblem has
 * to pass first, since recordingsEntry inserts the title unchecked.
 */
#include "RecordingsList.h"

#include "FtpText.h"
#include "SplitParts.h"

namespace {

const QLatin1String servicePrefix("#SERVICE:");
const QLatin1String descriptionPrefix("#DESCRIPTION:");
const QLatin1String pathStart("/hdd");
// "/hdd/movie/"
constexpr int movieFolderPrefixLength = 11;
// The title starts at the 15th character: after the prefix and one blank.
constexpr int titleStart = 14;

bool isControl(QChar c) {
    const char16_t code = c.unicode();
    // Covers both control ranges and DEL; the second range runs from U+0080 to U+009F.
    return code < 0x20 || code == 0x7f || (code >= 0x80 && code < 0xa0);
}

} // namespace

QString movieFolder() {
    return QStringLiteral("/hdd/movie");
}

QString recordingsListName() {
    return QStringLiteral("recordings.epl");
}

QStringList splitRecordingsLines(const QByteArray &data) {
    const QString text = ftpTextFromWire(data);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        // Empty lines are kept, because entries are found by line number and a dropped line would
        // shift all that follow.
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

QString trimControls(const QString &text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}

QList<RecordingEntry> readRecordings(const QStringList &lines) {
    QList<RecordingEntry> entries;
    // With 9 lines, entries start at 1 and 5; with 8, the one at 5 has three lines and is left
    // out.
    for (qsizetype k = 1; k + 4 <= lines.size(); k += 4) {
        const QString &service = lines.at(k);
        const QString &description = lines.at(k + 1);
        if (!service.startsWith(servicePrefix) || !description.startsWith(descriptionPrefix))
            continue;
        const qsizetype path = service.indexOf(pathStart);
        // The cut is by position: without the blank after the prefix, the title would lose its
        // first letter.
        entries.append({trimControls(description.mid(titleStart)),
                        path < 0 ? QString() : trimControls(service.mid(path))});
    }
    return entries;
}

QString movieFileName(const QString &moviePath) {
    // The prefix is not compared, only cut off: "/hdd/movie/a.ts" gives "a.ts", and a path of 11
    // characters or fewer gives an empty name.
    return moviePath.mid(movieFolderPrefixLength);
}

QStringList continuationParts(const QString &moviePath,
                              const std::function<bool(const QString &fileName)> &listed) {
    const QString fileName = movieFileName(moviePath);
    QStringList parts;
    for (int n = 1; n <= MaxContinuationParts; ++n) {
        // A gap ends the search: with parts 1 and 3 listed, only part 1 is returned.
        if (!listed(splitPartName(fileName, n)))
            break;
        parts << splitPartName(moviePath, n);
    }
    return parts;
}

quint16 serviceNumber(const QByteArray &head) {
    if (head.size() < 17)
        return 0;
    // The casts keep bytes from 0x80 up from counting as negative where char is signed. 0x12 and
    // 0x34 give 18 * 256 + 52 = 4660.
    return quint16(quint8(head.at(15)) * 256 + quint8(head.at(16)));
}

QByteArray recordingsEntry(quint16 service, const QString &remoteName, const QString &title) {
    const QString path = movieFolder() + QLatin1Char('/') + remoteName;
    // The number is written in hexadecimal, 4660 as "1234". The path goes in last and the title is
    // joined on, so a "%1" in either is not taken for a placeholder.
    const QString lines =
        QStringLiteral("#SERVICE: 1:0:1:%1:0:0:c00000:0:0:0:%2\r\n").arg(service, 0, 16).arg(path) +
        QStringLiteral("#DESCRIPTION: ") + title + QStringLiteral("\r\n#TYPE 16385\r\n") + path +
        QStringLiteral("\r\n");
    return lines.toUtf8();
}

QString movieRemoteName(const QString &title) {
    return title + QStringLiteral(".ts");
}

QString titleProblem(const QString &title) {
    for (const QChar c : title) {
        if (isControl(c))
            return QStringLiteral("The title must not hold line breaks, tabs or other control "
                                  "characters.");
        if (c == QLatin1Char('/'))
            return QStringLiteral("The title must not hold a \"/\".");
    }
    return QString();
}

QString titleFromFileName(const QString &path) {
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype point = name.lastIndexOf(QLatin1Char('.'));
    if (point < 0)
        return name;
    // The first occurrence counts, not the last: "news.ts.part.ts" gives "news".
    return name.left(name.indexOf(name.mid(point)));
}
