// The ports the process tests give their programs.
#include "support/ports.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// One range of ephemeral ports and the range that the tests should use beside it, both ends
// included.
struct PortRangeCaseType {
    const char* what;
    PortRangeType ephemeral, expected;
};

// The first row leaves 22768 ports below the range and 4536 above it, and the lower side is
// expected. The last row leaves nothing on either side, and {1, 0}, with its first port after its
// last, stands for an empty range.
const PortRangeCaseType portRangeCases[] = {
    {"the usual range: the ports below it", {32768, 60999}, {10000, 32767}},
    {"a low range: the ports above it", {10000, 20000}, {20001, 65535}},
    {"a range up to the last port: below it", {40000, 65535}, {10000, 39999}},
    {"a range from below the lowest test port", {5000, 60000}, {60001, 65535}},
    {"every port ephemeral: none", {1024, 65535}, {1, 0}},
};

TEST(PortRangeTest, TheTestPortsLieOutsideTheEphemeralRange)
{
    for (const PortRangeCaseType& c : portRangeCases) {
        PortRangeType range = TestPortRange(c.ephemeral);
        EXPECT_EQ(range.first, c.expected.first) << c.what;
        EXPECT_EQ(range.last, c.expected.last) << c.what;
    }
}

// The system hands out ephemeral ports by itself, so one from that range could be taken between
// being found and being used.
TEST(PortRangeTest, EachPortGivenIsFreeNewAndOutsideTheEphemeralRange)
{
    PortRangeType ephemeral = EphemeralPortRange();
    PortRangeType range = TestPortRange(ephemeral);
    std::set<unsigned short> given;
    for (int i = 0; i < 8; i++) {
        unsigned short port = FreeLoopbackPort();
        ASSERT_NE(port, 0);
        EXPECT_TRUE(port >= range.first && port <= range.last) << port;
        EXPECT_TRUE(port < ephemeral.first || port > ephemeral.last) << port;
        EXPECT_TRUE(given.insert(port).second) << port << " given twice";
    }
}

} // namespace
