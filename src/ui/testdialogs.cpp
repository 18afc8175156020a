/*
 * Runs two modal test dialogs, one that plays sound bites and one that shows game texts by key.
 * Both fill a sorted list when they open, so a chosen entry is traced back by its text and not by
 * its position. For sounds, BuildSoundBiteTable generates the rows once, FindSoundBiteSource works
 * out from a name where the sample lives, and PlaySoundBite plays it by that kind. Streamed speech
 * holds up the dialog until it ends.
 */
#include "ui/testdialogs.h"

#include "session/globals.h"
#include "host/dialogs.h"
#include "platform/appwindow.h"
#include "platform/cdaudio.h"
#include "platform/debug.h"
#include "platform/dx_sound.h"
#include "platform/encfile.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "platform/sfxindex.h"
#include "platform/streamsample.h"
#include "platform/textstr.h"
#include "platform/vbk/vbkdisplay.h"
#include "world/sounds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

// AddBite writes rows without a bounds check, so SOUND_BITE_COUNT has to cover both name lists and
// all the briefing lines together.
SoundBiteType sampleBiteTable[SOUND_BITE_COUNT];

static const char* const speechBites[] = {
    "S07b", "A07b", "S07a", "A07a", "S11b", "A11b",  "S11a",  "A11a",  "s105a", "a105a", "S09b",  "A09b",  "S09a",
    "A09a", "A01b", "A01a", "A01c", "A03a", "A03b",  "A03c",  "A05a",  "A05b",  "A05c",  "A14a",  "A14b",  "A15a",
    "A17a", "G06a", "M01a", "M02a", "M03a", "M04a",  "M06a",  "M12a",  "M12b",  "M14a",  "M14b",  "S01a",  "S01b",
    "S01c", "S03a", "S03b", "S03c", "S05a", "S05b",  "S05c",  "X10a",  "S08b",  "A08b",  "S08a",  "A08a",  "S13a",
    "A13b", "A13a", "S13b", "S06a", "A06b", "A06a",  "S06b",  "S10a",  "A10b",  "A10a",  "S10b",  "S12a",  "A12b",
    "K12a", "K12b", "K12c", "A12a", "S12b", "S101a", "A101b", "A101c", "A113",  "A114",  "A115",  "A116",  "G06b",
    "G06c", "M07",  "M08",  "M09",  "M10",  "M11",   "M13a",  "M13b",  "M15a",  "M15b",  "A101a", "S101b", "S101c",
};

static const char* const voiceMailBites[] = {
    "Vm_q15_01", "VM_H10_01", "VM_H10_02", "VM_H13_01", "VM_H15_01", "VM_H15_02", "Vm_q04_01", "Vm_q06_01", "Vm_q06_02",
    "Vm_q12_01", "Vm_q13_01", "VM_H02_01", "VM_H03_01", "VM_H04_01", "VM_H04_02", "VM_H05_01", "VM_H06_01", "VM_H07_01",
    "VM_H07_02", "VM_H07_03", "VM_H07_04", "VM_H07_05", "VM_H08_01", "VM_H08_02", "VM_H08_03",
};

// The first and last briefing line of missions 1 to 15 of each side.
struct BriefingLinesType {
    char side;
    u8 first;
    u8 last[15];
};
static const BriefingLinesType briefingBites[] = {
    {'h', 2, {8, 4, 6, 5, 5, 7, 5, 8, 6, 6, 5, 5, 6, 6, 6}},
    {'q', 1, {6, 7, 6, 7, 9, 10, 8, 6, 6, 6, 6, 9, 7, 5, 7}},
};

// Writes one row and returns the index of the next. The name needs at least two characters, as the
// third position decides the ending.
static int AddBite(int row, const char* listName)
{
    SoundBiteType& bite = sampleBiteTable[row];
    std::snprintf(bite.listName, sizeof(bite.listName), "%s", listName);
    // Names with an underscore in third place already carry a number, so VM_H10_01 becomes
    // VM_H10_01.wav, while S07b becomes S07b01.wav.
    const char* ending = listName[2] == '_' ? ".wav" : "01.wav";
    // Keeps room for the longer ending and its closing zero, so a long name loses part of its stem
    // and not its extension.
    const int stemLimit = (int)(sizeof(bite.fileName) - sizeof("01.wav"));
    std::snprintf(bite.fileName, sizeof(bite.fileName), "%.*s%s", stemLimit, listName, ending);
    return row + 1;
}

void BuildSoundBiteTable()
{
    // A filled first row means the table is built, which makes repeated calls cheap.
    if (sampleBiteTable[0].listName[0])
        return;
    int row = 0;
    for (const char* name : speechBites)
        row = AddBite(row, name);
    for (const char* name : voiceMailBites)
        row = AddBite(row, name);
    for (const BriefingLinesType& side : briefingBites)
        for (int mission = 1; mission <= 15; mission++)
            for (int line = side.first; line <= side.last[mission - 1]; line++) {
                char name[SOUND_BITE_NAME_SIZE];
                std::snprintf(name, sizeof(name), "Br_%c%02d_%02d", side.side, mission, line);
                row = AddBite(row, name);
            }
}

// Looks the name up without regard to case and reads the kind from the shape of the file name. An
// unlisted name returns the source zeroed.
SoundBiteSourceType FindSoundBiteSource(const char* listName)
{
    SoundBiteSourceType source = {};
    BuildSoundBiteTable();
    const SoundBiteType* bite = nullptr;
    // The search runs to the end, so the last of several equal names would win.
    for (const SoundBiteType& row : sampleBiteTable)
        if (strcasecmp(row.listName, listName) == 0)
            bite = &row;
    if (!bite)
        return source;
    std::memcpy(source.fileName, bite->fileName, sizeof(source.fileName));
    const char* file = bite->fileName;
    // The characters after the prefix name the library: VM_H10_01.wav leads to HMiss10.sfx, under
    // the language's data folder and in the cache. Other names with the underscore are briefings,
    // and the rest are looked up as numbered effects.
    if (file[2] == '_' && (file[0] == 'V' || file[0] == 'v')) {
        source.kind = BITE_VOICE_MAIL;
        std::snprintf(source.library, sizeof(source.library), "data\\%s\\%cMiss%c%c.sfx", languageName, file[3],
                      file[4], file[5]);
        std::snprintf(source.cached, sizeof(source.cached), "cache\\%cMiss%c%c.sfx", file[3], file[4], file[5]);
    } else if (file[2] == '_') {
        source.kind = BITE_BRIEFING;
    } else {
        source.sample = FindSampleNumber(file);
        source.kind = source.sample >= 0 ? BITE_EFFECT : BITE_UNKNOWN;
    }
    return source;
}

// The dialog waits for the speech to end.
static void StreamToEnd(SfxIndexEntryType* entry)
{
    StreamingSampleType stream = {};
    // Covers a sample missing from its index as well as a failed start. Either way there is
    // nothing to stop.
    if (!entry || !StartStreamingSample(entry, &stream, 0))
        return;
    while (IsStreamingSamplePlaying(&stream))
        PollStreamingSample(&stream, 100);
    StopStreamingSample(&stream);
}

// A voice mail plays from an index of the dialog's own, so that the
// level's voice-mail library, which the game thread reads, stays as it is.
static void PlayVoiceMail(const SoundBiteSourceType& source)
{
    // The index is read from the cached path, so the library has to be put through CacheFile
    // first.
    CacheFile(source.library);
    SfxIndexEntryType* index = nullptr;
    if (!IndexSamples(source.cached, &index, 0))
        return;
    StreamToEnd(FindSampleIndexEntry(source.fileName, index));
    // The entry being streamed was looked up in this index, so it is released after playback has
    // ended.
    FreeMem(index);
}

void PlaySoundBite(const char* listName)
{
    SoundBiteSourceType source = FindSoundBiteSource(listName);
    // An unknown kind is logged here and then matches no case below, so nothing plays.
    if (source.kind == BITE_UNKNOWN)
        DebugPrintf("PlaySoundBite: No sample for '%s'\n", listName);
    switch (source.kind) {
    case BITE_VOICE_MAIL:
        PlayVoiceMail(source);
        break;
    case BITE_BRIEFING:
        // Without a loaded briefing index the request is dropped silently.
        if (briefingSamples)
            StreamToEnd(FindSampleIndexEntry(source.fileName, briefingSamples));
        break;
    case BITE_EFFECT:
        PlaySoundEffect(source.sample, 0, 100, SOUND_UNPLACED, SOUND_UNPLACED, 0);
        break;
    }
}

// Takes the names by value, so the sort leaves the caller's vector alone. The order ignores case.
static void FillSorted(HostDialogType* dialog, u16 list, std::vector<std::string> names)
{
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    for (const std::string& name : names)
        HostAddListEntry(dialog, list, name.c_str());
}

static const char* SelectedEntry(HostDialogType* dialog, u16 list)
{
    return HostGetListEntry(dialog, list, HostGetListSelection(dialog, list));
}

static u32 ControlOf(u32 wParam)
{
    return wParam & 0xFFFF;
}

// The two halves of wParam are separate: 0x000203E9 holds control 0x3E9 and notification 2.
static u32 NotificationOf(u32 wParam)
{
    return wParam >> 16;
}

// Returns 1 for the opening message alone and 0 for everything else, commands it has acted on
// included.
i32 SoundTestDlgProc(HostDialogType* dialog, u32 message, u32 wParam, i32 lParam)
{
    (void)lParam;
    if (message == HMSG_INITDIALOG) {
        HostCentreDialog(dialog);
        BuildSoundBiteTable();
        std::vector<std::string> names;
        for (const SoundBiteType& bite : sampleBiteTable)
            names.push_back(bite.listName);
        FillSorted(dialog, IDC_SOUND_LIST, names);
        return 1;
    }
    if (message != HMSG_COMMAND)
        return 0;
    u32 control = ControlOf(wParam);
    if (control == HID_OK) {
        // A double click on the list does the same as the play button. With nothing to fetch from
        // the list, neither does anything.
        HostEndDialog(dialog, HID_OK);
    } else if (control == IDC_PLAY || (control == IDC_SOUND_LIST && NotificationOf(wParam) == HLBN_DBLCLK)) {
        if (const char* name = SelectedEntry(dialog, IDC_SOUND_LIST))
            PlaySoundBite(name);
    }
    return 0;
}

static void ShowSelectedText(HostDialogType* dialog)
{
    const char* key = SelectedEntry(dialog, IDC_TEXT_LIST);
    if (!key)
        return;
    // Keys and texts share an index, but the list on screen is sorted, so the key has to be
    // searched for. Unused keys are null and are skipped, and a missing text shows as empty.
    for (int i = 0; i < TEXTSTR_KEY_COUNT; i++)
        if (textStrIds[i] && strcasecmp(textStrIds[i], key) == 0) {
            HostSetDialogItemText(dialog, IDC_TEXT_SHOWN, gameText[i] ? gameText[i] : "");
            return;
        }
}

i32 TextTestDlgProc(HostDialogType* dialog, u32 message, u32 wParam, i32 lParam)
{
    (void)lParam;
    if (message == HMSG_INITDIALOG) {
        HostCentreDialog(dialog);
        std::vector<std::string> names;
        // Null keys must be left out, since a std::string cannot be made from a null pointer.
        for (const char* key : textStrIds)
            if (key)
                names.push_back(key);
        FillSorted(dialog, IDC_TEXT_LIST, names);
        return 1;
    }
    if (message != HMSG_COMMAND)
        return 0;
    u32 control = ControlOf(wParam), notification = NotificationOf(wParam);
    if (control == HID_OK)
        HostEndDialog(dialog, HID_OK);
    else if (control == IDC_VIEW ||
             (control == IDC_TEXT_LIST && (notification == HLBN_SELCHANGE || notification == HLBN_DBLCLK)))
        ShowSelectedText(dialog);
    return 0;
}

static const HostControlTemplateType soundTestControls[] = {
    {0, HCTRL_GROUPBOX, 4, 0, 264, 152, "Sound bites"},
    {IDC_SOUND_LIST, HCTRL_LISTBOX, 8, 10, 256, 138, ""},
    {IDC_PLAY, HCTRL_DEFPUSHBUTTON, 4, 156, 50, 14, "PLAY"},
    {HID_OK, HCTRL_PUSHBUTTON, 216, 156, 50, 14, "OK"},
};
// The closing 4 is the number of rows in soundTestControls and has to change with them, as does
// the 5 in textTestDialog.
static const HostDialogTemplateType soundTestDialog = {"Test Sound-bites...", 272, 173, soundTestControls, 4};

static const HostControlTemplateType textTestControls[] = {
    {0, HCTRL_GROUPBOX, 4, 0, 264, 168, ""},
    {IDC_TEXT_LIST, HCTRL_LISTBOX, 8, 6, 256, 88, ""},
    {IDC_TEXT_SHOWN, HCTRL_STATIC, 8, 98, 256, 68, "Static"},
    {IDC_VIEW, HCTRL_DEFPUSHBUTTON, 4, 170, 50, 14, "View"},
    {HID_OK, HCTRL_PUSHBUTTON, 216, 170, 50, 14, "OK"},
};
static const HostDialogTemplateType textTestDialog = {"Test text strings...", 272, 186, textTestControls, 5};

// Flips to the GDI surface first so that the dialog is not hidden behind the game's own picture.
// The two cursor calls must stay paired, and the second runs once the dialog has been closed.
static void RunOverDisplay(const HostDialogTemplateType* dialogTemplate, HostDialogProcType proc)
{
    if (directDraw)
        HostFlipToGDISurface(directDraw);
    HostShowCursor(1);
    HostDialogBox(mainWindow, dialogTemplate, proc);
    HostShowCursor(0);
}

// The CD music is paused for as long as the dialog is open, so the bites are heard without it.
void OpenSoundTestDialog()
{
    PauseCDaudio();
    RunOverDisplay(&soundTestDialog, SoundTestDlgProc);
    PlayCDaudio(-1);
}

void OpenTextTestDialog()
{
    RunOverDisplay(&textTestDialog, TextTestDlgProc);
}
