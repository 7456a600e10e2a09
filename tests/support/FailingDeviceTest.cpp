/*
 * Checks how a FailingDevice cuts reads and writes off at its byte limit: the call that reaches
 * the limit moves only what is left, and the next one returns -1.
 */
#include <gtest/gtest.h>

#include "FailingDevice.h"

namespace {

TEST(FailingDevice, ReadsUpToTheLimitThenFails) {
    FailingDevice device(5, "0123456789");
    ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    char buffer[8];
    EXPECT_EQ(device.read(buffer, 3), 3);
    // Three of the five bytes are gone, so a request for eight yields only "34".
    EXPECT_EQ(device.read(buffer, 8), 2);
    EXPECT_EQ(QByteArray(buffer, 2), "34");
    EXPECT_EQ(device.read(buffer, 8), -1);
    EXPECT_FALSE(device.errorString().isEmpty());
}

TEST(FailingDevice, WritesUpToTheLimitThenFails) {
    FailingDevice device(4);
    ASSERT_TRUE(device.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    EXPECT_EQ(device.write("abc"), 3);
    EXPECT_EQ(device.write("def"), 1);
    EXPECT_EQ(device.write("g"), -1);
    EXPECT_EQ(device.data(), "abcd");
    EXPECT_EQ(device.moved(), 4);
}

TEST(FailingDevice, AShortContentEndsBeforeTheLimitWithoutAnError) {
    FailingDevice device(100, "ab");
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    // The two bytes end far below the limit of 100, so this is a plain end of data.
    EXPECT_EQ(device.readAll(), "ab");
    EXPECT_TRUE(device.atEnd());
    EXPECT_EQ(device.read(1), QByteArray());
}

} // namespace
