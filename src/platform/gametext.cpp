/*
 * Fills the table of numbered texts from a deciphered file. LoadGameText fetches the bytes and
 * ParseGameText cuts them into texts, leaving gameText pointing at zero-terminated copies in
 * gameTextPool. One TextParserType carries the state from ReadLine through HandleLine and
 * CloseEntry to StoreText. A pointer taken from the table holds until FreeGameText or the next
 * load that gets its file.
 */
#include "platform/gametext.h"

#include "session/globals.h"
#include "platform/debug.h"
#include "platform/encfile.h"

#include <cstdio>
#include <cstdlib>

const char* gameText[GAMETEXT_COUNT];
char* gameTextPool;

static const char emptyText[] = "";

namespace {

struct TextParserType {
    const u8* in;
    const u8* end;
    char* pool;
    u32 poolUsed;
    u32 poolSize;
    const char** table;
    i32 slots;
    i32 count;
    char line[GAMETEXT_LINE_SIZE];
    u32 lineLength;
    bool lineEnded;
    char entry[GAMETEXT_ENTRY_SIZE];
    u32 entryLength;
    bool entryCut;
};

} // namespace

static bool IsLineByte(u8 byte)
{
    return byte == '\t' || byte >= 0x20;
}

// Reads the next line and skips the line-end bytes after it.
static void ReadLine(TextParserType& parser)
{
    parser.lineLength = 0;
    bool cut = false;
    while (parser.in < parser.end && IsLineByte(*parser.in)) {
        // Two bytes stay free, so HandleLine can add a line feed to a full line.
        if (parser.lineLength < GAMETEXT_LINE_SIZE - 2)
            parser.line[parser.lineLength++] = (char)*parser.in;
        else
            cut = true;
        parser.in++;
    }
    if (cut)
        DebugPrintf("LoadGameText: Line of text %d longer than %d bytes, cut\n", parser.count, GAMETEXT_LINE_SIZE - 2);
    // False only for a last line that runs to the end of the bytes. Noted before the loop below,
    // which may also reach the end.
    parser.lineEnded = parser.in < parser.end;
    while (parser.in < parser.end && !IsLineByte(*parser.in))
        parser.in++;
}

static void AppendToEntry(TextParserType& parser, const char* text, u32 length)
{
    // entryLength stays at or below GAMETEXT_ENTRY_SIZE - 1, so this cannot go below zero.
    u32 room = GAMETEXT_ENTRY_SIZE - 1 - parser.entryLength;
    if (length > room) {
        if (!parser.entryCut)
            DebugPrintf("LoadGameText: Text %d longer than %d bytes, cut\n", parser.count, GAMETEXT_ENTRY_SIZE - 1);
        parser.entryCut = true;
        length = room;
    }
    std::memcpy(parser.entry + parser.entryLength, text, length);
    parser.entryLength += length;
}

static void StoreText(TextParserType& parser, const char* text, u32 length)
{
    // A text of n bytes takes n + 1 in the pool and came from at least n + 1 input bytes, so a
    // pool as long as the input suffices.
    if (parser.count < parser.slots && parser.poolUsed + length + 1 <= parser.poolSize) {
        char* place = parser.pool + parser.poolUsed;
        std::memcpy(place, text, length);
        place[length] = 0;
        parser.poolUsed += length + 1;
        parser.table[parser.count] = place;
    } else if (parser.count == parser.slots)
        DebugPrintf("LoadGameText: More than %d texts, the rest ignored\n", parser.slots);
    // Counts past the table too: the message above appears once, and the caller learns how many
    // texts the file has.
    parser.count++;
}

static void CloseEntry(TextParserType& parser)
{
    // Two "//" lines in a row define no text and use up no number.
    if (parser.entryLength == 0)
        return;
    // The byte dropped is normally the line feed: "Hi" and its line end make 3 bytes, stored as
    // "Hi".
    StoreText(parser, parser.entry, parser.entryLength - 1);
    parser.entryLength = 0;
    parser.entryCut = false;
}

static void HandleLine(TextParserType& parser)
{
    if (parser.lineLength >= 1 && parser.line[0] == ';')
        return;
    // The buffer keeps bytes of earlier lines, so the length is tested first: a lone "/" after a
    // "//" line would otherwise close the entry.
    if (parser.lineLength >= 2 && parser.line[0] == '/' && parser.line[1] == '/') {
        CloseEntry(parser);
        return;
    }
    if (parser.lineEnded)
        parser.line[parser.lineLength++] = '\n';
    AppendToEntry(parser, parser.line, parser.lineLength);
}

i32 ParseGameText(const u8* bytes, u32 length, char* pool, const char** table, i32 slots)
{
    TextParserType parser = {};
    parser.in = bytes;
    parser.end = bytes + length;
    parser.pool = pool;
    parser.poolSize = length;
    parser.table = table;
    parser.slots = slots;
    while (parser.in < parser.end) {
        ReadLine(parser);
        HandleLine(parser);
    }
    return parser.count;
}

static void FillUndefinedTexts()
{
    for (const char*& text : gameText)
        if (!text)
            text = emptyText;
}

int LoadGameText()
{
    char name[64];
    std::snprintf(name, sizeof(name), "qdata\\%s\\gametext.txt", languageName);
    u32 length = 0;
    // Read before the old texts are dropped, so a failed read leaves them in use.
    u8* bytes = LoadEncryptedFile(name, &length);
    if (!bytes)
        return 0;
    FreeGameText();
    // malloc(0) may return null, which would pass for lack of memory.
    gameTextPool = (char*)std::malloc(length ? length : 1);
    if (!gameTextPool) {
        DebugPrintf("LoadGameText: Out of memory (%u bytes)\n", length);
        FreeEncryptedFile(bytes);
        return 0;
    }
    // Null marks a slot the parser has not filled; FillUndefinedTexts looks for it afterwards.
    for (const char*& text : gameText)
        text = nullptr;
    i32 count = ParseGameText(bytes, length, gameTextPool, gameText, GAMETEXT_COUNT);
    FreeEncryptedFile(bytes);
    // With no text at all every message would be blank: refused like a missing file.
    if (count == 0) {
        DebugPrintf("LoadGameText: '%s' defines no text\n", name);
        FreeGameText();
        return 0;
    }
    if (count < TEXTSTR_KEY_COUNT)
        DebugPrintf("LoadGameText: '%s' defines %d of %d texts\n", name, count, (int)TEXTSTR_KEY_COUNT);
    FillUndefinedTexts();
    return 1;
}

void FreeGameText()
{
    std::free(gameTextPool);
    gameTextPool = nullptr;
    for (const char*& text : gameText)
        text = emptyText;
}

const char* GameTextOf(i32 number)
{
    // The slots start out null, so this also covers a call before the first load.
    if (number < 0 || number >= GAMETEXT_COUNT || !gameText[number])
        return emptyText;
    return gameText[number];
}
