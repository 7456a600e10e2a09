#pragma once

// What a terminal widget shows, for the tests that link the terminal library.

#include <QTest>

#include "TnEmulVT.h"

inline bool screenContains(const TTnEmulVT &term, const QString &text) {
    return term.screenLines().join(QLatin1Char('\n')).contains(text);
}

inline bool waitForScreen(const TTnEmulVT &term, const QString &text, int milliseconds = 5000) {
    return QTest::qWaitFor([&] { return screenContains(term, text); }, milliseconds);
}
