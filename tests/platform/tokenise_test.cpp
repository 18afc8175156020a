/*
 * Tests splitting text into tokens and reading numbers from them. The Tokens helper calls GetToken
 * repeatedly, passing each returned position back in until it is null, and collects the tokens
 * that are not empty. Line counting goes through the global tokenLine, which the helper resets
 * before each text and the tests read afterwards.
 */
#include "platform/tokenise.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every token of the text, as a reader takes them; fails on a reader that
// would not finish.
std::vector<std::string> Tokens(const char* text, int allowBlanks = 0)
{
    std::vector<std::string> tokens;
    tokenLine = 1;
    const char* p = text;
    char token[TOKEN_SIZE];
    for (size_t steps = 0; p; steps++) {
        // A reader that moves on by at least one character per call finishes within this many
        // steps; one that stands still is reported instead of looping forever.
        if (steps > std::strlen(text) + 1) {
            ADD_FAILURE() << "no progress in '" << text << "'";
            break;
        }
        p = GetToken(p, token, sizeof(token), allowBlanks);
        // Checked after the call and not skipped on a null return, because the last token can
        // arrive together with null. An empty token means that only blanks or comments were left.
        if (token[0])
            tokens.push_back(token);
    }
    return tokens;
}

using Strings = std::vector<std::string>;

TEST(Tokeniser, SplitsTokensAtBlanksHighBytesSlashesAndComments)
{
    struct Case {
        const char* what;
        const char* text;
        Strings tokens;
        i32 lines;
    } cases[] = {
        {"blanks and line ends", "a b\tc\r\nd", {"a", "b", "c", "d"}, 2},
        {"bytes from 128 up separate", "x\xC8y\xFFz", {"x", "y", "z"}, 1},
        {"a number ends before a block comment", "12/*c*/34", {"12", "34"}, 1},
        {"block comments nest", "/* a /* b */ still a comment */ x", {"x"}, 1},
        {"a line comment inside a block does not end it", "/* // */ x\n", {"x"}, 2},
        {"a line comment runs to the line end", "a // b */ c\nd", {"a", "d"}, 2},
        {"a line comment at the very end", "a //", {"a"}, 1},
        {"a slash between words splits them", "a/b", {"a", "/", "b"}, 1},
        {"a lone slash is a token", "/", {"/"}, 1},
        {"a stray closing mark", "*/ x", {"*", "/", "x"}, 1},
        {"an unterminated comment ends the text", "a /* b\n c", {"a"}, 2},
        {"line feeds inside comments count", "\n/*\n\n*/\nq", {"q"}, 5},
        {"nothing", "", {}, 1},
    };
    for (const Case& c : cases) {
        // Has to come before the check of tokenLine, which holds the count left by this call.
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.what;
        EXPECT_EQ(tokenLine, c.lines) << c.what;
    }
}

TEST(Tokeniser, WithBlanksATokenRunsToTheLineEndOrASlash)
{
    // The blank before the comment stays part of the token, so callers get "walker " with its
    // trailing space. A tab still separates, as the next check shows.
    EXPECT_EQ(Tokens("unit mk 1 walker // note\r\nnext", 1), (Strings{"unit mk 1 walker ", "next"}));
    EXPECT_EQ(Tokens("a b\tc", 1), (Strings{"a b", "c"}));
}

TEST(Tokeniser, GetTokenReportsTheEndAndKeepsTheLastToken)
{
    char token[TOKEN_SIZE] = "old";
    EXPECT_EQ(GetToken(nullptr, token, sizeof(token), 0), nullptr);
    EXPECT_STREQ(token, "");

    const char* text = "abc";
    // Null means that the text is used up, not that no token was found: "abc" is delivered in the
    // same call. A caller that stops on null alone would lose the last token.
    EXPECT_EQ(GetToken(text, token, sizeof(token), 0), nullptr);
    EXPECT_STREQ(token, "abc");

    text = "abc def";
    const char* next = GetToken(text, token, sizeof(token), 0);
    // The position returned is the blank right after the token; skipping it is left to the next
    // call.
    EXPECT_EQ(next, text + 3);
    EXPECT_EQ(GetToken("   /* only a comment */  ", token, sizeof(token), 0), nullptr);
    EXPECT_STREQ(token, "");
    EXPECT_EQ(SkipSpaceAndComments("  // x"), nullptr);
}

TEST(Tokeniser, AnOverlongTokenIsCutToTheBufferAndReadWhole)
{
    std::string text = std::string(40, 'k') + " next";
    char token[8];
    std::memset(token, '#', sizeof(token));
    const char* p = GetToken(text.c_str(), token, sizeof(token), 0);
    // A buffer of 8 holds 7 characters and the terminator. The other 33 are consumed as well,
    // otherwise the next call would return more of the k's instead of "next".
    EXPECT_STREQ(token, "kkkkkkk");
    GetToken(p, token, sizeof(token), 0);
    EXPECT_STREQ(token, "next");
}

} // namespace

TEST(Tokeniser, NumbersAreReadFromATokensLeadingPart)
{
    struct Case {
        const char* token;
        double real;
        i32 integer;
    } cases[] = {
        {"1.5", 1.5, 1},
        {"-2", -2, -2},
        {"+.5", 0.5, 0},
        {"3.", 3, 3},
        {"1e3", 1000, 1},
        {"2.5E-1x", 0.25, 2},
        {"1e", 1, 1},
        {"1e+", 1, 1},
        {"2,5", 2, 2},
        {".", 0, 0},
        {"-", 0, 0},
        {"e5", 0, 0},
        {"0x10", 0, 0},
        {"inf", 0, 0},
        {"nan", 0, 0},
        {"1e-400", 0, 1},
        {"4294967297", 4294967297.0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TokenReal(c.token), c.real) << c.token;
        EXPECT_EQ(TokenInteger(c.token), c.integer) << c.token;
    }
    // A value too large for a double becomes an infinity that keeps its sign.
    EXPECT_EQ(TokenReal("-1e400"), -HUGE_VAL);
}
