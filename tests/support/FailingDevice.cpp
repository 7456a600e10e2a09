/*
 * Both overrides pass their QBuffer call to pass(), so reads and writes use up one common limit.
 */
#include "FailingDevice.h"

FailingDevice::FailingDevice(qint64 failAfter, const QByteArray &content) : m_failAfter(failAfter) {
    setData(content);
}

qint64 FailingDevice::pass(qint64 wanted, const std::function<qint64(qint64)> &move) {
    const qint64 left = m_failAfter - m_moved;
    if (left <= 0 && wanted > 0) {
        setErrorString(QStringLiteral("Input/output error"));
        return -1;
    }
    // With a limit of 10 and 8 bytes moved, a request for 5 moves 2; the next one fails.
    const qint64 count = move(qMin(wanted, left));
    // A failed move returns -1, which must not lower the count.
    m_moved += qMax<qint64>(0, count);
    return count;
}

qint64 FailingDevice::readData(char *data, qint64 maxSize) {
    return pass(maxSize, [&](qint64 allowed) { return QBuffer::readData(data, allowed); });
}

qint64 FailingDevice::writeData(const char *data, qint64 maxSize) {
    return pass(maxSize, [&](qint64 allowed) { return QBuffer::writeData(data, allowed); });
}
