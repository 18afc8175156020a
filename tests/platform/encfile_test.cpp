/*
 * Checks reading and caching of game files against a data root on disk, comparing returned bytes,
 * stored files and log text. Files are put in place with forward-slash paths under the root, while
 * the functions under test mostly get backslash names. Loaded bytes belong to the caller until
 * FreeEncryptedFile or TakeEncryptedText gets them. Log lines gather in capture, so a test that
 * compares the whole log after an earlier call clears the reports first.
 */
#include "dataroot.h"
#include "mkdata/mkdata.h"
#include "platform/cipher.h"
#include "platform/datafile.h"
#include "platform/encfile.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct EncFileTest : DataRootTest {
    void SetUp() override
    {
        DataRootTest::SetUp();
        discSearchCount = DISC_SEARCH_LIMIT; // no disc to look for
    }
    // Builds the line CacheFile logs for a copy; the size is the source's byte count, so an empty
    // file reads "(0 bytes)".
    std::string Copying(const std::string& name, const std::string& bare, std::size_t size) const
    {
        return "CacheFile: Copying '" + name + "' to '" + std::string(rootDirectory) + "\\cache\\" + bare + "' (" +
               std::to_string(size) + " bytes)...\n";
    }
};

TEST_F(EncFileTest, EncipheredFilesReadBackAsWritten)
{
    // The last text holds a NUL and so needs its explicit length of 3; 70000 bytes is more than a
    // 16-bit length could carry.
    std::string plains[] = {"", "x", "TARVO\r\n//\r\n", std::string(70000, 'q'), std::string("\0\xff\x80", 3)};
    for (const std::string& plain : plains) {
        ASSERT_EQ(WriteDemoEncFile(root.path, "data/text.txt", plain), 1);
        // No text here is 99 bytes long, so a length left unwritten shows up, above all for the
        // empty text, which must give 0.
        u32 length = 99;
        // Backslashes and different case must still lead to data/text.txt.enc.
        u8* bytes = LoadEncryptedFile("data\\TEXT.txt", &length);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(std::string((const char*)bytes, length), plain);
        FreeEncryptedFile(bytes);
    }
    // The stored bytes are not the plain ones.
    EXPECT_NE(root.Read("data/text.txt.enc"), plains[4]);
}

TEST_F(EncFileTest, TheRunningByteStartsFromTheLengthAndSteps)
{
    std::vector<u8> zeros(4, 0);
    // Plain zeros leave the running byte itself in the output, so its steps can be read off
    // directly.
    std::vector<u8> stored = EncipherBytes(zeros);
    u8 start = CipherStartValue(4);
    // The casts wrap at 256 as the stored bytes do: after 250, a step of 10 would give 4.
    EXPECT_EQ(stored, (std::vector<u8>{start, (u8)(start + CIPHER_STEP), (u8)(start + 2 * CIPHER_STEP),
                                       (u8)(start + 3 * CIPHER_STEP)}));
    EXPECT_NE(CipherStartValue(4), CipherStartValue(5));
}

TEST_F(EncFileTest, AMissingFileIsLoggedAndGivesNothing)
{
    u32 length = 99;
    EXPECT_EQ(LoadEncryptedFile("data\\none.ref", &length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_NE(Logged().find("LoadEncryptedFile: Could not open 'data\\none.ref.enc'\n"), std::string::npos);
    // A name of 400 characters fails by returning null, and the length pointer may be null too.
    EXPECT_EQ(LoadEncryptedFile(std::string(400, 'n').c_str(), nullptr), nullptr);
}

TEST_F(EncFileTest, ALoadedFileBecomesATextInThePoolOrNothingWhenItHasNoRoom)
{
    ASSERT_EQ(WriteDemoEncFile(root.path, "rules.ai", std::string("max_firepower 3\0x", 17)), 1);
    u32 length = 0;
    u8* plain = LoadEncryptedFile("rules.ai", &length);
    // This takes over the loaded bytes, so plain must not be freed afterwards; the text it returns
    // goes back through FreeMem.
    char* text = TakeEncryptedText(plain, length, "test text");
    ASSERT_NE(text, nullptr);
    // 17 bytes were loaded and the 18th is the added terminator; the NUL inside the file stays
    // where it was.
    EXPECT_EQ(std::string(text, length + 1), std::string("max_firepower 3\0x\0", 18));
    FreeMem(text);
    // Larger than the whole pool: the loaded bytes are freed all the same.
    ASSERT_EQ(WriteDemoEncFile(root.path, "big.ai", std::string(0x400000, 'b')), 1);
    plain = LoadEncryptedFile("big.ai", &length);
    EXPECT_EQ(TakeEncryptedText(plain, length, "test text"), nullptr);
}

TEST_F(EncFileTest, CacheFileCopiesUnderTheBareName)
{
    // This puts the cache folder in place, because CacheFile fails when it is not there.
    root.Write("cache/.keep", "");
    struct {
        const char* name;
        std::size_t size;
    } cases[] = {
        {"data\\x\\y.sfx", 65536},
        {"y.sfx", 32769},
        {"data\\x\\empty.sfx", 0},
        {"data\\x\\small.sfx", 10},
    };
    root.Write("data/x/empty.sfx", "");
    for (const auto& c : cases) {
        std::string contents;
        for (std::size_t i = 0; i < c.size; i++)
            contents += (char)(i * 7);
        std::string relative = c.name;
        for (char& ch : relative)
            if (ch == '\\')
                ch = '/';
        root.Write(relative, contents);
        capture.reports.clear();
        CacheFile(c.name);
        std::string bare = relative.substr(relative.rfind('/') == std::string::npos ? 0 : relative.rfind('/') + 1);
        // The first two cases share cache/y.sfx, so the second copy has to replace 65536 bytes
        // with 32769 and leave no tail of the first.
        EXPECT_EQ(root.Read("cache/" + bare), contents) << c.name;
        EXPECT_EQ(Logged(), Copying(c.name, bare, c.size)) << c.name;
    }
}

TEST_F(EncFileTest, CacheFileFailuresAreLogged)
{
    CacheFile("data\\missing.sfx");
    EXPECT_NE(Logged().find("** CACHE COPY FAILURE - Could not find file 'data\\missing.sfx' **\n"), std::string::npos);
    // No cache folder: the destination cannot be opened.
    root.Write("data/a.sfx", "abc");
    capture.reports.clear();
    CacheFile("data\\a.sfx");
    EXPECT_NE(Logged().find("** CACHE COPY FAILURE - Could not write file '" + std::string(rootDirectory) +
                            "\\cache\\a.sfx'\n"),
              std::string::npos);
}

TEST_F(EncFileTest, CleanFileCacheDeletesEveryFile)
{
    root.Write("cache/a.sfx", "a");
    root.Write("cache/B.krm", "b");
    root.Write("cache/sub/keep", "k");
    CleanFileCache();
    const std::string cache = std::string(rootDirectory) + "\\cache\\";
    // Upper case sorts before lower, hence B.krm comes first; the folder sub is logged in the same
    // way as a file.
    EXPECT_EQ(Logged(), "\nCleaning File Cache...\n----------------------\n"
                        "Deleting file '" +
                            cache +
                            "B.krm'...\n"
                            "Deleting file '" +
                            cache +
                            "a.sfx'...\n"
                            "Deleting file '" +
                            cache + "sub'...\n\n");
    EXPECT_FALSE(root.Exists("cache/a.sfx"));
    EXPECT_FALSE(root.Exists("cache/B.krm"));
    // A folder cannot be deleted; the listing goes on past it.
    EXPECT_TRUE(root.Exists("cache/sub/keep"));
}

TEST_F(EncFileTest, CleanFileCacheOnAnEmptyOrMissingFolder)
{
    root.Write("cache/.keep", "");
    std::remove((root.path + "/cache/.keep").c_str());
    CleanFileCache();
    // The closing blank line belongs to a run that listed something, so an empty folder gives just
    // the heading.
    EXPECT_EQ(Logged(), "\nCleaning File Cache...\n----------------------\n");
    std::remove((root.path + "/cache").c_str());
    capture.reports.clear();
    CleanFileCache();
    EXPECT_EQ(Logged(),
              "CleanFileCache: ERROR - FindFirstFile failure on '" + std::string(rootDirectory) + "\\cache\\*.*'\n");
}

} // namespace
