/*
 * Checks how the game's file names, with their backslashes, drive letters and loose case, become
 * paths below one host folder, and how opening, removing and searching follow the same rules. The
 * fixture fills a scratch folder with two files of known spelling and makes it the root before
 * each test body runs. Resolve and Found turn refusals into marker strings, so the tables can
 * compare good and bad names alike. The root and the mount table belong to the host layer rather
 * than to the fixture, so a test that changes the table has to drop it again.
 */
#include "host/files.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct FilesTest : ::testing::Test {
    ScratchFolder root;
    void SetUp() override
    {
        root.Write("QData/English/GameText.txt", "text");
        root.Write("maps/human/hmiss01.krm", "map");
        HostSetFileRoot(root.path.c_str());
    }
    std::string Resolve(const std::string& name) const
    {
        // The buffer's size goes along with it, and a zero return means the name was refused and
        // out must not be read.
        char out[1024];
        if (!HostResolvePath(name.c_str(), out, sizeof(out)))
            return "<refused>";
        return out;
    }
};

TEST_F(FilesTest, GameNamesResolveBelowTheRootWithoutRegardToCase)
{
    const std::string r = root.path;
    struct {
        std::string name;
        std::string path;
    } cases[] = {
        {r + "\\qdata\\english\\gametext.txt", r + "/QData/English/GameText.txt"},
        {r + "\\QDATA\\ENGLISH\\GAMETEXT.TXT", r + "/QData/English/GameText.txt"},
        {"qdata\\english\\gametext.txt", r + "/QData/English/GameText.txt"},
        {"MAPS\\Human\\HMISS01.KRM", r + "/maps/human/hmiss01.krm"},
        {r + "/maps//human/./hmiss01.krm", r + "/maps/human/hmiss01.krm"},
        // Missing components keep the case they were given.
        {"saves\\Slot01.sav", r + "/saves/Slot01.sav"},
        {"maps\\human\\New.krm", r + "/maps/human/New.krm"},
        {"c:\\debug.log", r + "/debug.log"},
        {"C:\\DEBUG.LOG", r + "/debug.log"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Resolve(c.name), c.path) << c.name;
}

TEST_F(FilesTest, NamesOutsideTheRootAreRefused)
{
    // The last name would end inside the root again, yet it is refused too: a ".." is not worked
    // out against the folders before it.
    for (const std::string name :
         {"..\\secret", "maps\\..\\..\\etc\\passwd", "/etc/passwd", "d:\\game\\file", "qdata\\..\\qdata\\x"})
        EXPECT_EQ(Resolve(name), "<refused>") << name;
    std::FILE* file = HostFileOpen("/etc/passwd", "rb");
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(HostFileRemove("..\\x"), 0);
}

TEST_F(FilesTest, TheTemporaryFolderStandsInForCTmp)
{
    ScratchFolder temporary;
    setenv("TMPDIR", temporary.path.c_str(), 1);
    // Other names on c: land below the root, but c:\tmp is taken from TMPDIR, so shot.bmp sits
    // directly in that folder with no "tmp" component.
    EXPECT_EQ(Resolve("c:\\tmp\\shot.bmp"), temporary.path + "/shot.bmp");
    EXPECT_EQ(Resolve("c:\\tmp\\..\\shot.bmp"), "<refused>");
}

TEST_F(FilesTest, FilesAreCreatedReadAndRemovedThroughTheLayer)
{
    // This write makes the folder. "SAVES" then finds the existing "saves", while the new file
    // keeps the case it was opened with, slot03.SAV.
    root.Write("saves/.keep", "");
    std::FILE* file = HostFileOpen("SAVES\\slot03.SAV", "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("saved", file);
    std::fclose(file);
    EXPECT_EQ(root.Read("saves/slot03.SAV"), "saved");
    file = HostFileOpen((root.path + "\\Saves\\SLOT03.sav").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(HostFileRemove("saves\\Slot03.Sav"), 1);
    EXPECT_FALSE(root.Exists("saves/slot03.SAV"));
}

// The callback is a plain function pointer, so the lambda captures nothing and reaches the vector
// through context. A negative count marks a folder that is absent or refused, which keeps it apart
// from a folder where nothing matches.
std::vector<std::string> Found(const std::string& pattern)
{
    std::vector<std::string> names;
    int count = HostFindFiles(
        pattern.c_str(), [](const char* name, void* context) { ((std::vector<std::string>*)context)->push_back(name); },
        &names);
    if (count < 0)
        names.push_back("<no folder>");
    return names;
}

TEST_F(FilesTest, FolderSearchesMatchWildcardsWithoutRegardToCase)
{
    root.Write("maps/human/hmiss02.KRM", "");
    root.Write("maps/human/readme", "");
    // A folder with a file in it shows two things: "sub" itself is listed by the wildcards, and
    // "x" inside it is not. The names are compared in order, so the search has to give them
    // sorted.
    root.Write("maps/human/sub/x", "");
    using Names = std::vector<std::string>;
    struct {
        std::string pattern;
        Names names;
    } cases[] = {
        {"maps\\human\\*.krm", {"hmiss01.krm", "hmiss02.KRM"}},
        {"MAPS\\HUMAN\\HMISS0?.KRM", {"hmiss01.krm", "hmiss02.KRM"}},
        {"maps\\human\\*.*", {"hmiss01.krm", "hmiss02.KRM", "readme", "sub"}},
        {"maps\\human\\*", {"hmiss01.krm", "hmiss02.KRM", "readme", "sub"}},
        {"maps\\human\\*.sav", {}},
        {root.path + "\\maps\\human\\read*", {"readme"}},
        {"maps\\qorn\\*.krm", {"<no folder>"}},
        {"..\\*.*", {"<no folder>"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Found(c.pattern), c.names) << c.pattern;
}

TEST_F(FilesTest, OpticalMountsBecomeCdRomDrives)
{
    ScratchFolder disc, mounts;
    disc.Write("Video/Intro.smk", "movie");
    std::string spaced = disc.path + "/with space";
    disc.Write("with space/KESTRUNE.ID", "");
    // Each row gives device, mount point, file system type and options. The rows for sr0 and sr1
    // become D and E in table order, and \040 is the octal escape for a space in a mount point.
    mounts.Write("mounts", "/dev/sda1 / ext4 rw 0 0\n"
                           "/dev/sr0 " +
                               disc.path +
                               " iso9660 ro 0 0\n"
                               "tmpfs /tmp tmpfs rw 0 0\n"
                               "/dev/sr1 " +
                               disc.path + "/with\\040space udf ro 0 0\n");
    HostSetMountTable((mounts.path + "/mounts").c_str());
    char letters[32];
    EXPECT_EQ(HostListCdRomDrives(letters), 2);
    EXPECT_STREQ(letters, "DE");
    EXPECT_EQ(Resolve("d:\\video\\intro.SMK"), disc.path + "/Video/Intro.smk");
    EXPECT_EQ(Resolve("E:\\kestrune.id"), spaced + "/KESTRUNE.ID");
    EXPECT_EQ(Resolve("f:\\video\\intro.smk"), "<refused>");
    EXPECT_EQ(Resolve("d:\\..\\x"), "<refused>");
    // The table is dropped here so that later tests do not resolve drive letters through this
    // scratch file.
    HostSetMountTable(nullptr);
}

TEST_F(FilesTest, RemovingAFolderFails)
{
    root.Write("cache/empty/x", "");
    EXPECT_EQ(HostFileRemove("cache\\empty\\x"), 1);
    // The folder is empty by now, and the C library's remove would delete an empty folder on POSIX
    // systems, so the layer has to tell folders from files itself.
    EXPECT_EQ(HostFileRemove("cache\\empty"), 0);
    EXPECT_TRUE(root.Exists("cache/empty"));
}

} // namespace
