// The folders of the tests: removed by their owner, or by a later test
// program once the owner is gone.
#include "support/tmpfolders.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/time.h>
#include <unistd.h>

namespace {

bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// An unowned folder of the name pattern, last changed hours ago.
std::string UnownedFolder(const char* pattern, int hoursAgo)
{
    // mkdtemp writes the chosen name over the trailing X's, so it needs a writable copy of the
    // pattern.
    std::string path = pattern;
    if (!mkdtemp(path.data()))
        return "";
    // Both the access and the change time are set back: 7 hours is 25200 seconds. No ".owner" file
    // is made beside the folder, which is what makes it unowned.
    timeval times[2] = {{time(nullptr) - hoursAgo * 3600, 0}, {time(nullptr) - hoursAgo * 3600, 0}};
    utimes(path.c_str(), times);
    return path;
}

TEST(TmpFoldersTest, TheOwnerRemovesItsFolderAndLockAndAForkLeavesThem)
{
    OwnedFolderType folder = MakeOwnedFolder("kestrune-test");
    ASSERT_FALSE(folder.path.empty());
    std::string path = folder.path;
    // With a file inside, the removal has to cope with a folder that is not empty.
    std::ofstream(path + "/file") << "x";
    EXPECT_TRUE(Exists(path + ".owner"));
    OwnedFolderType copyInAFork = folder;
    // A fork would hold the same struct under another process id. Any id but this process's own
    // shows that RemoveOwnedFolder then leaves both the folder and its lock in place.
    copyInAFork.owner = getpid() + 1;
    RemoveOwnedFolder(&copyInAFork);
    EXPECT_TRUE(Exists(path + "/file"));
    RemoveOwnedFolder(&folder);
    EXPECT_FALSE(Exists(path));
    EXPECT_FALSE(Exists(path + ".owner"));
    EXPECT_TRUE(folder.path.empty());
}

TEST(TmpFoldersTest, TheSweepTakesOnlyFoldersWhoseOwnerIsGoneOrThatAreTooOld)
{
    OwnedFolderType live = MakeOwnedFolder("kestrune-test");
    OwnedFolderType gone = MakeOwnedFolder("kestrune-view");
    ASSERT_FALSE(live.path.empty());
    ASSERT_FALSE(gone.path.empty());
    // Its owner ended without removing it: the kernel let its lock go.
    close(gone.lock);
    // The three names differ on purpose: "kestrune-tests-" begins like "kestrune-test-" but is
    // another name, so a sweep matching too short a prefix would take it.
    std::string old = UnownedFolder("/tmp/kestrune-test-XXXXXX", 7);
    std::string fresh = UnownedFolder("/tmp/kestrune-demo-XXXXXX", 0);
    std::string otherName = UnownedFolder("/tmp/kestrune-tests-XXXXXX", 7);
    // UnownedFolder returns an empty path when it fails, which would make the checks below
    // meaningless.
    ASSERT_FALSE(old.empty() || fresh.empty() || otherName.empty());
    SweepAbandonedFolders();
    const struct {
        const char* what;
        std::string path;
        bool kept;
    } cases[] = {
        {"a live owner's folder", live.path, true},
        {"the lock of a live owner", live.path + ".owner", true},
        {"a folder whose owner is gone", gone.path, false},
        {"the lock of an owner that is gone", gone.path + ".owner", false},
        {"an unowned folder older than any test", old, false},
        {"a fresh unowned folder", fresh, true},
        {"an old folder of another name", otherName, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Exists(c.path), c.kept) << c.what;
    // Only what the sweep was expected to keep is left to clean up here.
    RemoveOwnedFolder(&live);
    std::filesystem::remove_all(fresh);
    std::filesystem::remove_all(otherName);
}

} // namespace
