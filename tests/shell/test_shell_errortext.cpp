/*
 * Table tests for the two text helpers of the error box and for EAbort: rows hold UTF-8 literals
 * that are decoded before the call, and the raw input is printed when a row fails.
 */
#include "ErrorText.h"

#include <gtest/gtest.h>

struct TitleCase {
    const char *fileName;
    const char *title;
};

TEST(ErrorText, TitleIsFileNameUpToFirstFullStopCapitalisedAsFirstLetter) {
    const TitleCase cases[] = {
        {"tavrel", "tavrel"},     {"Tavrel", "Tavrel"}, {"TAVREL.bin", "Tavrel"},
        {"TaVrEl.x.y", "Tavrel"}, {".hidden", ""},      {"", ""},
        {"Ärger.exe", "Ärger"},   {"ÄRGER", "Ärger"},
    };
    for (const TitleCase &c : cases)
        EXPECT_EQ(applicationTitle(QString::fromUtf8(c.fileName)), QString::fromUtf8(c.title))
            << c.fileName;
}

struct TextCase {
    const char *message;
    const char *text;
};

// The rule compares code values with '.' (0x2E): '?' (0x3F) gets a full stop, while '!' (0x21),
// '-' (0x2D) and a blank (0x20) do not. An empty message stays empty.
TEST(ErrorText, FullStopAddedAfterCharactersSortingAfterIt) {
    const TextCase cases[] = {
        {"Connection refused", "Connection refused."},
        {"Port 21", "Port 21."},
        {"Done.", "Done."},
        {"Done!", "Done!"},
        {"Why?", "Why?."},
        {"a/b", "a/b."},
        {"Sizes: 1-2", "Sizes: 1-2."},
        {"Range 1-", "Range 1-"},
        {"Wait ", "Wait "},
        {"Größe ü", "Größe ü."},
        {"", ""},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(errorBoxText(QString::fromUtf8(c.message)), QString::fromUtf8(c.text))
            << c.message;
}

TEST(ErrorText, AbortIsAStandardException) {
    const std::exception &error = EAbort();
    EXPECT_NE(dynamic_cast<const EAbort *>(&error), nullptr);
}
