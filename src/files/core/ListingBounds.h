#pragma once

// Bounds on a remote listing, far above any real folder of the box, so that
// a server sending without end cannot fill the memory; and the listing's
// lines.

#include <QBuffer>
#include <QByteArray>
#include <functional>

constexpr qint64 ListingByteLimit = 64 * 1024 * 1024;
constexpr int ListingEntryLimit = 200000;

// A buffer that takes at most limit bytes: a write that would pass the limit
// stores what fits and fails, which makes a transfer into it fail.
class BoundedBuffer : public QBuffer {
public:
    explicit BoundedBuffer(qint64 limit);

    bool limitReached() const { return m_limitReached; }

protected:
    qint64 writeData(const char *data, qint64 size) override;

private:
    qint64 m_limit;
    bool m_limitReached = false;
};

// Hands each line of a listing, split at CR LF, LF or CR, to line until it
// returns false.
void forEachListingLine(const QByteArray &listing,
                        const std::function<bool(const QByteArray &line)> &line);
