// Game texts used as formats: only conversions that match the arguments
// are filled; everything else prints as text.
#include "platform/textformat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Format(const char* text, i32 number, const char* name)
{
    char out[64];
    FormatGameText(out, sizeof(out), text, "ds", number, name);
    return out;
}

TEST(TextFormatTest, ConversionsThatDoNotMatchTheArgumentsPrintAsText)
{
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Player %d cannot order a %s", "Player 2 cannot order a Tank"},
        {"%s for player %d", "%s for player %d"}, // both kinds out of order
        {"Player %5d / %-6s|", "Player     2 / Tank  |"},
        {"%x and %ld", "2 and %ld"},     // the second needs a string
        {"%d %s %d %s", "2 Tank %d %s"}, // more conversions than arguments
        {"%n%p%f", "%n%p%f"},            // never filled
        {"100%% sure, %d", "100% sure, 2"},
        {"%999999d", "%999999d"}, // a width beyond two digits is text
        {"ends with %", "ends with %"},
        {"no conversion", "no conversion"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.text, 2, "Tank"), c.shown) << c.text;
}

TEST(TextFormatTest, TheOutputIsCutToTheBufferAndANullTextIsEmpty)
{
    char out[8];
    EXPECT_EQ(FormatGameText(out, sizeof(out), "%s and more", "s", "Tankette"), 7u);
    EXPECT_STREQ(out, "Tankett");
    EXPECT_EQ(FormatGameText(out, sizeof(out), nullptr, "d", 5), 0u);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(FormatGameText(out, sizeof(out), "%s", "s", nullptr), 6u);
    EXPECT_STREQ(out, "(null)");
    char one[1] = {'x'};
    EXPECT_EQ(FormatGameText(one, sizeof(one), "abc", ""), 0u);
    EXPECT_EQ(one[0], 0);
}

} // namespace
