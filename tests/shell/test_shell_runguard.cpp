/*
 * Checks that RunGuard holds a shared flag for its lifetime and, if the flag is already set,
 * converts to false, calls the callback if given and leaves the flag alone.
 */
#include "RunGuard.h"

#include <gtest/gtest.h>

TEST(RunGuardTest, ASecondRunIsRefusedWhileTheFirstHoldsTheMark) {
    bool running = false;
    int refusals = 0;
    const auto refused = [&refusals] { ++refusals; };
    {
        const RunGuard first(running, refused);
        EXPECT_TRUE(first);
        EXPECT_TRUE(running);
        {
            const RunGuard second(running, refused);
            EXPECT_FALSE(second);
            EXPECT_EQ(refusals, 1);
        }
        // The refused run does not take the first one's mark with it.
        EXPECT_TRUE(running);
        // Without a callback the refusal leaves the count at 1.
        const RunGuard silent(running);
        EXPECT_FALSE(silent);
        EXPECT_EQ(refusals, 1);
    }
    EXPECT_FALSE(running);
    const RunGuard again(running, refused);
    EXPECT_TRUE(again);
    EXPECT_EQ(refusals, 1);
}
