/*
 * Moves the camera over a grid of 128 by 128 map cells at three zooms, with a four-byte slot in
 * one table for each cell and zoom, then offers to save the table. RunVisibilityGenerator opens a
 * modal dialog whose procedure does the whole run while it handles its opening message. The passes
 * borrow the global camera, which is put back before the save question appears. Escape ends a run
 * early, and an aborted run writes nothing.
 */
#include "ui/visibgen.h"

#include "host/dialogs.h"
#include "host/messages.h"
#include "platform/appwindow.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "render/lscape.h"
#include "session/camera.h"
#include "ui/mapdialog.h"

#include <cstdio>
#include <string>
#include <vector>

// TILE_SIDE is the width of a cell in camera units.
enum : i32 { TILE_SIDE = 1024, PROGRESS_BAR_STEPS = 20 };

// The zoom of each pass: near, normal and far.
static const i32 passZooms[VISIB_PASSES] = {150, 250, 400};

// Used both as the label in the save dialog and as the name written, so the two can't differ.
static const char* const visibFileName = "visib.dat";

static int EscapeHeld()
{
    // The high bit says the key is down now. The low bit, which can report an earlier press, is
    // masked off.
    return (HostGetAsyncKeyState(VKEY_ESCAPE) & 0x8000) != 0;
}

// The pass counts from 0 in the code and from 1 on screen: pass 1 reads "zoom level 250, 2 of 3".
static void ShowPassProgress(HostDialogType* dialog, u32 pass)
{
    char text[80];
    std::snprintf(text, sizeof(text), "Processing zoom level %d, %u of %u...(ESC to abort)", passZooms[pass], pass + 1,
                  (u32)VISIB_PASSES);
    HostSetDialogItemText(dialog, IDC_VISIB_PROGRESS, text);
}

static void ShowProgressBar(HostDialogType* dialog, u32 percent)
{
    // Rounds down, then pads with dots to a fixed 20 characters: 50 percent gives ten of each, and
    // 4 percent still gives no mark, since 4 * 20 / 100 is 0.
    std::string bar(percent * PROGRESS_BAR_STEPS / 100, '#');
    bar.resize(PROGRESS_BAR_STEPS, '.');
    HostSetDialogItemText(dialog, IDC_VISIB_BAR, bar.c_str());
}

// The display area that the landscape hook gives for the camera at the
// cell's centre.
static void AreaFromCell(u32 column, u32 row, u8* area)
{
    // The half tile moves the point from the cell's corner to its centre: column 0 gives 512 and
    // column 127 gives 130560.
    cameraX = (i32)column * TILE_SIDE + TILE_SIDE / 2;
    cameraY = (i32)row * TILE_SIDE + TILE_SIDE / 2;
    for (u32 i = 0; i < VISIB_AREA_BYTES; i++)
        area[i] = 0;
    EmptyLandscapeHook();
}

// One pass over every cell at the pass's zoom; 0 when Escape aborted it.
static int RunPass(HostDialogType* dialog, u32 pass, u8* table)
{
    ShowPassProgress(dialog, pass);
    // Set once for the pass, since AreaFromCell changes only the camera's position. GenerateTable
    // restores the zoom.
    cameraZoom = passZooms[pass];
    const u32 cells = VISIB_CELLS_PER_SIDE * VISIB_CELLS_PER_SIDE;
    for (u32 row = 0; row < VISIB_CELLS_PER_SIDE; row++) {
        // Polled once a row, so up to 128 cells are still processed after the key goes down, and a
        // tap between two polls is missed.
        if (EscapeHeld())
            return 0;
        for (u32 column = 0; column < VISIB_CELLS_PER_SIDE; column++) {
            u32 cell = row * VISIB_CELLS_PER_SIDE + column;
            // Slots are ordered by pass, then row, then column. Pass 1, row 2, column 3 is cell
            // 259, at byte (16384 + 259) * 4 = 66572.
            u8* area = table + ((u64)pass * cells + cell) * VISIB_AREA_BYTES;
            AreaFromCell(column, row, area);
            u32 percent = (cell + 1) * 100 / cells;
            DebugPrintf("Area (%u,%u) (%d, %d, %d, %d) %u%%\n", column, row, area[0], area[1], area[2], area[3],
                        percent);
        }
        ShowProgressBar(dialog, (row + 1) * 100 / VISIB_CELLS_PER_SIDE);
    }
    return 1;
}

// Ends with the identifier of the button pressed, which SaveTable compares with HID_OK. The
// identifier is the low half of wParam.
static i32 SaveDlgProc(HostDialogType* dialog, u32 message, u32 wParam, i32 lParam)
{
    CentreDialogHook(dialog, message, wParam, lParam);
    if (message == HMSG_COMMAND) {
        u32 control = wParam & 0xFFFF;
        if (control == HID_OK || control == HID_CANCEL)
            HostEndDialog(dialog, (i32)control);
    }
    return message == HMSG_INITDIALOG;
}

// The table saved in the root folder once the person agrees; 1 when saved.
static int SaveTable(const std::vector<u8>& table)
{
    static const HostControlTemplateType controls[] = {
        {IDC_VISIB_FILE, HCTRL_STATIC, 8, 8, 180, 10, visibFileName},
        {HID_OK, HCTRL_DEFPUSHBUTTON, 8, 24, 50, 14, "Save"},
        {HID_CANCEL, HCTRL_PUSHBUTTON, 138, 24, 50, 14, "Cancel"},
    };
    static const HostDialogTemplateType dialog = {"Save visibility file as:", 196, 44, controls, 3};
    if (HostDialogBox(mainWindow, &dialog, SaveDlgProc) != HID_OK)
        return 0;
    char path[ROOT_DIRECTORY_SIZE + 32], temp[ROOT_DIRECTORY_SIZE + 32];
    // Both names are built before anything is written, so a path that can't be made counts as not
    // saved and leaves the disk alone.
    if (!DataPath(path, sizeof(path), nullptr, "%s", visibFileName) ||
        !DataPath(temp, sizeof(temp), nullptr, "%s.tmp", visibFileName))
        return 0;
    if (WriteFileReplacing(path, temp, table.data(), (u32)table.size()))
        return 1;
    DebugPrintf("VisibilityGeneratorDlgProc: Could not write '%s'\n", path);
    return 0;
}

// Every pass, then the save; the camera is left as it was.
static int GenerateTable(HostDialogType* dialog)
{
    const i32 x = cameraX, y = cameraY, zoom = cameraZoom;
    // Holds all passes at once, 3 * 128 * 128 * 4 = 196608 bytes, so nothing reaches the file
    // until every pass is done.
    std::vector<u8> table(VISIB_TABLE_BYTES);
    int done = 1;
    for (u32 pass = 0; pass < VISIB_PASSES && done; pass++)
        done = RunPass(dialog, pass, table.data());
    // Restored before the result is tested, so an aborted run leaves the camera alone too.
    cameraX = x, cameraY = y, cameraZoom = zoom;
    if (!done) {
        DebugPrintf("VisibilityGeneratorDlgProc: Aborted\n");
        return 0;
    }
    return SaveTable(table);
}

i32 VisibilityGeneratorDlgProc(HostDialogType* dialog, u32 message, u32 wParam, i32 lParam)
{
    CentreDialogHook(dialog, message, wParam, lParam);
    if (message == HMSG_INITDIALOG) {
        // The run happens inside this message and the dialog is ended whatever the outcome, so its
        // caller always gets HID_OK or HID_CANCEL from here.
        HostEndDialog(dialog, GenerateTable(dialog) ? HID_OK : HID_CANCEL);
        return 1;
    }
    if (message == HMSG_COMMAND && (wParam & 0xFFFF) == HID_CANCEL)
        HostEndDialog(dialog, HID_CANCEL);
    return 0;
}

i32 RunVisibilityGenerator()
{
    static const HostControlTemplateType controls[] = {
        {IDC_VISIB_PROGRESS, HCTRL_STATIC, 8, 8, 240, 10, ""},
        {IDC_VISIB_BAR, HCTRL_STATIC, 8, 22, 240, 10, ""},
        {HID_CANCEL, HCTRL_PUSHBUTTON, 198, 38, 50, 14, "Cancel"},
    };
    static const HostDialogTemplateType dialog = {"Visibility generator", 256, 58, controls, 3};
    return HostDialogBox(mainWindow, &dialog, VisibilityGeneratorDlgProc);
}
