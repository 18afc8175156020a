/*
 * Lets the player pick a map file from a list and returns its path. ChooseMapFile gathers the
 * names first, then runs a modal dialog whose procedure fills the list and stores the choice. Both
 * sides share one MapChoiceType on ChooseMapFile's stack, reached by the dialog through mapChoice.
 */
#include "ui/mapdialog.h"

#include "host/dialogs.h"
#include "host/files.h"
#include "platform/appwindow.h"
#include "platform/debug.h"
#include "platform/datafile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

enum : u16 { IDC_MAP_LIST = 1120 };

static const char* const proposedMapName = "lwlnds.krm";

// What one opening lists and chooses.
struct MapChoiceType {
    std::string folder;
    std::vector<std::string> names;
    char* chosen;
};
// The dialog procedure has no context argument, so it finds the choice here. Set only while the
// dialog runs, which rules out two dialogs at once.
static MapChoiceType* mapChoice;

static void ListMapFile(const char* name, void* context)
{
    MapChoiceType* choice = (MapChoiceType*)context;
    // The 1 is the slash, and >= leaves room for the terminating zero.
    if (choice->folder.size() + 1 + std::strlen(name) >= MAP_DIALOG_PATH_SIZE) {
        DebugPrintf("ChooseMapFile: '%s' left out, its path is too long\n", name);
        return;
    }
    choice->names.push_back(name);
}

i32 CentreDialogHook(HostDialogType* dialog, u32 message, u32 wParam, i32 lParam)
{
    (void)wParam, (void)lParam;
    if (message == HMSG_INITDIALOG)
        HostCentreDialog(dialog);
    return 0;
}

static void FillMapList(HostDialogType* dialog)
{
    for (std::size_t i = 0; i < mapChoice->names.size(); i++) {
        HostAddListEntry(dialog, IDC_MAP_LIST, mapChoice->names[i].c_str());
        // The index in names is used as the list position, so entries must stay in the order they
        // were added.
        if (HostHasWindowSystem() && mapChoice->names[i] == proposedMapName)
            HostSetListSelection(dialog, IDC_MAP_LIST, (int)i);
    }
}

static void TakeChoice(HostDialogType* dialog)
{
    const char* name = HostGetListEntry(dialog, IDC_MAP_LIST, HostGetListSelection(dialog, IDC_MAP_LIST));
    // Without an entry the dialog ends as cancelled. If the allocation fails, chosen stays null
    // and the caller sees the same result as a cancel.
    if (name) {
        std::string path = mapChoice->folder + "/" + name;
        mapChoice->chosen = (char*)std::malloc(path.size() + 1);
        if (mapChoice->chosen)
            std::memcpy(mapChoice->chosen, path.c_str(), path.size() + 1);
    }
    HostEndDialog(dialog, name ? HID_OK : HID_CANCEL);
}

static i32 MapDlgProc(HostDialogType* dialog, u32 message, u32 wParam, i32 lParam)
{
    CentreDialogHook(dialog, message, wParam, lParam);
    if (message == HMSG_INITDIALOG) {
        FillMapList(dialog);
        return 1;
    }
    if (message != HMSG_COMMAND)
        return 0;
    // The low half of wParam names the control and the high half the notification, so a double
    // click on the list counts as Open.
    u32 control = wParam & 0xFFFF;
    if (control == HID_OK || (control == IDC_MAP_LIST && wParam >> 16 == HLBN_DBLCLK))
        TakeChoice(dialog);
    else if (control == HID_CANCEL)
        HostEndDialog(dialog, HID_CANCEL);
    return 0;
}

// Returns a malloc'd path that the caller must free, or null on cancel or when a path cannot be
// built. A folder without matches still opens the dialog, with an empty list.
char* ChooseMapFile(const char* subfolder, const char* filterDescription, const char* extension)
{
    char folder[MAP_DIALOG_PATH_SIZE * 2], pattern[MAP_DIALOG_PATH_SIZE * 2];
    if (!DataPath(folder, sizeof(folder), nullptr, "%s", subfolder) ||
        !DataPath(pattern, sizeof(pattern), subfolder, "*.%s", extension))
        return nullptr;
    MapChoiceType choice = {folder, {}, nullptr};
    // Makes the separators match the slash that TakeChoice puts before the name.
    for (char& c : choice.folder)
        if (c == '\\')
            c = '/';
    HostFindFiles(pattern, ListMapFile, &choice);
    const HostControlTemplateType controls[] = {
        {0, HCTRL_GROUPBOX, 4, 0, 264, 152, filterDescription},
        {IDC_MAP_LIST, HCTRL_LISTBOX, 8, 10, 256, 138, ""},
        {HID_OK, HCTRL_DEFPUSHBUTTON, 4, 156, 50, 14, "Open"},
        {HID_CANCEL, HCTRL_PUSHBUTTON, 216, 156, 50, 14, "Cancel"},
    };
    // The 4 must match the number of entries in controls.
    const HostDialogTemplateType dialog = {"Open", 272, 173, controls, 4};
    // Must be set before the dialog starts, as its first message already reads the names.
    mapChoice = &choice;
    HostDialogBox(mainWindow, &dialog, MapDlgProc);
    mapChoice = nullptr;
    return choice.chosen;
}
