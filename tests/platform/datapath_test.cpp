/*
 * Checks that DataPath joins root, folder and formatted name into a game path, and that it refuses
 * a path longer than the buffer. The root is set again for each case, since DataPath takes it from
 * global state. Good paths are also passed through HostResolvePath to see which host file they
 * name.
 */
#include "dataroot.h"
#include "platform/datafile.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct DataPathTest : DataRootTest {
    // The host path the file layer makes of a game path.
    std::string Resolved(const char* path) const
    {
        char host[1024];
        return HostResolvePath(path, host, sizeof(host)) ? host : "(refused)";
    }
};

TEST_F(DataPathTest, JoinsRootFolderAndNameWithTheFileLayersSeparator)
{
    const std::string bare = root.path, trailing = root.path + "/";
    const struct {
        // A reference, so the root strings must be declared before the table and outlive it.
        const std::string& root;
        const char* folder;
        const char* name;
        std::string path;
        std::string host;
    } cases[] = {
        {bare, "saves", "slot03.sav", bare + "\\saves\\slot03.sav", bare + "/saves/slot03.sav"},
        {bare, nullptr, "screen00.bmp", bare + "\\screen00.bmp", bare + "/screen00.bmp"},
        {bare, "maps\\network", "*.krm.fla", bare + "\\maps\\network\\*.krm.fla", bare + "/maps/network/*.krm.fla"},
        // A root given with its separator is kept as given, and still names
        // the same file below it.
        {trailing, "saves", "slot03.sav", trailing + "\\saves\\slot03.sav", bare + "/saves/slot03.sav"},
        {trailing, nullptr, "visib.dat", trailing + "\\visib.dat", bare + "/visib.dat"},
    };
    for (const auto& c : cases) {
        SetRootDirectory(c.root.c_str());
        char path[FOUND_PATH_SIZE];
        ASSERT_EQ(DataPath(path, sizeof(path), c.folder, "%s", c.name), 1) << c.path;
        EXPECT_EQ(std::string(path), c.path);
        // A trailing separator leaves "/\" in the game path; the host path has it folded into one.
        EXPECT_EQ(Resolved(path), c.host) << c.path;
    }
    EXPECT_EQ(Logged(), "");
}

TEST_F(DataPathTest, APathThatDoesNotFitIsRefusedAndLoggedWithoutAWritePastTheBuffer)
{
    // DataPath is told of SIZE bytes; the GUARD bytes behind them show any write past that limit.
    enum : int { SIZE = 40, GUARD = 16 };
    const std::string shortRoot = "/" + std::string(9, 'r'), longRoot = "/" + std::string(SIZE + 9, 'r');
    // "<root>\saves\" takes 17 characters of the short root's paths.
    const struct {
        const std::string& root;
        std::size_t nameLength;
        int result;
    } cases[] = {
        {shortRoot, SIZE - 1 - 17, 1},
        {shortRoot, SIZE - 17, 0},
        {shortRoot, 3 * SIZE, 0},
        {longRoot, 1, 0},
    };
    for (const auto& c : cases) {
        SetRootDirectory(c.root.c_str());
        capture.reports.clear();
        char buffer[SIZE + GUARD];
        std::memset(buffer, '#', sizeof(buffer));
        std::string name(c.nameLength, 'n');
        EXPECT_EQ(DataPath(buffer, SIZE, "saves", "%s", name.c_str()), c.result) << c.nameLength;
        EXPECT_EQ(std::string(buffer + SIZE, GUARD), std::string(GUARD, '#')) << c.nameLength;
        if (c.result) {
            EXPECT_EQ(std::string(buffer), c.root + "\\saves\\" + name);
            EXPECT_EQ(Logged(), "");
            continue;
        }
        // A refused path leaves an empty string, so a caller that ignores the result does not open
        // a shortened name.
        EXPECT_STREQ(buffer, "") << c.nameLength;
        // The log shows the first 39 characters, as many as the buffer could have held.
        std::string cut = (c.root + "\\saves\\" + name).substr(0, SIZE - 1);
        EXPECT_EQ(Logged(), "DataPath: The path '" + cut + "...' is longer than 39 characters\n") << c.nameLength;
    }
}

} // namespace
