// A scratch data root with the debug log on and a fresh memory pool.
#pragma once

#include "session/globals.h"
#include "host/files.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

struct DataRootTest : ::testing::Test {
    ScratchFolder root;
    DebugCapture capture;
    void SetUp() override
    {
        UseLoggedRoot(root);
        ASSERT_EQ(InitMem(0x400000), 1);
        capture.reports.clear();
    }
    void TearDown() override { ShutdownMem(); }
    // The log lines written since, without their frame stamps.
    std::string Logged() const
    {
        std::string lines;
        for (const std::string& report : capture.reports)
            lines += report.substr(8);
        return lines;
    }
};
