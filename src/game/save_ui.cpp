/*
 * Stores and restores the player's view of the game: camera and bookmarks, sidebar, mailbox,
 * debrief totals and unit groups. Saving brackets the fields of a section between BeginSaveSection
 * and EndSaveSection; loading reads them back in the same order straight from the stream. The
 * fields carry no tags, so a change to one side needs the same change on the other. Loaders return
 * nonzero on success, and most lean on file->failed, tested once after a run of reads.
 */
#include "ai/defcon.h"
#include "frontend/debrief.h"
#include "game/savesections.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "session/camera.h"
#include "session/mailbox.h"
#include "ui/selection.h"
#include "ui/sidebar.h"

#include <bit>

enum : u32 {
    VIEWPARAMETERS_VERSION = 2,
    SIDEBAR_VERSION = 1,
    EMAILS_VERSION = 1,
    DEBRIEFSTATS_VERSION = 1,
    GROUPS_VERSION = 1,
    SAVED_GROUPS = 9,
    // Four length words and the flags word make 20 bytes, and four texts of just a terminator add
    // 4, so no stored mail is shorter than 24.
    EMAIL_MIN_SIZE = 4 * 5 + 4,
    EMAIL_TEXTS = 4,
};

static void SaveBookmark(SaveWriterType* file, const CameraBookmarkType* view)
{
    // The one-byte mode is widened to a full word here, unlike cameraMode in Save_ViewParameters,
    // which goes out as a single byte.
    for (i32 word : {view->x, view->y, view->z, (i32)view->mode, view->yaw})
        WriteSaveU32(file, (u32)word);
    for (i32 word : view->words)
        WriteSaveU32(file, (u32)word);
    WriteSaveU32(file, (u32)view->zoom);
    WriteSaveU32(file, (u32)view->movedFrame);
    // The float's bits are stored unchanged; a numeric cast would lose the fraction.
    WriteSaveU32(file, std::bit_cast<u32>(view->pitch));
}

static void LoadBookmark(SaveReaderType* file, CameraBookmarkType* view)
{
    view->x = ReadSaveI32(file);
    view->y = ReadSaveI32(file);
    view->z = ReadSaveI32(file);
    // Four bytes must be consumed for this u8, or yaw and everything after it would be read three
    // bytes too early.
    view->mode = (u8)ReadSaveU32(file);
    view->yaw = ReadSaveI32(file);
    for (i32& word : view->words)
        word = ReadSaveI32(file);
    view->zoom = ReadSaveI32(file);
    view->movedFrame = ReadSaveI32(file);
    view->pitch = std::bit_cast<float>(ReadSaveU32(file));
}

void Save_ViewParameters(SaveWriterType* file)
{
    u32 position = BeginSaveSection(SECTION_VIEWPARAMETERS, VIEWPARAMETERS_VERSION, file);
    WriteSaveU32(file, (u32)cameraX);
    WriteSaveU32(file, (u32)cameraY);
    WriteSaveU32(file, (u32)cameraZ);
    WriteSaveU8(file, cameraMode);
    WriteSaveU32(file, (u32)cameraYaw);
    WriteSaveU32(file, (u32)cameraWords[0]);
    WriteSaveU32(file, (u32)cameraZoom);
    WriteSaveU32(file, std::bit_cast<u32>(cameraPitch));
    // Bookmarks are written whether set or not, which keeps the section's size fixed; the flags
    // after them tell which ones count.
    for (const CameraBookmarkType& view : cameraBookmarks)
        SaveBookmark(file, &view);
    WriteSaveBytes(file, cameraBookmarkSet, CAMERA_BOOKMARKS);
    EndSaveSection(position, file);
}

int Load_ViewParameters(SaveReaderType* file, u32 version)
{
    cameraX = ReadSaveI32(file);
    cameraY = ReadSaveI32(file);
    cameraZ = ReadSaveI32(file);
    cameraMode = ReadSaveU8(file);
    cameraYaw = ReadSaveI32(file);
    cameraWords[0] = ReadSaveI32(file);
    cameraZoom = ReadSaveI32(file);
    cameraPitch = std::bit_cast<float>(ReadSaveU32(file));
    // The target is not in the file. Without this line the zoom would keep the target from before
    // the load.
    zoomTarget = cameraZoom;
    // Version 1 data ends with the pitch. Clearing the flags keeps bookmarks of the running game
    // from surviving into the loaded one.
    if (version < 2) {
        std::memset(cameraBookmarkSet, 0, sizeof(cameraBookmarkSet));
        return !file->failed;
    }
    for (CameraBookmarkType& view : cameraBookmarks)
        LoadBookmark(file, &view);
    ReadSaveBytes(file, cameraBookmarkSet, CAMERA_BOOKMARKS);
    return !file->failed;
}

void Save_Sidebar(SaveWriterType* file)
{
    u32 position = BeginSaveSection(SECTION_SIDEBAR, SIDEBAR_VERSION, file);
    WriteSaveU32(file, (u32)defconLevel);
    for (i32 word : sidebarState)
        WriteSaveU32(file, (u32)word);
    EndSaveSection(position, file);
}

int Load_Sidebar(SaveReaderType* file, u32 version)
{
    (void)version;
    i32 level = ReadSaveI32(file);
    // Values go to locals first, so a short section leaves defconLevel and sidebarState as they
    // were.
    i32 words[SIDEBAR_STATE_WORDS];
    for (i32& word : words)
        word = ReadSaveI32(file);
    if (file->failed)
        return 0;
    defconLevel = level;
    std::memcpy(sidebarState, words, sizeof(sidebarState));
    return 1;
}

// The stored length counts the terminator: "Hi" becomes 3 followed by three bytes. A null text is
// stored as length 1 and a zero byte, so it comes back as an empty string, not as null.
static void SaveEMailText(SaveWriterType* file, const char* text)
{
    if (!text)
        text = "";
    u32 size = (u32)std::strlen(text) + 1;
    WriteSaveU32(file, size);
    WriteSaveBytes(file, text, size);
}

void Save_Emails(SaveWriterType* file)
{
    u32 position = BeginSaveSection(SECTION_EMAILS, EMAILS_VERSION, file);
    // The loader reads exactly this many mails, so emailCount has to agree with the ring walked
    // below. Without a list the count is 0 and the loop does not run.
    WriteSaveU32(file, emailList ? (u32)emailCount : 0);
    for (EMailType* message = emailList ? emailList->next : nullptr; message && message != emailList;
         message = message->next) {
        for (const char* text : {message->from, message->to, message->subject, message->text})
            SaveEMailText(file, text);
        WriteSaveU32(file, message->flags);
    }
    WriteSaveU32(file, (u32)newMail);
    WriteSaveU32(file, (u32)emailSelected);
    EndSaveSection(position, file);
}

// A text of its stored length, which counts a terminator that must be
// there; null with the file failed otherwise.
static char* LoadEMailText(SaveReaderType* file, const char* description)
{
    u32 size = ReadSaveU32(file);
    // A length of 0 leaves no room for the terminator, and one beyond the remaining bytes is
    // refused before any memory is requested for it.
    if (file->failed || size == 0 || size > SaveBytesLeft(file)) {
        FailSaveRead(file, "Load_Emails: Bad text length %u\n", size);
        return nullptr;
    }
    char* text = (char*)AllocMem(size, description, __FILE__, __LINE__);
    if (!text) {
        FailSaveRead(file, "Load_Emails: Out of memory for %u bytes\n", size);
        return nullptr;
    }
    ReadSaveBytes(file, text, size);
    if (text[size - 1] == 0)
        return text;
    // The caller gets ownership only of a terminated text; a rejected buffer is released here.
    FreeMem(text);
    FailSaveRead(file, "Load_Emails: A text of %u bytes has no terminator\n", size);
    return nullptr;
}

int Load_Emails(SaveReaderType* file, u32 version)
{
    (void)version;
    // The old mailbox goes before the first read, so a failed load leaves the mails read so far
    // and not the previous ones.
    FreeEMail();
    if (!InitEMail()) {
        FailSaveRead(file, "Load_Emails: Out of memory\n");
        return 0;
    }
    u32 count = ReadSaveU32(file);
    if (!CheckSaveCount(file, count, EMAIL_MIN_SIZE, SaveBytesLeft(file), "e-mails"))
        return 0;
    for (u32 i = 0; i < count && !file->failed; i++) {
        EMailType* message = AppendEMail();
        if (!message) {
            FailSaveRead(file, "Load_Emails: Out of memory\n");
            return 0;
        }
        message->from = LoadEMailText(file, "E-mail From:");
        // Once one text has failed, the later ones are set to null without reading, so the
        // message, already appended, holds no stray pointers.
        message->to = file->failed ? nullptr : LoadEMailText(file, "E-mail To:");
        message->subject = file->failed ? nullptr : LoadEMailText(file, "E-mail Subject:");
        message->text = file->failed ? nullptr : LoadEMailText(file, "E-mail text");
        message->flags = ReadSaveU32(file);
    }
    newMail = ReadSaveI32(file);
    emailSelected = ReadSaveI32(file);
    return !file->failed;
}

static void LogDebriefStats(const char* side, i32 player, const DebriefStatsType* stats)
{
    DebugPrintf("%s #%d : unitslost %d, unitsordered %d, buildingslost %d, buildingsconstructed %d, cashspent %d\n",
                side, player, stats->unitsLost, stats->unitsOrdered, stats->buildingsLost, stats->buildingsConstructed,
                stats->cashSpent);
}

// Saving and loading both take the field order from this one table, so they cannot drift apart.
// The caller's array must have room for every entry of the table.
static void DebriefWords(DebriefStatsType* stats, i32** words)
{
    i32* fields[] = {&stats->unitsLost,     &stats->unitsOrdered,         &stats->unitsRemaining,
                     &stats->buildingsLost, &stats->buildingsConstructed, &stats->buildingsRemaining,
                     &stats->cashSpent,     &stats->moneyRemaining};
    std::memcpy(words, fields, sizeof(fields));
}

// Must equal the number of entries in DebriefWords; a ninth entry there would make its memcpy run
// past the callers' arrays.
enum : int { DEBRIEF_SAVED_WORDS = 8 };

void Save_DebriefStats(SaveWriterType* file)
{
    u32 position = BeginSaveSection(SECTION_DEBRIEFSTATS, DEBRIEFSTATS_VERSION, file);
    for (i32 player = 0; player < MAX_PLAYERS; player++) {
        i32* words[DEBRIEF_SAVED_WORDS];
        DebriefWords(&debriefStats[player], words);
        for (i32* word : words)
            WriteSaveU32(file, (u32)*word);
        LogDebriefStats("Save_DebriefStats", player, &debriefStats[player]);
    }
    EndSaveSection(position, file);
}

int Load_DebriefStats(SaveReaderType* file, u32 version)
{
    (void)version;
    for (i32 player = 0; player < MAX_PLAYERS; player++) {
        i32* words[DEBRIEF_SAVED_WORDS];
        DebriefWords(&debriefStats[player], words);
        // Writes through the pointers into debriefStats itself, so a failure partway leaves the
        // global already altered.
        for (i32* word : words)
            *word = ReadSaveI32(file);
        LogDebriefStats("Load_DebriefStats", player, &debriefStats[player]);
    }
    return !file->failed;
}

void Save_Groups(SaveWriterType* file)
{
    u32 position = BeginSaveSection(SECTION_GROUPS, GROUPS_VERSION, file);
    for (i32 n = 0; n < (i32)SAVED_GROUPS; n++) {
        // The count precedes the members in the file, so the list is walked twice. An empty group
        // is a single zero word.
        u32 count = 0;
        for (SelectedUnitType* node = unitGroups[n]; node; node = node->next)
            count++;
        WriteSaveU32(file, count);
        for (SelectedUnitType* node = unitGroups[n]; node; node = node->next)
            WriteSaveU32(file, node->guid);
    }
    EndSaveSection(position, file);
}

int Load_Groups(SaveReaderType* file, u32 version)
{
    (void)version;
    for (i32 n = 0; n < (i32)SAVED_GROUPS; n++) {
        // Groups are replaced one at a time. If the count of group 3 is bad, groups 0 to 2 are
        // already loaded, 3 is empty and 4 to 8 keep their old members.
        FreeUnitGroup(n);
        u32 count = ReadSaveU32(file);
        // A member takes 4 bytes, its GUID.
        if (!CheckSaveCount(file, count, 4, SaveBytesLeft(file), "group members"))
            return 0;
        for (u32 i = 0; i < count; i++)
            if (!AppendToUnitGroup(n, ReadSaveU32(file))) {
                FailSaveRead(file, "Load_Groups: Out of memory\n");
                return 0;
            }
    }
    return !file->failed;
}
