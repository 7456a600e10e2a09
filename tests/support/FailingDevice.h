#pragma once

// A device in memory that reads and writes like a buffer until a given number
// of bytes has passed through it, then fails every read and write: a local
// file whose disc breaks or fills up half-way. The call that reaches the limit
// moves only the bytes up to it.

#include <QBuffer>
#include <functional>

class FailingDevice : public QBuffer {
public:
    explicit FailingDevice(qint64 failAfter, const QByteArray &content = {});

    // The bytes read and written so far.
    qint64 moved() const { return m_moved; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    // Lets move pass as much of the wanted size as the limit allows, or
    // fails when the limit has been reached.
    qint64 pass(qint64 wanted, const std::function<qint64(qint64 allowed)> &move);

    qint64 m_failAfter;
    qint64 m_moved = 0;
};
