#include "game/gamestart_standins.h"
#include "game/mode.h"
#include "game/statusoverlay.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> formatted;

template <int N> void FormatLine(char* line)
{
    std::snprintf(line, STATUS_LINE_SIZE, "line %d: 100%% %%s %%n", N);
    formatted.push_back(line);
}

TEST(StatusOverlayTest, OnlyEnabledLinesAreFormattedInTableOrderAndPercentSignsAreHarmless)
{
    formatted.clear();
    statusVariables[0] = {FormatLine<0>, 1};
    statusVariables[1] = {FormatLine<1>, 0};
    statusVariables[2] = {FormatLine<2>, 1};
    statusVariables[3] = {nullptr, 1};
    statusVariableCount = 4;
    framecount = 50;
    frameStartTime = 1000;
    lastMeterTime = 0;
    DrawDebugInfo();
    EXPECT_EQ(formatted, (std::vector<std::string>{"line 0: 100% %s %n", "line 2: 100% %s %n"}));
    EXPECT_FLOAT_EQ(frameRate, 50.0f);
}

TEST(StatusOverlayTest, ACountBeyondTheTableIsHeldToIt)
{
    formatted.clear();
    for (StatusVariableType& entry : statusVariables)
        entry = {FormatLine<7>, 1};
    statusVariableCount = 1000;
    DrawDebugInfo();
    EXPECT_EQ(formatted.size(), (std::size_t)STATUS_VARIABLE_COUNT);
}

} // namespace
