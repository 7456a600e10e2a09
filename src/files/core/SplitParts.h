#pragma once

// Large uploads are stored as parts N, N.001, N.002, ...: a part ends at the
// first progress report at which its own count has reached the limit.

#include <QString>
#include <functional>

// 2^30 + 2^16 bytes; with 1460-byte blocks every full part holds 1,073,808,100.
constexpr qint64 DefaultPartLimit = 1073807360;

QString splitPartName(const QString &remoteName, int part);

// The bytes of every part but the last: the client reports before each
// 1460-byte block, so a part ends with the block that reaches the limit.
constexpr qint64 FullPartSize = 1073808100;

// Whether a source of this size is cut at all.
bool needsSplitting(qint64 size, qint64 partLimit = DefaultPartLimit);

// How many parts a source of this size is stored in, the first one
// included. A rest that still reaches the limit is cut once more, so that an
// empty last part follows it.
qint64 splitPartCount(qint64 size);

// The cut at one progress report of the running part. partLimit 0 means no
// cutting. On a cut, partLimit takes the count (the bytes of the part) and
// partAborted is set; returns whether the transfer must stop here.
bool cutPartAt(qint64 count, qint64 &partLimit, bool &partAborted);

// Sends the parts one after the other through sendPart, which uploads the
// named part from where the previous one stopped and returns whether the
// server took it whole. The state lives with the caller, whose progress
// handler calls cutPartAt on it. A part that fails ends the upload: no
// further part is sent, and the result is false.
struct SplitState {
    qint64 &partLimit;
    bool &partAborted;
    quint64 &transferOffset;
};
bool sendInParts(const QString &remoteName, qint64 limit, SplitState state,
                 const std::function<bool(const QString &partName)> &sendPart);
