#include "host/files.h"

#include "platform/types.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>

static std::string fileRoot;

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

static bool IsAbsolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return true;
    return path.size() >= 2 && path[1] == ':' && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z');
}

void HostSetFileRoot(const char* root)
{
    fileRoot = ToHostSeparators(root);
    while (fileRoot.size() > 1 && fileRoot.back() == '/')
        fileRoot.pop_back();
}

static bool Exists(const std::string& path)
{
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
        if (!Exists(candidate) && FindEntryNoCase(result, component, found))
            candidate = JoinPath(result, found);
        result = candidate;
    }
    if (result.empty())
        result = ".";
    return true;
}

static std::string TemporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder && folder[0] ? folder : "/tmp";
}

static bool ResolveGameName(const char* name, std::string& result)
{
    std::string path = ToHostSeparators(name);
    if (strcasecmp(path.c_str(), "c:/debug.log") == 0)
        return ResolveBelow(fileRoot, "debug.log", result);
    if (StartsWithNoCase(path, "c:/tmp/"))
        return ResolveBelow(TemporaryFolder(), path.substr(7), result);
    if (!fileRoot.empty() && path.compare(0, fileRoot.size(), fileRoot) == 0
        && (path.size() == fileRoot.size() || path[fileRoot.size()] == '/' || fileRoot == "/"))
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
    return std::remove(path.c_str()) == 0;
}
