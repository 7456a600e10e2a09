// The recordings list reader on any bytes: lines hold no line breaks, at
// most one entry per four lines after the first, titles and paths trimmed,
// paths from "/hdd"; and any title that the dialog accepts reads back from
// the entry written for it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "RecordingsList.h"

namespace {

bool trimmed(const QString &text) {
    return text.isEmpty() || (text.front().unicode() > 0x20 && text.back().unicode() > 0x20);
}

void checkList(const QByteArray &data) {
    const QStringList lines = splitRecordingsLines(data);
    for (const QString &line : lines) {
        if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
            std::abort();
    }
    const QList<RecordingEntry> entries = readRecordings(lines);
    if (entries.size() > qMax<qsizetype>(0, (lines.size() - 1) / 4))
        std::abort();
    for (const RecordingEntry &entry : entries) {
        if (!trimmed(entry.title) || !trimmed(entry.moviePath))
            std::abort();
        if (!entry.moviePath.isEmpty() && !entry.moviePath.startsWith(QLatin1String("/hdd")))
            std::abort();
        const QStringList parts =
            continuationParts(entry.moviePath, [](const QString &) { return true; });
        if (parts.size() != MaxContinuationParts)
            std::abort();
    }
}

void checkEntry(const QByteArray &data) {
    if (data.size() < 2)
        return;
    const QString title = QString::fromUtf8(data.mid(2));
    if (!titleProblem(title).isEmpty())
        return;
    const quint16 service = quint16(quint8(data[0]) << 8 | quint8(data[1]));
    const QByteArray list = "#NAME x\r\n" + recordingsEntry(service, movieRemoteName(title), title);
    const QList<RecordingEntry> entries = readRecordings(splitRecordingsLines(list));
    if (entries.size() != 1 || entries.first().title != trimControls(title) ||
        entries.first().moviePath != trimControls(QStringLiteral("/hdd/movie/") + title + ".ts"))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkList(bytes);
    checkEntry(bytes);
    return 0;
}
