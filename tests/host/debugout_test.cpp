/*
 * Checks that HostDebuggerAttached reports a debugger for a non-zero TracerPid in the text of a
 * Linux process status file, and none when the line is missing or the text is empty.
 */
#include "host/debugout.h"

#include <gtest/gtest.h>

namespace {

TEST(DebuggerTest, ATracerPidOtherThanZeroMeansADebugger)
{
    const struct {
        const char* status;
        int attached;
    } cases[] = {
        {"Name:\tkestrune\nTracerPid:\t0\nUid:\t1000\n", 0},
        {"Name:\tkestrune\nTracerPid:\t4711\n", 1},
        {"Name:\tkestrune\n", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostDebuggerAttached(c.status), c.attached) << c.status;
}

} // namespace
