/*
 * Reads the command line token by token and sets the root folder, language, recording mode and
 * debug switches it names. Each helper that takes an argument returns the position after it, and a
 * null position ends the loop. Language detection probes the data folders under the current root,
 * so it is repeated when a flag moves the root.
 */
#include "game/cmdline.h"

#include "session/globals.h"
#include "game/record.h"
#include "host/files.h"
#include "platform/datafile.h"
#include "platform/debug.h"

#include <cstdio>
#include <strings.h>

struct LanguageType {
    const char* folder;
    const char* name;
};

// The order matters twice: the index becomes languageIndex, and detection takes the first match.
// The folder also serves as the command-line flag.
static const LanguageType languages[LANGUAGE_COUNT] = {
    {"english", "English"}, {"french", "French"},   {"german", "German"},
    {"italian", "Italian"}, {"spanish", "Spanish"}, {"dutch", "Dutch"},
};

const char* NextCommandLineToken(const char* text, char* buffer, std::size_t size)
{
    while (*text == ' ')
        text++;
    if (!*text)
        return nullptr;
    std::size_t length = 0;
    // Goes on to the token's end even when the buffer is full, so that the caller resumes at the
    // next token. With 128 bytes, a token of 200 characters stores 127 and the returned position
    // is past all 200. The size must be at least 1 for the closing zero.
    for (; *text && *text != ' '; text++)
        if (length + 1 < size)
            buffer[length++] = *text;
    buffer[length] = 0;
    return text;
}

void AutoDetectLanguage()
{
    for (int i = 0; i < LANGUAGE_COUNT; i++) {
        char name[512];
        if (!DataPath(name, sizeof(name), "qdata", "%s\\gametext.txt.enc", languages[i].folder))
            continue;
        // Opened only to prove that the file can be read; nothing is taken from it.
        std::FILE* file = HostFileOpen(name, "rb");
        if (!file)
            continue;
        std::fclose(file);
        StartupPrintf("AutoDetectLanguage: Detected %s version\n", languages[i].folder);
        CopyString(languageName, languages[i].folder, sizeof(languageName));
        languageIndex = (u8)i;
        return;
    }
    // languageName and languageIndex keep their earlier values here, so a caller that needs a
    // fallback sets it beforehand.
    StartupPrintf("AutoDetectLanguage: No languages detected!\n");
}

static void SetLanguage(int index)
{
    CopyString(languageName, languages[index].name, sizeof(languageName));
    languageIndex = (u8)index;
}

enum : int { SHOWN_ROOT_LIMIT = 1024 };

// Reads the token after "whereami" into the root. A path that does not fit
// is refused rather than cut, since a cut path names another folder: then
// *refused is set.
static const char* TakeRootDirectory(const char* position, int* changed, int* refused)
{
    // The spaces are skipped here as well so that start is the token's first character, and
    // position - start is its full length even where the copy was cut.
    while (*position == ' ')
        position++;
    const char* start = position;
    char root[ROOT_DIRECTORY_SIZE];
    position = NextCommandLineToken(position, root, sizeof(root));
    std::size_t length = position ? (std::size_t)(position - start) : 0;
    // A length equal to the buffer's size is already too long, as the closing zero needs a place.
    // With no token the length is 0, the root stays as it was, and the null returned ends the
    // caller's loop.
    if (length >= sizeof(root)) {
        int shown = length < SHOWN_ROOT_LIMIT ? (int)length : SHOWN_ROOT_LIMIT;
        StartupPrintf("ProcessCommandLine: '%.*s%s' is longer than %d characters\n", shown, start,
                      length > SHOWN_ROOT_LIMIT ? "..." : "", ROOT_DIRECTORY_SIZE - 1);
        *refused = 1;
        return position;
    }
    if (position) {
        SetRootDirectory(root);
        *changed = 1;
    }
    StartupPrintf("    -whereami %s\n", rootDirectory);
    return position;
}

// Reads the file name after "record" or "playback" and sets the mode. A
// missing name, or one that does not fit (a cut name names another file),
// leaves the flag out.
static const char* TakeRecordingFile(const char* position, const char* flag, u8 mode)
{
    while (position && *position == ' ')
        position++;
    const char* start = position;
    char name[RECORD_FILE_NAME_SIZE];
    position = position ? NextCommandLineToken(position, name, sizeof(name)) : nullptr;
    if (!position) {
        StartupPrintf("ProcessCommandLine: '%s' needs a file name\n", flag);
        return position;
    }
    std::size_t length = (std::size_t)(position - start);
    // Unlike a root that is too long, this drops only the flag: the position after the name is
    // returned, and the rest of the line is still read.
    if (length >= sizeof(name)) {
        int shown = length < SHOWN_ROOT_LIMIT ? (int)length : SHOWN_ROOT_LIMIT;
        StartupPrintf("ProcessCommandLine: '%s' file '%.*s%s' is longer than %d characters\n", flag, shown, start,
                      length > SHOWN_ROOT_LIMIT ? "..." : "", RECORD_FILE_NAME_SIZE - 1);
        return position;
    }
    CopyString(recordFileName, name, sizeof(recordFileName));
    recordMode = mode;
    StartupPrintf("    -%s %s\n", flag, recordFileName);
    return position;
}

int ProcessCommandLine(const char* commandLine)
{
    StartupPrintf("Processing command line...\n");
    int rootChanged = 0, rootRefused = 0, languageGiven = 0;
    const char* position = commandLine;
    char token[COMMAND_TOKEN_SIZE];
    while (position && (position = NextCommandLineToken(position, token, sizeof(token)))) {
        // The dash is optional and case is ignored, so "-debug", "debug" and "DEBUG" are the same
        // flag.
        const char* flag = token[0] == '-' ? token + 1 : token;
        if (strcasecmp(flag, "whereami") == 0) {
            position = TakeRootDirectory(position, &rootChanged, &rootRefused);
            if (rootRefused)
                return 0;
            continue;
        }
        if (strcasecmp(flag, "record") == 0 || strcasecmp(flag, "playback") == 0) {
            int record = strcasecmp(flag, "record") == 0;
            position = TakeRecordingFile(position, record ? "record" : "playback",
                                         record ? RECORD_RECORD : RECORD_PLAYBACK);
            continue;
        }
        if (strcasecmp(flag, "debug") == 0) {
            debugLog = 1;
            StartupPrintf("    -debug\n");
            continue;
        }
        if (strcasecmp(flag, "nocrt") == 0) {
            noCrt = 1;
            StartupPrintf("    -nocrt\n");
            continue;
        }
        int language = 0;
        // The index stops at LANGUAGE_COUNT when no folder matches, which marks the flag as
        // unknown. When several languages are given, the last one stays.
        while (language < LANGUAGE_COUNT && strcasecmp(flag, languages[language].folder) != 0)
            language++;
        if (language < LANGUAGE_COUNT) {
            SetLanguage(language);
            languageGiven = 1;
            StartupPrintf("    -%s\n", languages[language].folder);
            continue;
        }
        StartupPrintf("Unknown command flag '%s'\n", flag);
    }
    // The language was detected in the program's folder; look again in the new root.
    if (rootChanged && !languageGiven) {
        // Detection leaves the language alone when it finds nothing, so English is set first;
        // otherwise the language found under the old root would remain.
        SetLanguage(LANGUAGE_ENGLISH);
        AutoDetectLanguage();
    }
    return 1;
}
