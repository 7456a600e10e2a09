#pragma once

#include <QString>

#include <exception>

// The silent abort: thrown to end an operation without telling the user.
class EAbort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

// Caption of the error box: the executable's file name up to its first full
// stop, every character after the first in lower case ("TAVREL.bin" gives
// "Tavrel").
QString applicationTitle(const QString &executableFileName);

// Text of the error box: the message, with a full stop added when it ends in
// a character that sorts after the full stop ("Timeout" gives "Timeout.",
// "Done!" and "Done." stay).
QString errorBoxText(const QString &message);
