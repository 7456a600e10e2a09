// The FTP core on any reply bytes, in any split: lines stay within their
// limit, each reply moves a request by at most one step of commands, no
// command carries a line end, and names decoded from the wire encode back to
// the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "FtpCommandSequence.h"
#include "FtpReplyParser.h"
#include "FtpText.h"

namespace {

FtpCommandSequence sequenceFor(uint8_t choice) {
    switch (choice % 5) {
    case 0:
        return FtpCommandSequence::login(QStringLiteral("root"), QStringLiteral("pw"));
    case 1:
        return FtpCommandSequence::single(ftpPwdAsync, "PWD");
    case 2:
        return FtpCommandSequence::single(ftpSizeAsync, "SIZE f");
    case 3:
        return FtpCommandSequence::rename("RNFR a", "RNTO b");
    default:
        return FtpCommandSequence::transfer(ftpGetAsync, "PORT 127,0,0,1,4,1", "RETR f");
    }
}

void check(const FtpCommandSequence::Step &step, int &commands) {
    if (step.send.size() > 1)
        std::abort();
    for (const QByteArray &line : step.send) {
        if (line.contains('\r') || line.contains('\n'))
            std::abort();
        ++commands;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2)
        return 0;
    const char *bytes = reinterpret_cast<const char *>(data) + 2;
    const qsizetype len = qsizetype(size - 2);
    const qsizetype split = data[0] % (len + 1);

    const QByteArray all(bytes, len);
    if (ftpTextToWire(ftpTextFromWire(all)) != all)
        std::abort();

    FtpReplyParser parser;
    const FtpReplyParser::Limits limits{256, 8, 1024};
    parser.setLimits(limits);
    FtpCommandSequence sequence = sequenceFor(data[1]);
    int commands = 0;
    int replies = 0;
    check(sequence.start(), commands);
    for (const auto &[from, to] : {std::pair{qsizetype(0), split}, std::pair{split, len}}) {
        parser.feed(bytes + from, to - from);
        QByteArray line;
        bool completed = false;
        FtpReply reply;
        while (parser.nextLine(line, completed, reply)) {
            if (line.size() > limits.lineBytes)
                std::abort();
            if (!completed)
                continue;
            ++replies;
            ftpSizeFromReply(reply.text);
            ftpDirectoryFromReply(reply.text);
            check(sequence.onReply(reply), commands);
            // The data connection ends now and then, as it may at any time.
            if (reply.code % 7 == 0)
                check(sequence.onDataEnd(reply.code % 2 ? FtpCommandSequence::DataEnd::Failed
                                                        : FtpCommandSequence::DataEnd::Orderly),
                      commands);
        }
    }
    if (commands > replies + 1)
        std::abort();
    return 0;
}
