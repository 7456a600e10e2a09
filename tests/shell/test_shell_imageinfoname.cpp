// The active image's caption from the first bytes of the box's image.info.

#include <gtest/gtest.h>

#include "ImageInfoName.h"

namespace {

TEST(ImageInfoCaption, NameLineVariants) {
    struct Case {
        QByteArray head;
        QString caption;
    };
    const QString base = QStringLiteral("DreamFlash Image");
    const QString arrow = base + QStringLiteral(" -> ");
    // The key counts at the very first byte and in either case; the name ends at a line feed or a
    // zero byte, and a carriage return stays in it. The explicit length 11 keeps the bytes after
    // the zero in the QByteArray. Of 40 'x' 27 remain: 32 bytes less the 5 of "name=".
    const Case cases[] = {
        {"name=Test2\n", arrow + QStringLiteral("Test2")},
        {"name=Test2\r\nversion=3\n", arrow + QStringLiteral("Test2\r")},
        {"NAME=Big\n", arrow + QStringLiteral("Big")},
        {"Name=Mixed", arrow + QStringLiteral("Mixed")},
        {"name=\n", arrow},
        {QByteArray("name=ab\0cd\n", 11), arrow + QStringLiteral("ab")},
        {"name=" + QByteArray(40, 'x'), arrow + QString(27, QLatin1Char('x'))},
        {"version=3\nname=Test2\n", base},
        {"nam", base},
        {"", base},
        {" name=Test2\n", base},
    };
    for (const Case &c : cases)
        EXPECT_EQ(imageInfoCaption(c.head), c.caption) << c.head.toStdString();
}

TEST(ImageInfoCaption, LineFeedAfterTheFirst32BytesIsNotSeen) {
    // The line feed stands at offset 35, beyond the 32 bytes looked at.
    const QByteArray head = "name=" + QByteArray(30, 'y') + "\n";
    EXPECT_EQ(imageInfoCaption(head),
              QStringLiteral("DreamFlash Image -> ") + QString(27, QLatin1Char('y')));
}

} // namespace
