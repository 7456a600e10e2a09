/*
 * Works out where a large upload is cut and runs its parts in turn. sendInParts and the progress
 * handler that calls cutPartAt work on the same three variables, through the references in
 * SplitState.
 */
#include "SplitParts.h"

QString splitPartName(const QString &remoteName, int part) {
    if (part == 0)
        return remoteName;
    return remoteName + QLatin1Char('.') + QStringLiteral("%1").arg(part, 3, 10, QLatin1Char('0'));
}

bool needsSplitting(qint64 size, qint64 partLimit) {
    return size > partLimit;
}

qint64 splitPartCount(qint64 size) {
    if (!needsSplitting(size))
        return 1;
    const qint64 fullParts = size / FullPartSize;
    const qint64 rest = size % FullPartSize;
    // One byte over the limit, 1073807361, gives 0 full parts and a rest that reaches the limit: 0
    // + 1 + 1 = 2.
    return fullParts + 1 + (rest >= DefaultPartLimit ? 1 : 0);
}

bool cutPartAt(qint64 count, qint64 &partLimit, bool &partAborted) {
    if (partLimit == 0 || count < partLimit)
        return false;
    partAborted = true;
    partLimit = count;
    return true;
}

bool sendInParts(const QString &remoteName, qint64 limit, SplitState state,
                 const std::function<bool(const QString &partName)> &sendPart) {
    quint64 offset = 0;
    for (int part = 0;; ++part) {
        // Set anew for each part, since a cut leaves that part's byte count here, which then moves
        // the offset.
        state.partLimit = limit;
        state.partAborted = false;
        state.transferOffset = offset;
        if (!sendPart(splitPartName(remoteName, part)))
            return false;
        // A part that ran to its end without a cut used up the source.
        if (!state.partAborted)
            return true;
        offset += quint64(state.partLimit);
    }
}
