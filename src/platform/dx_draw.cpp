#include "platform/dx_draw.h"

#include "session/globals.h"
#include "platform/appwindow.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "platform/vbk/vbkdebug.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbkerror.h"
#include "platform/vbk/vbksurface.h"

enum : int { CHOICE_SOFTWARE = -1, CHOICE_CANCELLED = -2 };

const char* const deviceProfileNames[DEVICE_PROFILE_COUNT] = {"Direct3D", "ATi Rage II", "Riva 128", "MPact D3DVD"};

static const HostControlTemplateType selectDeviceControls[] = {
    {HID_OK, HCTRL_DEFPUSHBUTTON, 180, 6, 48, 14, "OK"},
    {HID_CANCEL, HCTRL_PUSHBUTTON, 180, 22, 48, 14, "Cancel"},
    {IDC_DEVICEGROUP, HCTRL_GROUPBOX, 4, 0, 172, 94, "Devices :"},
    {IDC_DEVICELIST, HCTRL_LISTBOX, 8, 12, 164, 78, ""},
    {IDC_PROFILEGROUP, HCTRL_GROUPBOX, 4, 96, 172, 30, "Profiles :"},
    {IDC_PROFILELIST, HCTRL_COMBOBOX, 8, 108, 164, 58, ""},
};

const HostDialogTemplateType selectDeviceDialog = {"Select Rendering System...", 238, 129, selectDeviceControls,
                                                   (int)ARRAY_COUNT(selectDeviceControls)};

int Enum3DDeviceCallback(const HostGuidType* guid, const char* description, const char* name, void* context)
{
    (void)context;
    DebugPrintf("Found DirectDraw device: '%s' '%s'\n", description, name);
    vbkAddDDDeviceIf3D(guid, description, name);
    return 1;
}

int TestFor3DHardware()
{
    numDDDevices = 0;
    vbkResult = HostEnumerateDisplayDrivers(Enum3DDeviceCallback, nullptr);
    if (numDDDevices == 0) {
        DebugPrintf("\n");
        DebugPrintf("TestFor3DHardware: Could not find any 3D devices\n");
        DebugPrintf("\n");
        return 0;
    }
    DebugPrintf("\n");
    DebugPrintf("Found %d 3D Devices:\n", numDDDevices);
    for (int i = 0; i < numDDDevices; i++)
        vbkPrintf("  %s\n", ddDevices[i].description);
    DebugPrintf("\n");
    return 2;
}

// A text the game text leaves empty keeps the dialog's own.
static void SetTextOf(HostDialogType* dialog, u16 id, i32 text)
{
    const char* wording = gameText[text];
    if (wording && wording[0])
        HostSetDialogItemText(dialog, id, wording);
}

static void StartDeviceDialog(HostDialogType* dialog)
{
    const char* caption = gameText[TEXTSTR_SELECTDEVICE];
    if (caption && caption[0])
        HostSetDialogCaption(dialog, caption);
    SetTextOf(dialog, IDC_DEVICEGROUP, TEXTSTR_DEVICES);
    SetTextOf(dialog, IDC_PROFILEGROUP, TEXTSTR_PROFILES);
    SetTextOf(dialog, HID_OK, TEXTSTR_OK);
    SetTextOf(dialog, HID_CANCEL, TEXTSTR_CANCEL);
    HostCentreDialog(dialog);
    HostAddListEntry(dialog, IDC_DEVICELIST, "Software Rasterizer");
    for (int i = 0; i < numDDDevices; i++)
        HostAddListEntry(dialog, IDC_DEVICELIST, ddDevices[i].description);
    HostSetListSelection(dialog, IDC_DEVICELIST, numDDDevices - 1);
    for (const char* profile : deviceProfileNames)
        HostAddListEntry(dialog, IDC_PROFILELIST, profile);
    HostSetListSelection(dialog, IDC_PROFILELIST, 0);
}

static void AcceptDeviceDialog(HostDialogType* dialog)
{
    int device = HostGetListSelection(dialog, IDC_DEVICELIST);
    int profile = HostGetListSelection(dialog, IDC_PROFILELIST);
    deviceProfile = (u8)(profile < 0 ? 0 : profile);
    HostEndDialog(dialog, device - 1);
}

i32 SelectDeviceDlgProc(HostDialogType* dialog, u32 message, u32 wParam, i32 lParam)
{
    (void)lParam;
    if (message == HMSG_INITDIALOG) {
        StartDeviceDialog(dialog);
        return 1;
    }
    if (message != HMSG_COMMAND)
        return 0;
    u32 control = wParam & 0xFFFF, notification = wParam >> 16;
    if (control == HID_OK || (control == IDC_DEVICELIST && notification == HLBN_DBLCLK))
        AcceptDeviceDialog(dialog);
    else if (control == HID_CANCEL)
        HostEndDialog(dialog, CHOICE_CANCELLED);
    return 0;
}

int SetDDMode(HostWindowType* window, i32 width, i32 height, i32 bpp)
{
    return vbkSetModeWithLevel(window, width, height, bpp, HDDSCL_FULLSCREEN | HDDSCL_EXCLUSIVE, 0);
}

void RestorePrimaryCallback(HostSurfaceType* surface, u32 context)
{
    (void)surface;
    (void)context;
}

// Without the 16-bit object textures no hardware device is offered.
static int ChooseDevice()
{
    std::FILE* library = FileFOpen("data\\objects_16.tex", "rb");
    if (!library)
        numDDDevices = 0;
    else
        std::fclose(library);
    if (numDDDevices == 0)
        return CHOICE_SOFTWARE;
    int choice = HostDialogBox(mainWindow, &selectDeviceDialog, SelectDeviceDlgProc);
    if (choice != CHOICE_CANCELLED)
        DebugPrintf("Chosen 3D device = %d\n", choice);
    return choice;
}

static int CreateChosenDevice(int choice)
{
    if (choice == CHOICE_SOFTWARE) {
        hardware3D = 0;
        DebugPrintf("SOFTWARE rendering selected\n");
        i32 result = vbkCreateDefaultDDDevice();
        if (result < 0) {
            DebugPrintf("InitDDraw: Failed to create primary display device '%s'\n", vbkErrorString(result));
            return 0;
        }
        return 1;
    }
    hardware3D = 1;
    DebugPrintf("HARDWARE rendering selected\n");
    if (!vbkCreateSpecifiedDDDevice(choice))
        return 0;
    textureFiltering = 1;
    return 1;
}

static void ClearBothBuffers()
{
    vbkFillSurface(backBuffer, 0, -1, 0, 0, 0);
    HostWaitForVerticalBlank();
    vbkFillSurface(frontBuffer, 0, -1, 0, 0, 0);
    HostWaitForVerticalBlank();
}

int InitDDraw()
{
    vbkInit();
    TestFor3DHardware();
    int choice = ChooseDevice();
    if (choice == CHOICE_CANCELLED)
        return -1;
    if (!InitMem(choice == CHOICE_SOFTWARE ? MEM_SOFTWARE_POOL : MEM_SOFTWARE_POOL + MEM_HARDWARE_EXTRA))
        return 0;
    if (!CreateChosenDevice(choice))
        return 0;
    if (!SetDDMode(mainWindow, 640, 480, 16))
        return 0;
    if (!CreatePrimarySurfaces(1, 0, 1, RestorePrimaryCallback, 0, hardware3D ? HDDSCAPS_3DDEVICE : 0))
        return 0;
    ClearBothBuffers();
    return 1;
}

void ShutdownDDraw()
{
    FreeScreenshotTables();
    vbkShutdown();
}

void FlipScreen()
{
    HostFlip(frontBuffer, HDDFLIP_WAIT);
}

int InitDInput()
{
    return 1;
}

void ShutdownDInput()
{
}
