// A scratch data root with the debug log on, for tests that read the log.
#pragma once

#include "session/globals.h"
#include "host/files.h"
#include "platform/debug.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

struct LoggedRootTest : ::testing::Test {
    ScratchFolder root;
    void StartLog() { UseLoggedRoot(root); }
    std::string Log() const { return root.Read("debug.log"); }
    // Each line is found after the one before it.
    void ExpectInOrder(const std::vector<std::string>& lines) const
    {
        std::string log = Log();
        std::size_t at = 0;
        for (const std::string& line : lines) {
            std::size_t found = log.find(line, at);
            ASSERT_NE(found, std::string::npos) << line << "\n" << log;
            at = found + line.size();
        }
    }
};
