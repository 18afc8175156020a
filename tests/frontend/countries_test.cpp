/*
 * Writes small country files into a scratch folder, loads them and checks the records, grid points
 * and texts that come out, along with the log. Each load replaces the database of the one before,
 * so a test may load many files in a row. Country names come from the game text table, which SetUp
 * fills for the first two countries, and not from the file. The quoted string reader is tested by
 * itself at the end.
 */
#include "frontend/countries.h"

#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct CountryDatabaseTest : ::testing::Test {
    ScratchFolder root;
    DebugCapture capture;
    void SetUp() override
    {
        UseLoggedRoot(root);
        ASSERT_EQ(InitMem(MEM_SOFTWARE_POOL), 1);
        gameText[COUNTRY_NAME_TEXT] = "Firstland";
        gameText[COUNTRY_NAME_TEXT + 1] = "Secondland";
    }
    void TearDown() override
    {
        // Freed while the memory pool is still up.
        FreeCountryDatabase();
        // The table is global, so the names set here would otherwise be seen by later tests.
        for (const char*& text : gameText)
            text = nullptr;
        ShutdownMem();
        ShutdownDebug();
    }
    int Load(const std::string& file)
    {
        root.Write("data/countries2.dat", file);
        return LoadCountryDatabase();
    }
    static std::vector<i32> Grid(const CountryType& country)
    {
        // The points lie flat as pairs, so a count of 2 means four values.
        return std::vector<i32>(country.gridPoints, country.gridPoints + 2 * country.gridCount);
    }
};

std::string ManyCountries(int count)
{
    // Country i gets the point i, 1, which lets a test recognise a record by its grid.
    std::string file;
    for (int i = 0; i < count; i++)
        file += "country \"c" + std::to_string(i) + "\"\ngrid " + std::to_string(i) + " 1\n";
    return file;
}

TEST_F(CountryDatabaseTest, AMissingFileFailsWithItsLogLine)
{
    EXPECT_EQ(LoadCountryDatabase(), 0);
    EXPECT_NE(capture.Joined().find("Could not load countries file\n"), std::string::npos);
    EXPECT_EQ(countryCount, 0);
}

struct GridCaseType {
    const char* name;
    const char* file;
    i32 countries;
    std::vector<i32> grid; // of the first country
};

// A keyword with fewer than two values on its line stores nothing, and reading goes on with the
// next line. Points given before the first country are dropped, a second statement on the same
// line counts, and 12ab is read as 12.
TEST_F(CountryDatabaseTest, GridPointsAreStoredOnlyWhenBothValuesStandOnTheLine)
{
    const GridCaseType cases[] = {
        {"no country", "grid 1 2\ntext \"orphan\"\n", 0, {}},
        {"before the first country", "grid 1 2\ntextpos 7\ncountry \"a\"\ngrid 3 4\n", 1, {3, 4}},
        {"one value", "country \"a\"\ngrid 5\ngrid 6 7\n", 1, {6, 7}},
        {"two statements on a line", "country \"a\"\ngrid 1 2 grid 3 4\n", 1, {1, 2, 3, 4}},
        {"capitals and signs", "COUNTRY \"a\"\nGrId -1 +2\n", 1, {-1, 2}},
        {"comments",
         "/* a /* nested */ note */ country \"a\" // trailing\n grid 8 /* in between */ 9 // end\n",
         1,
         {8, 9}},
        {"cut off after the keyword", "country \"a\"\ngrid 1 2\ngrid", 1, {1, 2}},
        {"cut off after one value", "country \"a\"\ngrid 1", 1, {}},
        {"digits then letters", "country \"a\"\ngrid 12ab 3\n", 1, {12, 3}},
    };
    for (const GridCaseType& c : cases) {
        ASSERT_EQ(Load(c.file), 1) << c.name;
        ASSERT_EQ(countryCount, c.countries) << c.name;
        // With no country loaded there is no first record to read.
        if (c.countries) {
            EXPECT_EQ(Grid(countries[0]), c.grid) << c.name;
        }
    }
}

TEST_F(CountryDatabaseTest, RecordsTakeTheirDefaultsNamesAndSettings)
{
    ASSERT_EQ(Load("country \"a\"\nposition 1 2 3 4\n"
                   "country \"b\"\ntextpos 9 8\ngraphy 33\ntext \"one\"\n"),
              1);
    ASSERT_EQ(countryCount, 2);
    EXPECT_STREQ(countries[0].name, "Firstland");
    EXPECT_STREQ(countries[1].name, "Secondland");
    EXPECT_EQ(countries[0].textPos[0], 1);
    EXPECT_EQ(countries[0].textPos[1], 2);
    // The third number given for the position, 3, is not the one kept here. Country b, which gives
    // no position, has 4 in this place as well.
    EXPECT_EQ(countries[0].textPos[2], 4);
    EXPECT_EQ(countries[0].graphY, 280);
    EXPECT_EQ(countries[0].text[0][0], nullptr);
    EXPECT_EQ(countries[1].textPos[0], 9);
    EXPECT_EQ(countries[1].textPos[1], 8);
    EXPECT_EQ(countries[1].textPos[2], 4);
    EXPECT_EQ(countries[1].graphY, 33);
    EXPECT_STREQ(countries[1].text[0][0], "one");
    // The 4 bytes are the three letters of "one" and its terminator.
    EXPECT_NE(capture.Joined().find("Country database has 2 entries with 4 bytes of text\n"), std::string::npos);
}

TEST_F(CountryDatabaseTest, SixtyOneTextLinesKeepSixtyTheLastHoldingTheSixtyFirst)
{
    std::string file = "country \"a\"\n";
    for (int i = 1; i <= 61; i++)
        file += "text \"line " + std::to_string(i) + "\"\n";
    ASSERT_EQ(Load(file), 1);
    EXPECT_STREQ(countries[0].text[0][0], "line 1");
    EXPECT_STREQ(countries[0].text[1][0], "line 21");
    EXPECT_STREQ(countries[0].text[2][18], "line 59");
    EXPECT_STREQ(countries[0].text[2][19], "line 61");
}

TEST_F(CountryDatabaseTest, LongStringsAndTokensAreCut)
{
    std::string longText(300, 'x');
    std::string longToken(40, 'k');
    ASSERT_EQ(Load("country \"a\"\ntext \"" + longText + "\"\n" + longToken + "\ngrid 1 2\n"), 1);
    // 255 characters and the terminator are kept of the 300.
    EXPECT_EQ(std::strlen(countries[0].text[0][0]), 255u);
    EXPECT_EQ(Grid(countries[0]), (std::vector<i32>{1, 2}));
    // The 40-letter token is reported by its first 31 letters, and the rest is not taken for a
    // token of its own.
    std::string logged = "LoadCountryDatabase: Unrecognised token '" + std::string(31, 'k') + "'\n";
    std::string log = capture.Joined();
    std::size_t first = log.find(logged);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(log.find(logged, first + 1), std::string::npos); // once for each pass
}

TEST_F(CountryDatabaseTest, ANameOnTheNextLineIsNotTakenFromThere)
{
    ASSERT_EQ(Load("country\n\"stray\"\ntext \"kept\"\n"), 1);
    ASSERT_EQ(countryCount, 1);
    EXPECT_STREQ(countries[0].text[0][0], "kept");
}

TEST_F(CountryDatabaseTest, AtMostAHundredAndFortyOneCountries)
{
    ASSERT_EQ(Load(ManyCountries(142)), 1);
    ASSERT_EQ(countryCount, 141);
    // Index 140 is the last that fits; the 142nd country is dropped without making the load fail.
    EXPECT_EQ(Grid(countries[140]), (std::vector<i32>{140, 1}));
    ASSERT_EQ(Load(ManyCountries(3)), 1); // a new load replaces the pools
    EXPECT_EQ(countryCount, 3);
}

TEST(QuotedStringTest, CopiesBetweenQuotesOrReturnsTheEnd)
{
    char out[QUOTED_STRING_SIZE];
    const char* text = "  \"abc\" rest";
    // Two spaces, the opening quote, three letters and the closing quote make 7, so the result
    // points just past the closing quote.
    EXPECT_EQ(ReadQuotedString(out, text), text + 7);
    EXPECT_STREQ(out, "abc");
    const char* open = "x \"unclosed";
    // With no closing quote the copy runs to the end of the text, and the end is returned.
    EXPECT_EQ(ReadQuotedString(out, open), open + std::strlen(open));
    EXPECT_STREQ(out, "unclosed");
    const char* none = "no quote";
    EXPECT_EQ(ReadQuotedString(out, none), none + std::strlen(none));
    // The output is emptied, so "unclosed" from the call before does not remain.
    EXPECT_STREQ(out, "");
}

} // namespace
