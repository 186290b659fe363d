/*
 * Writes one line with echo off and one with it on: stderr gets only the second, while the log
 * keeps both until cleared.
 */
#include "engine/log.h"

#include <gtest/gtest.h>

namespace {

using engine::Log;

TEST(LogTest, KeepsLinesInOrderAndEchoesOnlyWhenAsked) {
    Log::Clear();
    testing::internal::CaptureStderr();
    Log::Write("quiet");
    Log::SetEcho(true);
    Log::Write("loud");
    Log::SetEcho(false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "loud\n");
    EXPECT_EQ(Log::Lines(), std::vector<std::string>({"quiet", "loud"}));

    Log::Clear();
    EXPECT_TRUE(Log::Lines().empty());
}

}  // namespace
