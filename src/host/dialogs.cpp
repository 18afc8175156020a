/*
 * Asks a question in an SDL message box, or answers it with the first button when no window system
 * is found or SDL fails to show the box. The button table built from the flags serves both paths:
 * its first entry is the Return default, its last the Escape one.
 */
#include "host/dialogs.h"

#include "host/codepage.h"
#include "host/debugout.h"
#include "host/messages_sdl.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

int HostHasWindowSystem()
{
    // Before SDL's video is up, only the environment can name the driver. A null name falls
    // through to the display variables.
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
    if (driver && (strcasecmp(driver, "dummy") == 0 || strcasecmp(driver, "offscreen") == 0))
        return 0;
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

static u32 SDLFlagsOf(u32 flags)
{
    // The icon is in the high nibble and the buttons in the low one: 0x34 gives 0x30, a warning,
    // with Yes and No.
    switch (flags & 0xF0) {
    case HMB_ICONSTOP:
        return SDL_MESSAGEBOX_ERROR;
    case HMB_ICONWARNING:
        return SDL_MESSAGEBOX_WARNING;
    default:
        return SDL_MESSAGEBOX_INFORMATION;
    }
}

static int ButtonsOf(u32 flags, SDL_MessageBoxButtonData* buttons)
{
    switch (flags & 0x0F) {
    case HMB_OKCANCEL:
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, HID_OK, "OK"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, HID_CANCEL, "Cancel"};
        return 2;
    case HMB_YESNO:
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, HID_YES, "Yes"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, HID_NO, "No"};
        return 2;
    default:
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, HID_OK, "OK"};
        return 1;
    }
}

static void ReportWithoutWindow(const char* text, const char* title)
{
    char line[2048];
    // A longer message is cut to 2047 bytes and still terminated.
    std::snprintf(line, sizeof(line), "[%s] %s\n", title, text);
    HostReplaceControlBytes(line, 1);
    std::fputs(line, stderr);
    HostLog(line);
}

int HostMessageBox(HostWindowType* owner, const char* text, const char* title, u32 flags)
{
    SDL_MessageBoxButtonData buttons[2];
    int count = ButtonsOf(flags, buttons);
    if (!HostHasWindowSystem()) {
        ReportWithoutWindow(text, title);
        return buttons[0].buttonid;
    }
    char utf8Text[4096], utf8Title[512];
    HostCp1252ToUtf8(text, utf8Text, sizeof(utf8Text));
    HostCp1252ToUtf8(title, utf8Title, sizeof(utf8Title));
    SDL_MessageBoxData box = {SDLFlagsOf(flags), HostGetSDLWindow(owner), utf8Title, utf8Text, count, buttons, nullptr};
    int chosen = buttons[0].buttonid;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        ReportWithoutWindow(text, title);
        return buttons[0].buttonid;
    }
    // SDL gives -1 when the box is closed without a button, which then counts as Cancel, No or the
    // lone OK.
    return chosen < 0 ? buttons[count - 1].buttonid : chosen;
}
