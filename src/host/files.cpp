/*
 * Every game name passes through ResolveGameName, which picks the folder it belongs under and has
 * ResolveBelow walk the rest one component at a time; opening, removing, renaming and listing then
 * work on the host path. While no root is set, relative names resolve below the current folder.
 * Drive letters are looked up in a list that HostListCdRomDrives fills, so until it has run a name
 * such as "d:\x" is refused. That list is shared between threads under driveMutex.
 */
#include "host/files.h"

#include "platform/types.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fnmatch.h>
#include <mutex>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

static std::string fileRoot;

enum : char { FIRST_CDROM_LETTER = 'D', LAST_DRIVE_LETTER = 'Z' };

struct CdRomDriveType {
    char letter;
    std::string mountPoint;
};

static std::mutex driveMutex;
static std::vector<CdRomDriveType> cdRomDrives;
static std::string mountTable = "/proc/mounts";

static std::string ToHostSeparators(const char* name)
{
    std::string path(name);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

static bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    std::size_t length = std::strlen(prefix);
    return text.size() >= length && strncasecmp(text.c_str(), prefix, length) == 0;
}

// A letter and a colon are enough, so "d:name" without a separator counts as absolute too; | 0x20
// folds the letter to lower case for the range test.
static bool IsAbsolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return true;
    return path.size() >= 2 && path[1] == ':' && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z');
}

void HostSetFileRoot(const char* root)
{
    fileRoot = ToHostSeparators(root);
    // Without trailing separators, ResolveGameName can tell the root from a longer name by the one
    // character after it. A root of "/" alone stays.
    while (fileRoot.size() > 1 && fileRoot.back() == '/')
        fileRoot.pop_back();
}

static bool Exists(const std::string& path)
{
    // lstat does not follow links, so a link counts as existing even when its target is gone.
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// The entry of folder whose name matches without regard to case; the
// smallest such name when several differ only in case.
static bool FindEntryNoCase(const std::string& folder, const std::string& component, std::string& found)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    bool any = false;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, component.c_str()) != 0)
            continue;
        if (!any || found.compare(entry->d_name) > 0)
            found = entry->d_name;
        any = true;
    }
    closedir(dir);
    return any;
}

static std::string JoinPath(const std::string& folder, const std::string& component)
{
    if (folder.empty())
        return component;
    if (folder.back() == '/')
        return folder + component;
    return folder + "/" + component;
}

// Resolves a relative path below base; false when it holds "..".
static bool ResolveBelow(const std::string& base, const std::string& relative, std::string& result)
{
    result = base;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        std::string component = relative.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".")
            continue;
        if (component == "..")
            return false;
        std::string candidate = JoinPath(result, component);
        std::string found;
        // An exact spelling wins over one that differs in case, and a component found neither way
        // keeps the spelling given. With "Maps" on disk, "MAPS/new.txt" becomes "Maps/new.txt",
        // ready to be created.
        if (!Exists(candidate) && FindEntryNoCase(result, component, found))
            candidate = JoinPath(result, found);
        result = std::move(candidate);
    }
    // An empty base with nothing below it means the current folder, which opendir can only take by
    // a name.
    if (result.empty())
        result.assign(1, '.');
    return true;
}

static std::string TemporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder && folder[0] ? folder : "/tmp";
}

static bool FindCdRomDrive(char letter, std::string& mountPoint)
{
    std::lock_guard<std::mutex> lock(driveMutex);
    for (const CdRomDriveType& drive : cdRomDrives)
        if (drive.letter == (letter & ~0x20)) {
            mountPoint = drive.mountPoint;
            return true;
        }
    return false;
}

static bool ResolveGameName(const char* name, std::string& result)
{
    std::string path = ToHostSeparators(name);
    std::string mountPoint;
    // Drives are tried first, since IsAbsolute would refuse their names further down. The three
    // characters of "d:/" are cut off and the rest is resolved below the mount point, where ".."
    // is refused as it is below the root.
    if (path.size() >= 3 && path[1] == ':' && path[2] == '/' && FindCdRomDrive(path[0], mountPoint))
        return ResolveBelow(mountPoint, path.substr(3), result);
    if (strcasecmp(path.c_str(), "c:/debug.log") == 0)
        return ResolveBelow(fileRoot, "debug.log", result);
    if (StartsWithNoCase(path, "c:/tmp/"))
        return ResolveBelow(TemporaryFolder(), path.substr(7), result);
    // The character after the match must be a separator, or the name must end there: with the root
    // "/data", "/data/a" passes but "/database/a" does not. A root of "/" already ends in its
    // separator. Unlike the components below it, the root must match in exact case.
    if (!fileRoot.empty() && path.compare(0, fileRoot.size(), fileRoot) == 0 &&
        (path.size() == fileRoot.size() || path[fileRoot.size()] == '/' || fileRoot == "/"))
        return ResolveBelow(fileRoot, path.substr(fileRoot.size()), result);
    if (IsAbsolute(path))
        return false;
    return ResolveBelow(fileRoot, path, result);
}

int HostResolvePath(const char* name, char* out, std::size_t size)
{
    std::string result;
    if (!ResolveGameName(name, result) || result.size() >= size)
        return 0;
    std::memcpy(out, result.c_str(), result.size() + 1);
    return 1;
}

std::FILE* HostFileOpen(const char* name, const char* mode)
{
    std::string path;
    if (!ResolveGameName(name, path)) {
        errno = EACCES;
        return nullptr;
    }
    return std::fopen(path.c_str(), mode);
}

int HostFileRemove(const char* name)
{
    std::string path;
    if (!ResolveGameName(name, path))
        return 0;
    return unlink(path.c_str()) == 0;
}

int HostFileRename(const char* from, const char* to)
{
    std::string fromPath, toPath;
    if (!ResolveGameName(from, fromPath) || !ResolveGameName(to, toPath))
        return 0;
    return std::rename(fromPath.c_str(), toPath.c_str()) == 0;
}

// A mount-table field with its octal escapes (\040 for a blank) decoded.
static std::string DecodeMountField(const std::string& field)
{
    std::string decoded;
    for (std::size_t i = 0; i < field.size(); i++) {
        // Only a backslash with three octal digits after it is decoded: "\040" gives (0 * 8 + 4) *
        // 8 + 0 = 32, a blank. Anything else is copied as it stands, backslash included.
        if (field[i] == '\\' && i + 3 < field.size()) {
            int value = 0;
            bool octal = true;
            for (std::size_t k = 1; k <= 3; k++) {
                char digit = field[i + k];
                octal = octal && digit >= '0' && digit <= '7';
                value = value * 8 + (digit - '0');
            }
            if (octal) {
                decoded += (char)value;
                i += 3;
                continue;
            }
        }
        decoded += field[i];
    }
    return decoded;
}

static bool IsOpticalFileSystem(const char* type)
{
    return std::strcmp(type, "iso9660") == 0 || std::strcmp(type, "udf") == 0;
}

static std::vector<CdRomDriveType> ReadCdRomDrives()
{
    std::vector<CdRomDriveType> drives;
    std::FILE* file = std::fopen(mountTable.c_str(), "r");
    if (!file)
        return drives;
    char line[4096];
    char letter = FIRST_CDROM_LETTER;
    // The letters run out after 'Z', so at most 23 drives are listed, which with the terminator
    // fill the 24 bytes asked of the caller.
    while (std::fgets(line, sizeof(line), file) && letter <= LAST_DRIVE_LETTER) {
        char device[1024], mountPoint[2048], type[64];
        // The widths are one less than the array sizes to leave room for the terminator. A line
        // that is skipped uses up no letter, so the optical drives are lettered without gaps.
        if (std::sscanf(line, "%1023s %2047s %63s", device, mountPoint, type) != 3 || !IsOpticalFileSystem(type))
            continue;
        drives.push_back({letter++, DecodeMountField(mountPoint)});
    }
    std::fclose(file);
    return drives;
}

int HostListCdRomDrives(char* letters)
{
    std::vector<CdRomDriveType> drives = ReadCdRomDrives();
    std::lock_guard<std::mutex> lock(driveMutex);
    // The new list replaces the old one, so a letter may stand for another disc once the mounts
    // have changed.
    cdRomDrives = drives;
    int count = 0;
    for (const CdRomDriveType& drive : cdRomDrives)
        letters[count++] = drive.letter;
    letters[count] = 0;
    return count;
}

void HostSetMountTable(const char* path)
{
    std::lock_guard<std::mutex> lock(driveMutex);
    mountTable = path ? path : "/proc/mounts";
}

static bool MatchesPattern(const std::string& pattern, const char* name)
{
    // To fnmatch, "*.*" would require a dot and so leave out names such as README.
    if (pattern == "*.*")
        return true;
    return fnmatch(pattern.c_str(), name, FNM_CASEFOLD | FNM_NOESCAPE) == 0;
}

int HostFindFiles(const char* pattern, void (*visit)(const char* name, void* context), void* context)
{
    std::string path = ToHostSeparators(pattern);
    std::size_t separator = path.rfind('/');
    // The separator stays with the folder so that "d:\*.*" leaves "d:/", which is long enough for
    // the drive check in ResolveGameName.
    std::string folderName = separator == std::string::npos ? "" : path.substr(0, separator + 1);
    std::string namePattern = separator == std::string::npos ? path : path.substr(separator + 1);
    std::string folder;
    if (!ResolveGameName(folderName.c_str(), folder))
        return -1;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return -1;
    // The names are gathered and the folder closed before the first visit, so that they can be
    // sorted and the callback may add or delete files without disturbing the listing.
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0 &&
            MatchesPattern(namePattern, entry->d_name))
            names.push_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        visit(name.c_str(), context);
    return (int)names.size();
}
