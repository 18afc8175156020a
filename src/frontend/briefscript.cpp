/*
 * Turns a briefing script into effects and icons. LoadBriefingScript reads the file, and
 * ReadBriefingScript takes one keyword after another, finds it in scriptStatements and calls its
 * function, which reads the values that follow. A statement fills in the effect or icon begun
 * last, remembered in ScriptReaderType together with the place in the text. tokenLine is shared
 * with the tokeniser and serves the log lines. The first failure ends the reading and deletes the
 * effects; a full reading ends by sorting them.
 */
#include "frontend/briefscript.h"

#include "frontend/briefborders.h"
#include "frontend/briefeffects.h"
#include "frontend/bricons.h"
#include "frontend/brieftext.h"
#include "session/campaign.h"
#include "session/players.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/encfile.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "platform/sfxindex.h"
#include "platform/tokenise.h"
#include "platform/vbk/vbkdisplay.h"
#include "unitinfo/sides.h"
#include "world/sounds.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

// The text number of a mission's first caption, by side and then by mission less 1. Further
// captions take the numbers that follow: mission 1 of the first row starts at 639 and mission 2 at
// 648.
const u16 captionTextIds[BRIEF_SIDES][BRIEF_CAMPAIGN_MISSIONS] = {
    {639, 648, 653, 660, 666, 672, 680, 686, 695, 702, 709, 715, 721, 728, 735, 742},
    {742, 749, 757, 764, 772, 782, 793, 802, 809, 816, 823, 830, 840, 848, 854, 862},
};

// Marks a label position that has no text; LabelText turns it into a single blank.
enum : i16 { NO_LABEL = -1 };
// The two macros keep the table narrow: H(2) is text 938 and Q(1) is text 953. They are undefined
// after the table because such short names would clash with other code.
#define H(n) (i16)(936 + (n))
#define Q(n) (i16)(952 + (n))
#define B NO_LABEL
const i16 iconLabelTextIds[BRIEF_SIDES][BRIEF_LABELLED_MISSIONS][BRIEF_LABELS_PER_MISSION] = {
    {
        {H(1), H(2), H(2), H(2), H(3), B, B, B},
        {H(3), B, B, B, B, B, B, B},
        {H(3), H(4), B, B, B, B, B, B},
        {H(3), H(5), B, B, B, B, B, B},
        {H(3), H(6), B, B, B, B, B, B},
        {H(3), B, B, B, H(1), B, B, B},
        {H(8), H(7), H(7), H(7), B, B, B, B},
        {H(9), H(10), H(10), H(11), B, B, B, B},
        {B, H(2), B, B, B, B, B, B},
        {H(3), B, B, B, B, B, B, B},
        {B, B, B, B, B, B, B, B},
        {H(3), H(12), H(13), H(13), H(13), B, B, B},
        {H(14), B, H(15), B, B, B, B, B},
        {H(2), H(2), H(16), H(3), B, B, B, B},
        {H(3), B, B, B, B, B, B, B},
    },
    {
        {B, Q(1), B, B, B, B, B, B},
        {Q(2), Q(3), B, B, B, B, B, B},
        {H(3), Q(5), B, B, B, B, B, B},
        {H(3), B, B, B, B, B, B, B},
        {H(3), Q(6), Q(7), B, B, B, B, B},
        {H(3), Q(8), Q(9), B, B, B, B, B},
        {H(3), Q(10), Q(10), B, B, B, B, B},
        {H(3), Q(11), Q(12), B, B, B, B, B},
        {H(3), Q(13), Q(14), Q(14), B, B, B, B},
        {H(3), B, B, Q(15), Q(15), Q(15), B, B},
        {H(3), B, B, B, B, B, B, B},
        {H(3), Q(16), B, B, B, B, B, B},
        {Q(4), Q(17), Q(13), B, B, B, B, Q(12)},
        {H(3), Q(18), Q(18), B, B, B, B, B},
        {H(3), Q(9), B, B, B, B, B, B},
    },
};
#undef H
#undef Q
#undef B

// The position of a name is its effect kind, so the order must match the BEF_ values. FindName
// searches BEF_UNKNOWN entries, so that value must equal the number of names.
static const char* const effectKindNames[] = {
    "image",         "playsound",   "background",    "showmap",  "hidemap",   "scrollmap",  "zoommap",
    "fixbackground", "text",        "showicon",      "hideicon", "showlabel", "hidelabel",  "flashicon",
    "levelview",     "lockdisplay", "unlockdisplay", "caption",  "finish",    "createunit", "deleteunit",
    "moveunit",      "tintarea",    "magnifyarea",   "video",
};
// Ordered like the BTRANS_ values, with BTRANS_UNKNOWN as the number of names. TakesStep also
// relies on "disolve" to "vshutter" standing together.
static const char* const transitionNames[] = {"instant", "slideleft", "slideright", "slidetop", "slidebottom",
                                              "disolve", "fade",      "hshutter",   "vshutter", "greenblock"};
// Ordered like the icon colours, with BRICON_UNKNOWN_COLOUR as the number of names.
static const char* const iconColourNames[] = {"blue1", "blue2", "blue3", "blue4", "blue5",
                                              "red1",  "red2",  "red3",  "red4",  "red5"};

static const char cacheFolder[] = "cache\\";
static const char mediaFolder[] = "briefres\\";

// Tells which of the two was begun last. It decides where "name" and "position" go, since both an
// effect and an icon can take them.
enum ScriptContextType { CONTEXT_NONE, CONTEXT_EFFECT, CONTEXT_ICON };

// What one reading keeps between statements.
struct ScriptReaderType {
    // The start of the text, kept so that reached can be worked out as a distance from it.
    const char* text;
    const char* pos; // after the last token read; null at the end
    i32 reached;     // bytes of the text read so far
    // Points at the keyword in scriptStatements, not into a token buffer, so it stays valid while
    // the values are read.
    const char* statement;
    i32 line; // of the statement's keyword
    // Stays set when an icon begins, as icon does when an effect begins. A "duration" after an
    // "icon" therefore still goes to the effect before it.
    BriefingEffectType* effect;
    BrIcon* icon;
    ScriptContextType context;
    // Counts the labels of the whole script and does not start again with a new icon.
    i32 labelCount;
};

// The end is kept apart from a failure: between statements it finishes the script normally, within
// a statement ReadValue makes it an error.
enum TokenResultType { TOKEN_FAILED = -1, TOKEN_END = 0, TOKEN_READ = 1 };

// The next token; a token too long for its buffer, or a '/' that opens no
// comment, fails the script at its line.
static TokenResultType NextToken(ScriptReaderType* reader, char* token)
{
    // Emptied first, so that the caller finds an empty string at the end of the text.
    token[0] = 0;
    const char* start = reader->pos ? SkipSpaceAndComments(reader->pos) : nullptr;
    if (!start) {
        reader->pos = nullptr;
        return TOKEN_END;
    }
    const char* next = GetToken(start, token, BRIEF_SCRIPT_TOKEN_SIZE, 0);
    // The length is measured in the text rather than in the buffer, so a token that did not fit is
    // noticed. A null next means that the token runs to the end of the text.
    std::size_t length = next ? (std::size_t)(next - start) : std::strlen(start);
    reader->pos = next;
    reader->reached = (i32)((start - reader->text) + (i64)length);
    if (length >= BRIEF_SCRIPT_TOKEN_SIZE) {
        DebugPrintf("LoadBriefingScript: Token longer than %d characters at line %d\n", BRIEF_SCRIPT_TOKEN_SIZE - 1,
                    tokenLine);
        return TOKEN_FAILED;
    }
    if (std::strcmp(token, "/") == 0) {
        DebugPrintf("LoadBriefingScript: Stray '/' at line %d (%d bytes)\n", tokenLine, reader->reached);
        return TOKEN_FAILED;
    }
    return TOKEN_READ;
}

static int ReadValue(ScriptReaderType* reader, char* value)
{
    // NextToken has already logged its own failures, so a log line is added just for the end of
    // the file.
    TokenResultType result = NextToken(reader, value);
    if (result == TOKEN_END)
        DebugPrintf("LoadBriefingScript: '%s' cut off by the end of the file at line %d\n", reader->statement,
                    tokenLine);
    return result == TOKEN_READ;
}

// The decimal integer the value starts with, held at the 32-bit limits.
static i32 ScriptInteger(const char* value)
{
    // Text without leading digits gives 0 and is no error; "12abc" gives 12 and "3000000000" is
    // held at 2147483647.
    long long number = std::strtoll(value, nullptr, 10);
    return (i32)(number < INT_MIN ? INT_MIN : number > INT_MAX ? INT_MAX : number);
}

static int ReadIntegers(ScriptReaderType* reader, i32* values, int count)
{
    char value[BRIEF_SCRIPT_TOKEN_SIZE];
    for (int i = 0; i < count; i++) {
        // Values read before a failure stay in place, which does no harm to the result because the
        // failure deletes the effects.
        if (!ReadValue(reader, value))
            return 0;
        values[i] = ScriptInteger(value);
    }
    return 1;
}

static int ReadReals(ScriptReaderType* reader, float* values, int count)
{
    char value[BRIEF_SCRIPT_TOKEN_SIZE];
    for (int i = 0; i < count; i++) {
        if (!ReadValue(reader, value))
            return 0;
        values[i] = (float)TokenReal(value);
    }
    return 1;
}

// Seconds as ticks, truncated toward zero and held at the 32-bit limits.
static int ReadTicks(ScriptReaderType* reader, i32* ticks)
{
    char value[BRIEF_SCRIPT_TOKEN_SIZE];
    if (!ReadValue(reader, value))
        return 0;
    // The limits are tested on the double, because converting a double outside the range of i32 is
    // undefined.
    double scaled = TokenReal(value) * (double)BRIEF_TICKS_PER_SECOND;
    *ticks = scaled >= (double)INT_MAX ? INT_MAX : scaled <= (double)INT_MIN ? INT_MIN : (i32)scaled;
    return 1;
}

// The position in the table of the name, ignoring case; the count for none.
static i32 FindName(const char* const* names, i32 count, const char* name)
{
    for (i32 i = 0; i < count; i++)
        if (strcasecmp(names[i], name) == 0)
            return i;
    // The count lies one past the last position and so serves the callers as their "unknown"
    // value; an unknown name does not fail the script.
    return count;
}

// The part of a file value after its last backslash.
static const char* FilePart(const char* value)
{
    // "art\pics\map1" gives "map1". A forward slash does not count as a separator.
    const char* part = std::strrchr(value, '\\');
    return part ? part + 1 : value;
}

static int ValueFits(const ScriptReaderType* reader, const char* value, std::size_t size)
{
    // The size includes the closing 0, so a field of 32 bytes takes 31 characters.
    if (std::strlen(value) < size)
        return 1;
    DebugPrintf("LoadBriefingScript: '%s' value longer than %d characters at line %d\n", reader->statement,
                (int)size - 1, tokenLine);
    return 0;
}

static int JoinFits(const ScriptReaderType* reader, const char* folder, const char* part, char* out, std::size_t size)
{
    // The message gives the room left for the part itself: in 64 bytes, the six characters of
    // "cache\" leave 57.
    if (std::strlen(folder) + std::strlen(part) >= size) {
        DebugPrintf("LoadBriefingScript: '%s' value longer than %d characters at line %d\n", reader->statement,
                    (int)(size - 1 - std::strlen(folder)), tokenLine);
        return 0;
    }
    std::snprintf(out, size, "%s%s", folder, part);
    return 1;
}

static i32 ScriptSide()
{
    // The row for this player in captionTextIds and iconLabelTextIds.
    return players[1].hardwareType == SIDE_HUMAN ? 0 : 1;
}

static const char* LabelText(i32 order)
{
    i32 mission = gameSave.currLevel;
    // Missions start at 1, the label order at 0. In the first row, mission 1 and order 4 give
    // H(3), which is text 939; a ninth label lies outside the table and becomes a blank.
    if (mission < 1 || mission > BRIEF_LABELLED_MISSIONS || order < 0 || order >= BRIEF_LABELS_PER_MISSION)
        return " ";
    i16 id = iconLabelTextIds[ScriptSide()][mission - 1][order];
    return id == NO_LABEL ? " " : GameTextOf(id);
}

// Copies into the work buffer (BRIEF_TEXT_BUFFER_SIZE bytes), a backslash
// becoming a line break, up to the end or the stop byte; the length copied,
// or -1 when the text does not fit. With cut, the rest is left out instead.
struct TextCopyType {
    // The buffer is borrowed here: whoever called NewTextBuffer frees it.
    char* buffer;
    // Leaves out the closing 0. It carries over from call to call, so that AppendText joins
    // several texts.
    i32 length;
};

static int AppendText(TextCopyType* copy, const char* from, const char* end, int cut)
{
    for (const char* p = from; p < end; p++) {
        // One byte is held back for the closing 0. On a full buffer the result is the cut
        // argument: 1 accepts the shortened text, 0 reports that it did not fit.
        if (copy->length >= BRIEF_TEXT_BUFFER_SIZE - 1) {
            copy->buffer[copy->length] = 0;
            return cut;
        }
        copy->buffer[copy->length++] = *p == '\\' ? (char)BRIEF_LINE_BREAK : *p;
    }
    copy->buffer[copy->length] = 0;
    return 1;
}

static char* NewTextBuffer()
{
    // The caller owns the buffer and gives it back with FreeMem; null comes after the log line.
    char* buffer = (char*)AllocMem(BRIEF_TEXT_BUFFER_SIZE, "Text buffer", __FILE__, __LINE__);
    if (!buffer)
        DebugPrintf("LoadBriefingScript: Out of memory (%d bytes) at line %d\n", BRIEF_TEXT_BUFFER_SIZE, tokenLine);
    else
        buffer[0] = 0;
    return buffer;
}

static void ClearEffectText(BriefingEffectType* effect)
{
    // The pointers are cleared after freeing, so the effect can be given a new text or be cleared
    // again.
    if (effect->text)
        FreeMem(effect->text);
    if (effect->lines)
        FreeMem(effect->lines);
    effect->text = nullptr;
    effect->lines = nullptr;
    effect->lineCount = 0;
}

static int ReportMissingText(const ScriptReaderType* reader)
{
    // Uses the line of the keyword, since tokenLine may have moved past it by now. The 0 lets
    // callers return this call directly as their failure.
    DebugPrintf("Missing text at line %d\n", reader->line);
    return 0;
}

static int ReportNoMemory()
{
    DebugPrintf("LoadBriefingScript: Out of memory at line %d\n", tokenLine);
    return 0;
}

// A leading "[name]" names the caption's spoken sample in the briefing
// library; the text proper follows it. Without "]" it is all text.
static const char* TakeCaptionVoice(BriefingEffectType* effect, const char* text)
{
    if (text[0] != '[')
        return text;
    const char* close = std::strchr(text, ']');
    if (!close)
        return text;
    char name[BRIEF_SAMPLE_NAME_SIZE];
    // For "[abc]Hello" the bracket closes at position 4, so the name has 4 - 0 - 1 = 3 characters
    // and the text returned is "Hello".
    std::size_t length = (std::size_t)(close - text - 1);
    // A name that is too long is cut to the buffer instead of failing the script.
    if (length >= sizeof(name))
        length = sizeof(name) - 1;
    std::memcpy(name, text + 1, length);
    name[length] = 0;
    // Empty brackets are skipped like a name but leave streamEntry as it was. Without a briefing
    // library a name finds no sample, and the caption has no voice entry.
    if (name[0]) {
        effect->streamEntry = briefingSamples ? FindSampleIndexEntry(name, briefingSamples) : nullptr;
        DebugPrintf("Looking for stream audio '%s' : found 0x%llx '%s'\n", name,
                    (unsigned long long)(uintptr_t)effect->streamEntry,
                    effect->streamEntry ? effect->streamEntry->name : "NULL");
    }
    return close + 1;
}

static int ReadCaption(const ScriptReaderType* reader, BriefingEffectType* effect)
{
    // Each caption effect uses up one text number, so the captions must stand in the script in the
    // order of the game text.
    const char* source = GameTextOf(briefInfo->nextCaption++);
    // The cast to u8 keeps characters above 127 from counting as negative and being skipped as
    // blanks.
    while (*source && (u8)*source <= ' ')
        source++;
    TextCopyType copy = {NewTextBuffer(), 0};
    if (!copy.buffer)
        return 0;
    // The last argument allows cutting, so a caption that is too long is shortened where a quoted
    // text would fail.
    AppendText(&copy, source, source + std::strlen(source), 1);
    int read = copy.length == 0 ? ReportMissingText(reader)
                                : FormatCaptionText(effect, TakeCaptionVoice(effect, copy.buffer));
    // An empty text has already been reported, so a failure with text present is taken as a lack
    // of memory.
    if (copy.length && !read)
        ReportNoMemory();
    FreeMem(copy.buffer);
    return read;
}

static int Statement_Effect(ScriptReaderType* reader)
{
    char value[BRIEF_SCRIPT_TOKEN_SIZE];
    if (!ReadValue(reader, value))
        return 0;
    BriefingEffectType* effect = NewBriefingEffect();
    if (!effect)
        return ReportNoMemory();
    // An unknown kind is stored as BEF_UNKNOWN and the reading goes on, so the statements that
    // follow still find their effect.
    effect->kind = (u8)FindName(effectKindNames, BEF_UNKNOWN, value);
    // These defaults stand until a later statement replaces them; colourKey is written by both
    // "colourkey" and "coverage".
    effect->colourKey = -1;
    effect->onTransition.kind = effect->offTransition.kind = BTRANS_NONE;
    effect->red = 0, effect->green = 30, effect->blue = 220;
    effect->streamEntry = nullptr;
    // From here on the effect is the target of the statements that follow, until the next
    // "effect".
    reader->effect = effect;
    reader->context = CONTEXT_EFFECT;
    // The caption is read last because TakeCaptionVoice sets streamEntry, which the defaults above
    // would clear again.
    return effect->kind == BEF_CAPTION ? ReadCaption(reader, effect) : 1;
}

static int Statement_Icon(ScriptReaderType* reader)
{
    char value[BRIEF_SCRIPT_TOKEN_SIZE];
    if (!ReadValue(reader, value))
        return 0;
    // A colour not in the table reaches NewBrIcon as BRICON_UNKNOWN_COLOUR and is no error.
    BrIcon* icon = NewBrIcon((u8)FindName(iconColourNames, BRICON_UNKNOWN_COLOUR, value));
    if (!icon)
        return ReportNoMemory();
    reader->icon = icon;
    reader->context = CONTEXT_ICON;
    return 1;
}

static int Statement_Hidden(ScriptReaderType* reader)
{
    // HasTarget has already made sure that there is an icon. It is the last one begun, even if an
    // effect has started since.
    reader->icon->visible = 0;
    return 1;
}

static int Statement_HideLabel(ScriptReaderType* reader)
{
    reader->icon->labelVisible = 0;
    return 1;
}

static int Statement_Name(ScriptReaderType* reader)
{
    char value[BRIEF_SCRIPT_TOKEN_SIZE];
    if (!ReadValue(reader, value))
        return 0;
    // The statement is allowed before any effect or icon. Its value is then read and dropped, so
    // that the reading goes on at the next keyword.
    if (reader->context == CONTEXT_ICON) {
        if (!ValueFits(reader, value, sizeof(reader->icon->name)))
            return 0;
        CopyString(reader->icon->name, value, sizeof(reader->icon->name));
    } else if (reader->context == CONTEXT_EFFECT) {
        if (!ValueFits(reader, value, sizeof(reader->effect->name)))
            return 0;
        CopyString(reader->effect->name, value, sizeof(reader->effect->name));
    }
    return 1;
}

static int ReadSoundFx(ScriptReaderType* reader, u8 loop)
{
    char value[BRIEF_SCRIPT_TOKEN_SIZE];
    BriefingEffectType* effect = reader->effect;
    // A folder given in the script is dropped: the file part is looked for in the media folder
    // instead.
    if (!ReadValue(reader, value) ||
        !JoinFits(reader, mediaFolder, FilePart(value), effect->soundFxName, sizeof(effect->soundFxName)))
        return 0;
    effect->soundFxLoop = loop;
    return 1;
}

static int Statement_SoundFx(ScriptReaderType* reader)
{
    return ReadSoundFx(reader, 0);
}

static int Statement_LoopSoundFx(ScriptReaderType* reader)
{
    return ReadSoundFx(reader, 1);
}

// A label's quoted text is read and not used: the label comes from the
// game text by side, mission and the label's order in the script.
static int Statement_Label(ScriptReaderType* reader)
{
    // The quoted text is searched for in the script itself and not read as a token, so the token
    // size does not limit it.
    const char* open = reader->pos ? SkipSpaceAndComments(reader->pos) : nullptr;
    const char* close = open ? std::strchr(open + 1, '"') : nullptr;
    if (!close) {
        DebugPrintf("LoadBriefingScript: 'label' text not closed at line %d\n", reader->line);
        return 0;
    }
    reader->pos = close + 1;
    // The count goes up for a label without text too, which keeps the later labels in step with
    // the columns of the table.
    SetBrIconLabel(reader->icon, LabelText(reader->labelCount++));
    return 1;
}

static int Statement_Start(ScriptReaderType* reader)
{
    return ReadTicks(reader, &reader->effect->start);
}

static int Statement_Duration(ScriptReaderType* reader)
{
    BriefingEffectType* effect = reader->effect;
    // A caption's value is still read, to get past it, and then replaced by a fixed 15 ticks.
    if (!ReadTicks(reader, &effect->duration))
        return 0;
    if (effect->kind == BEF_CAPTION)
        effect->duration = 15;
    return 1;
}

static int Statement_Coverage(ScriptReaderType* reader)
{
    i32 tiles;
    if (!ReadIntegers(reader, &tiles, 1))
        return 0;
    // Held between 0 and the limit before the multiplication, so 3 tiles give 3072 and a negative
    // number gives 0. The result shares colourKey with the "colourkey" statement, and the later of
    // the two wins.
    tiles = tiles < 0 ? 0 : tiles > BRIEF_COVERAGE_LIMIT ? BRIEF_COVERAGE_LIMIT : tiles;
    reader->effect->colourKey = tiles * 1024;
    return 1;
}

static int Statement_Layer(ScriptReaderType* reader)
{
    return ReadIntegers(reader, &reader->effect->layer, 1);
}

static int Statement_StartPause(ScriptReaderType* reader)
{
    return ReadTicks(reader, &reader->effect->startPause);
}

static int Statement_EndPause(ScriptReaderType* reader)
{
    return ReadTicks(reader, &reader->effect->endPause);
}

static int Statement_Flag(ScriptReaderType* reader)
{
    i32 flag;
    if (!ReadIntegers(reader, &flag, 1))
        return 0;
    // Several "flag" statements add up: 1 and then 4 leave 5. No statement clears a bit.
    reader->effect->flags |= (u32)flag;
    return 1;
}

static int Statement_Border(ScriptReaderType* reader)
{
    char value[BRIEF_SCRIPT_TOKEN_SIZE];
    if (!ReadValue(reader, value))
        return 0;
    // The borders have to be loaded before the script is read, because the name is looked up at
    // once.
    reader->effect->border = FindBorder(value);
    return 1;
}

// The packed form and the plain form go into the cache; the effect shows
// the cached copy.
static int Statement_Filename(ScriptReaderType* reader)
{
    char value[BRIEF_SCRIPT_TOKEN_SIZE];
    BriefingEffectType* effect = reader->effect;
    if (!ReadValue(reader, value))
        return 0;
    const char* part = FilePart(value);
    char cached[BRIEF_EFFECT_NAME_SIZE];
    // Tested before anything is cached, so a name that is too long fails without touching the
    // cache.
    if (!JoinFits(reader, cacheFolder, part, cached, sizeof(cached)))
        return 0;
    // The test above leaves at most BRIEF_EFFECT_NAME_SIZE - 7 characters for the part. The media
    // folder adds 9, ".fla" 4 and the closing 0 one, which stays within the extra 16 bytes.
    char path[BRIEF_EFFECT_NAME_SIZE + 16];
    std::snprintf(path, sizeof(path), "%s%s.fla", mediaFolder, part);
    std::size_t length = std::strlen(path);
    // A name that already ends in ".fla" would get it twice: "x.fla" becomes "x.fla.fla", and
    // cutting four characters gives "x.fla" again.
    if (strcasestr(path, ".fla.fla"))
        path[length - 4] = 0;
    CacheFile(path);
    std::snprintf(path, sizeof(path), "%s%s", mediaFolder, part);
    CacheFile(path);
    CopyString(effect->name, cached, sizeof(effect->name));
    return 1;
}

static int Statement_ColourKey(ScriptReaderType* reader)
{
    i32 rgb[3];
    if (!ReadIntegers(reader, rgb, 3))
        return 0;
    // Stored as one pixel value made by DisplayPixel, whereas "colour" keeps its three components
    // apart.
    reader->effect->colourKey = DisplayPixel(rgb[0], rgb[1], rgb[2]);
    return 1;
}

static int Statement_Colour(ScriptReaderType* reader)
{
    i32 rgb[3];
    if (!ReadIntegers(reader, rgb, 3))
        return 0;
    BriefingEffectType* effect = reader->effect;
    effect->red = rgb[0], effect->green = rgb[1], effect->blue = rgb[2];
    return 1;
}

static int Statement_Position(ScriptReaderType* reader)
{
    i32 xy[2];
    // The same keyword serves both: the one begun last gets the position.
    if (reader->context == CONTEXT_ICON) {
        if (!ReadIntegers(reader, xy, 2))
            return 0;
        reader->icon->x = xy[0], reader->icon->y = xy[1];
        return 1;
    }
    BriefingEffectType* effect = reader->effect;
    // Units take three numbers and other effects two. The count must be right, because a number
    // left over would be read as the next keyword and end the script.
    if (effect->kind == BEF_CREATEUNIT || effect->kind == BEF_MOVEUNIT)
        return ReadIntegers(reader, effect->startVector.unit, 3);
    if (!ReadIntegers(reader, xy, 2))
        return 0;
    effect->x = xy[0], effect->y = xy[1];
    return 1;
}

static int Statement_Orientation(ScriptReaderType* reader)
{
    // The three numbers go into endVector, while the position of a unit is kept in startVector.
    return ReadIntegers(reader, reader->effect->endVector.unit, 3);
}

static int Statement_UnitType(ScriptReaderType* reader)
{
    return ReadIntegers(reader, &reader->effect->unitType, 1);
}

static int Statement_Allegiance(ScriptReaderType* reader)
{
    return ReadIntegers(reader, &reader->effect->allegiance, 1);
}

static int Statement_Dimension(ScriptReaderType* reader)
{
    i32 size[2];
    if (!ReadIntegers(reader, size, 2))
        return 0;
    // The width must be given before "text", which wraps its lines to it when it is read.
    reader->effect->width = size[0], reader->effect->height = size[1];
    return 1;
}

static int Statement_StartCamera(ScriptReaderType* reader)
{
    // The camera and focus statements read three reals straight into the effect, and these may
    // carry fractions, unlike the unit numbers.
    return ReadReals(reader, reader->effect->startVector.camera, 3);
}

static int Statement_StartFocus(ScriptReaderType* reader)
{
    return ReadReals(reader, reader->effect->startFocus, 3);
}

static int Statement_EndCamera(ScriptReaderType* reader)
{
    return ReadReals(reader, reader->effect->endVector.camera, 3);
}

static int Statement_EndFocus(ScriptReaderType* reader)
{
    return ReadReals(reader, reader->effect->endFocus, 3);
}

// Joins the quoted texts that follow; 0 when they do not fit the buffer.
static int ReadQuotedTexts(ScriptReaderType* reader, TextCopyType* copy)
{
    for (;;) {
        const char* open = reader->pos ? SkipSpaceAndComments(reader->pos) : nullptr;
        // Moving on to the first character that is no blank or comment lets the next keyword be
        // read from there when no further quote follows.
        reader->pos = open;
        if (!open || *open != '"')
            return 1;
        const char* close = std::strchr(open + 1, '"');
        // A text without a closing quote runs to the end of the script, and pos then becomes null,
        // so the reading ends there.
        const char* end = close ? close : open + std::strlen(open);
        // Nothing is put between the texts: "ab" followed by "cd" gives "abcd". A line break has
        // to be written as a backslash.
        if (!AppendText(copy, open + 1, end, 0)) {
            DebugPrintf("LoadBriefingScript: Text longer than %d characters at line %d\n", BRIEF_TEXT_BUFFER_SIZE - 1,
                        tokenLine);
            return 0;
        }
        reader->pos = close ? close + 1 : nullptr;
    }
}

static int WrapEffectText(BriefingEffectType* effect, const char* text)
{
    // The old text is freed first, so a second "text" statement replaces the first.
    ClearEffectText(effect);
    return FormatEffectText(effect, text, effect->width) || ReportNoMemory();
}

// A caption takes its text from the game text; its quoted text is ignored.
// Other texts wrap at the width given before them.
static int Statement_Text(ScriptReaderType* reader)
{
    BriefingEffectType* effect = reader->effect;
    int caption = effect->kind == BEF_CAPTION;
    // At least one character must fit into a line. A caption is exempt, since this width is not
    // used for it.
    if (!caption && effect->width < BRIEF_CHARACTER_WIDTH) {
        DebugPrintf("LoadBriefingScript: Text %d pixels wide, narrower than %d, at line %d\n", effect->width,
                    BRIEF_CHARACTER_WIDTH, reader->line);
        return 0;
    }
    TextCopyType copy = {NewTextBuffer(), 0};
    if (!copy.buffer)
        return 0;
    // The quotes are read for a caption too, because otherwise they would be taken for the next
    // keyword.
    int read = ReadQuotedTexts(reader, &copy);
    if (read && !caption)
        read = copy.length ? WrapEffectText(effect, copy.buffer) : ReportMissingText(reader);
    FreeMem(copy.buffer);
    return read;
}

// Dissolves, fades, shutters and unknown names take a step after the name.
static int TakesStep(i32 kind)
{
    // This compares positions in the BTRANS_ order, so a new transition placed between these two
    // would take a step as well.
    return (kind >= BTRANS_DISOLVE && kind <= BTRANS_VSHUTTER) || kind == BTRANS_UNKNOWN;
}

static int ReadTransition(ScriptReaderType* reader, BriefTransitionStateType* transition, u8 direction)
{
    char value[BRIEF_SCRIPT_TOKEN_SIZE];
    if (!ReadValue(reader, value))
        return 0;
    i32 kind = FindName(transitionNames, BTRANS_UNKNOWN, value);
    i32 step = 0;
    // The step has to be read exactly when one is written, or the keywords after it get out of
    // step.
    if (TakesStep(kind) && !ReadIntegers(reader, &step, 1))
        return 0;
    // Written only after both values have been read. The progress is reset, so a repeated
    // statement starts its transition afresh.
    transition->direction = direction;
    transition->kind = kind;
    transition->step = step;
    transition->progress = 0;
    transition->done = 0;
    return 1;
}

// A caption always slides in from the right.
static int Statement_OnTransition(ScriptReaderType* reader)
{
    BriefingEffectType* effect = reader->effect;
    if (!ReadTransition(reader, &effect->onTransition, 0))
        return 0;
    // The name in the script is replaced after it has been read, while its step is kept.
    if (effect->kind == BEF_CAPTION)
        effect->onTransition.kind = BTRANS_SLIDERIGHT;
    return 1;
}

static int Statement_OffTransition(ScriptReaderType* reader)
{
    // The direction is 1 for leaving and 0, in Statement_OnTransition, for coming in.
    return ReadTransition(reader, &reader->effect->offTransition, 1);
}

// What a statement needs to exist before it.
enum StatementTargetType { TARGET_NONE, TARGET_EFFECT, TARGET_ICON, TARGET_CONTEXT, TARGET_ANY };

// One keyword and how to read it. The target is checked before the function is called, which is
// why the functions use reader->effect and reader->icon without a test of their own.
struct ScriptStatementType {
    const char* keyword;
    StatementTargetType target;
    int (*read)(ScriptReaderType* reader);
};

// The keywords must be in lower case, since ReadStatement lowers the script's word and compares
// exactly. A new statement needs the target that its function uses, or that pointer may be null.
static const ScriptStatementType scriptStatements[] = {
    {"effect", TARGET_NONE, Statement_Effect},
    {"icon", TARGET_NONE, Statement_Icon},
    {"hidden", TARGET_ICON, Statement_Hidden},
    {"hidelabel", TARGET_ICON, Statement_HideLabel},
    {"name", TARGET_ANY, Statement_Name},
    {"soundfx", TARGET_EFFECT, Statement_SoundFx},
    {"loopsoundfx", TARGET_EFFECT, Statement_LoopSoundFx},
    {"label", TARGET_ICON, Statement_Label},
    {"start", TARGET_EFFECT, Statement_Start},
    {"duration", TARGET_EFFECT, Statement_Duration},
    {"coverage", TARGET_EFFECT, Statement_Coverage},
    {"layer", TARGET_EFFECT, Statement_Layer},
    {"startpause", TARGET_EFFECT, Statement_StartPause},
    {"endpause", TARGET_EFFECT, Statement_EndPause},
    {"flag", TARGET_EFFECT, Statement_Flag},
    {"border", TARGET_EFFECT, Statement_Border},
    {"filename", TARGET_EFFECT, Statement_Filename},
    {"colourkey", TARGET_EFFECT, Statement_ColourKey},
    {"colour", TARGET_EFFECT, Statement_Colour},
    {"position", TARGET_CONTEXT, Statement_Position},
    {"orientation", TARGET_EFFECT, Statement_Orientation},
    {"unittype", TARGET_EFFECT, Statement_UnitType},
    {"allegiance", TARGET_EFFECT, Statement_Allegiance},
    {"dimension", TARGET_EFFECT, Statement_Dimension},
    {"startcamera", TARGET_EFFECT, Statement_StartCamera},
    {"startfocus", TARGET_EFFECT, Statement_StartFocus},
    {"endcamera", TARGET_EFFECT, Statement_EndCamera},
    {"endfocus", TARGET_EFFECT, Statement_EndFocus},
    {"text", TARGET_EFFECT, Statement_Text},
    {"ontransition", TARGET_EFFECT, Statement_OnTransition},
    {"offtransition", TARGET_EFFECT, Statement_OffTransition},
};

static const ScriptStatementType* FindStatement(const char* keyword)
{
    for (const ScriptStatementType& statement : scriptStatements)
        if (std::strcmp(statement.keyword, keyword) == 0)
            return &statement;
    return nullptr;
}

static int HasTarget(const ScriptReaderType* reader, StatementTargetType target)
{
    // TARGET_NONE and TARGET_ANY match none of the tests and pass at once. TARGET_CONTEXT is
    // content with either an effect or an icon.
    const char* missing = nullptr;
    if (target == TARGET_EFFECT && !reader->effect)
        missing = "effect";
    else if (target == TARGET_ICON && !reader->icon)
        missing = "icon";
    else if (target == TARGET_CONTEXT && reader->context == CONTEXT_NONE)
        missing = "effect or icon";
    if (!missing)
        return 1;
    DebugPrintf("LoadBriefingScript: '%s' before any %s at line %d\n", reader->statement, missing, reader->line);
    return 0;
}

static void LowerCase(char* text)
{
    // Changes the letters A to Z alone, whatever the locale.
    for (char* p = text; *p; p++)
        if (*p >= 'A' && *p <= 'Z')
            *p = (char)(*p - 'A' + 'a');
}

// One statement; 0 ends the reading.
static int ReadStatement(ScriptReaderType* reader, char* token)
{
    char keyword[BRIEF_SCRIPT_TOKEN_SIZE];
    // The lowering is done on a copy, so the log line can show the word as it was written.
    CopyString(keyword, token, sizeof(keyword));
    LowerCase(keyword);
    const ScriptStatementType* statement = FindStatement(keyword);
    if (!statement) {
        DebugPrintf("LoadBriefingScript: Unrecognised token '%s' at line %d (%d bytes)\n", token, tokenLine,
                    reader->reached);
        return 0;
    }
    // Both are set before HasTarget, whose message uses them. The line is copied because tokenLine
    // moves on as values are read.
    reader->statement = statement->keyword;
    reader->line = tokenLine;
    return HasTarget(reader, statement->target) && statement->read(reader);
}

static void DeleteAllEffects()
{
    BriefingEffectType* root = briefInfo->effectRoot;
    // Relies on DeleteBriefingEffect to unlink the effect, which brings the next one up behind the
    // root. The root itself stays.
    while (root && root->next != root)
        DeleteBriefingEffect(root->next);
}

int ReadBriefingScript(const char* text)
{
    ScriptReaderType reader = {};
    reader.text = reader.pos = text;
    // The tokeniser counts on from here, so without this reset a second script would report wrong
    // lines.
    tokenLine = 1;
    int result = 1;
    char token[BRIEF_SCRIPT_TOKEN_SIZE];
    for (;;) {
        TokenResultType read = NextToken(&reader, token);
        if (read == TOKEN_END)
            break;
        // An empty token is passed over. Otherwise a statement that returns 0 ends the reading,
        // having logged its reason.
        if (read == TOKEN_FAILED || (token[0] && !ReadStatement(&reader, token))) {
            result = 0;
            break;
        }
    }
    // Sorting waits for the last statement, since until then an effect can still change. After a
    // failure no half-read set of effects is left to play.
    if (result)
        SortEffects();
    else
        DeleteAllEffects();
    DebugPrintf("found %d briefing effects\n", briefInfo->effectCount);
    return result;
}

// The whole file as a text ended by a 0 byte; null after its log line.
static char* LoadScriptText(const char* path)
{
    // Opened as binary, so that the bytes arrive without line-end conversion.
    std::FILE* file = FileFOpen(path, "rb");
    if (!file) {
        DebugPrintf("LoadBriefingScript: Could not open file '%s'\n", path);
        return nullptr;
    }
    char* text = ReadTextFile(file, "LoadBriefingScript");
    if (!text)
        DebugPrintf("LoadBriefingScript: Out of memory\n");
    return text;
}

int LoadBriefingScript(const char* path)
{
    // The text is owned here and freed after the reading, whatever its result. When it cannot be
    // loaded, the function returns before touching the effects.
    char* text = LoadScriptText(path);
    if (!text)
        return 0;
    int result = ReadBriefingScript(text);
    FreeMem(text);
    return result;
}

void AfterBriefingScript()
{
}
