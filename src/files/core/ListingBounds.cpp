/*
 * Caps how much of a listing is stored and cuts the stored bytes into lines.
 */
#include "ListingBounds.h"

BoundedBuffer::BoundedBuffer(qint64 limit) : m_limit(limit) {}

qint64 BoundedBuffer::writeData(const char *data, qint64 size) {
    // With a limit of 10 and the position at 8, a write of 5 bytes stores 2 and returns -1.
    const qint64 room = qMax<qint64>(0, m_limit - pos());
    if (size <= room)
        return QBuffer::writeData(data, size);
    m_limitReached = true;
    QBuffer::writeData(data, room);
    setErrorString(QStringLiteral("more than %1 bytes").arg(m_limit));
    return -1;
}

void forEachListingLine(const QByteArray &listing,
                        const std::function<bool(const QByteArray &line)> &line) {
    qsizetype start = 0;
    while (start < listing.size()) {
        qsizetype end = start;
        while (end < listing.size() && listing.at(end) != '\r' && listing.at(end) != '\n')
            ++end;
        if (!line(listing.mid(start, end - start)))
            return;
        // CR LF is one break; without this step it would yield an extra empty line.
        if (end < listing.size() && listing.at(end) == '\r' && end + 1 < listing.size() &&
            listing.at(end + 1) == '\n')
            ++end;
        start = end + 1;
    }
}
