#include "support/tmpfolders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

static const char tmpFolder[] = "/tmp";
static const char ownerSuffix[] = ".owner";
// The prefixes whose folders the sweep looks at, each then "-XXXXXX".
static const char* const sweptPrefixes[] = {"kestrune-test", "kestrune-demo", "kestrune-view"};
enum : int { NAME_TAIL = 7, MAKE_TRIES = 100 };
// Far longer than any test program runs.
const time_t unownedAgeLimit = 6 * 60 * 60;

static std::string InTmp(const std::string& name)
{
    return std::string(tmpFolder) + "/" + name;
}

static int EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "prefix-XXXXXX" of one of the swept prefixes.
static int IsTestFolderName(const std::string& name)
{
    for (const char* prefix : sweptPrefixes) {
        std::size_t length = std::strlen(prefix);
        if (name.size() == length + NAME_TAIL && name.compare(0, length, prefix) == 0 && name[length] == '-')
            return 1;
    }
    return 0;
}

static int LockedByUs(int lock, const std::string& lockPath)
{
    // Locked, and still the file of that name: a sweep may have removed it
    // between its making and the lock.
    struct stat held, named;
    return flock(lock, LOCK_EX | LOCK_NB) == 0 && fstat(lock, &held) == 0 && stat(lockPath.c_str(), &named) == 0 &&
           held.st_ino == named.st_ino && held.st_dev == named.st_dev;
}

// Removes the folder of the lock when nobody holds the lock.
static int SweepOwned(const std::string& lockName)
{
    std::string lockPath = InTmp(lockName);
    int lock = open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
    if (lock < 0)
        return 0;
    int swept = 0;
    if (LockedByUs(lock, lockPath)) {
        std::error_code error;
        std::filesystem::remove_all(InTmp(lockName.substr(0, lockName.size() - std::strlen(ownerSuffix))), error);
        unlink(lockPath.c_str());
        swept = 1;
    }
    close(lock);
    return swept;
}

static int SweepUnowned(const std::string& name, time_t now)
{
    struct stat info;
    std::string path = InTmp(name);
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || now - info.st_mtime < unownedAgeLimit ||
        access((path + ownerSuffix).c_str(), F_OK) == 0)
        return 0;
    std::error_code error;
    return std::filesystem::remove_all(path, error) > 0;
}

int SweepAbandonedFolders()
{
    DIR* folder = opendir(tmpFolder);
    if (!folder)
        return 0;
    int swept = 0;
    time_t now = time(nullptr);
    while (const dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (EndsWith(name, ownerSuffix) && IsTestFolderName(name.substr(0, name.size() - std::strlen(ownerSuffix))))
            swept += SweepOwned(name);
        else if (IsTestFolderName(name))
            swept += SweepUnowned(name, now);
    }
    closedir(folder);
    return swept;
}

// One try: a new lock of a new name, then the folder of that name.
static int TryMakeOwnedFolder(const char* prefix, OwnedFolderType* made)
{
    std::string lockPath = InTmp(std::string(prefix) + "-XXXXXX" + ownerSuffix);
    int lock = mkostemps(lockPath.data(), (int)std::strlen(ownerSuffix), O_CLOEXEC);
    if (lock < 0)
        return 0;
    std::string path = lockPath.substr(0, lockPath.size() - std::strlen(ownerSuffix));
    if (!LockedByUs(lock, lockPath)) {
        // A sweep took the lock first: it removes the file.
        close(lock);
        return 0;
    }
    if (mkdir(path.c_str(), 0700) != 0) {
        // A folder of that name without an owner: not ours to sweep.
        unlink(lockPath.c_str());
        close(lock);
        return 0;
    }
    *made = {path, lock, getpid()};
    return 1;
}

OwnedFolderType MakeOwnedFolder(const char* prefix)
{
    static const int sweptOnce = (SweepAbandonedFolders(), 1);
    (void)sweptOnce;
    OwnedFolderType made;
    for (int tries = 0; tries < MAKE_TRIES && !TryMakeOwnedFolder(prefix, &made); tries++)
        ;
    if (made.path.empty())
        std::fprintf(stderr, "MakeOwnedFolder: cannot make a folder %s/%s-XXXXXX: %s\n", tmpFolder, prefix,
                     std::strerror(errno));
    return made;
}

void RemoveOwnedFolder(OwnedFolderType* folder)
{
    if (folder->path.empty() || folder->owner != getpid())
        return;
    std::error_code error;
    std::filesystem::remove_all(folder->path, error);
    unlink((folder->path + ownerSuffix).c_str());
    close(folder->lock);
    *folder = {};
}
