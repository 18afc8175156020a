/*
 * Draws the menu's animated logo and, from frame 1000, types out the credits under it.
 * DrawMainPage sets everything up at frame 0. After that DrawCredits reads the entry at
 * creditsCursor afresh each frame and cuts this local copy to the letters revealed so far, which
 * creditsTyped counts.
 */
#include "frontend/mainpage.h"

#include "frontend/menu.h"
#include "session/loadscreen.h"
#include "platform/utils_surface.h"
#include "platform/gametext.h"
#include "platform/pfont.h"
#include "platform/textstr.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

const char* creditsCursor;
i32 creditsTyped;

static HostSurfaceType* menuLogo[MENU_LOGO_FRAMES];

enum : i32 {
    LOGO_LEFT = 215,
    LOGO_TOP = 201,
    LOGO_WIDTH = 353,
    LOGO_HEIGHT = 66,
    HEADING_LEFT = 180,
    HEADING_TOP = 395,
    NAMES_TOP = 414,
    NAMES_RIGHT = 620,
};

// Copies the characters up to the stop character or the text's end, at
// most size - 1 of them; the position of the stop or the end.
static const char* CopyUntil(const char* text, char stop, char* out, i32 size, i32* length)
{
    i32 n = 0;
    while (*text && *text != stop) {
        // Characters that do not fit are skipped over, so the returned position is still the stop
        // and the next part starts in the right place.
        if (n < size - 1)
            out[n++] = *text;
        text++;
    }
    out[n] = 0;
    *length = n;
    return text;
}

int ReadCreditsEntry(const char* text, CreditsEntryType* entry)
{
    const char* end = CopyUntil(text, '\n', entry->heading, CREDITS_HEADING_SIZE, &entry->headingLength);
    if (!*end)
        return 0;
    end = CopyUntil(end + 1, '|', entry->names, CREDITS_NAMES_SIZE, &entry->namesLength);
    if (!*end)
        return 0;
    end++;
    // Steps over the "|" and the one character after it: in "A\nB|\nC" the next entry starts at C.
    // At the end of the text it stays on the zero.
    entry->next = *end ? end + 1 : end;
    return 1;
}

int IsCreditsEnd(const CreditsEntryType* entry)
{
    return strcasecmp(entry->heading, "END") == 0;
}

static const char* CreditsText()
{
    return gameText[TEXTSTR_CREDITS];
}

// The entry at the cursor; the first entry again after the last one.
static int ReadShownEntry(CreditsEntryType* entry)
{
    if (creditsCursor && ReadCreditsEntry(creditsCursor, entry) && !IsCreditsEnd(entry))
        return 1;
    creditsCursor = CreditsText();
    return creditsCursor && ReadCreditsEntry(creditsCursor, entry) && !IsCreditsEnd(entry);
}

static void LoadLogo()
{
    char name[32];
    for (i32 i = 0; i < MENU_LOGO_FRAMES; i++) {
        std::snprintf(name, sizeof(name), "qdata\\tubLogo%d.bmp", (int)i + 1);
        if (!menuLogo[i])
            menuLogo[i] = LoadPicture(name);
    }
}

static void DrawLogo()
{
    // Each picture stays for two frames, so frame 7 shows index 3. A negative frame number gives a
    // negative remainder, which is raised to 0.
    i32 index = std::max<i32>(0, (menuFrame >> 1) % MENU_LOGO_FRAMES);
    if (menuLogo[index])
        BltOrCopy(menuLogo[index], backBuffer, 0, 0, LOGO_WIDTH, LOGO_HEIGHT, LOGO_LEFT, LOGO_TOP,
                  LOGO_LEFT + LOGO_WIDTH, LOGO_TOP + LOGO_HEIGHT, 0);
}

void DrawCredits()
{
    CreditsEntryType entry;
    if (!ReadShownEntry(&entry))
        return;
    // Frame 1000 is itself a multiple of 200 and is left out, or the first entry would be passed
    // over. The first change comes at 1200.
    if (menuFrame % CREDITS_ENTRY_FRAMES == 0 && menuFrame != CREDITS_START_FRAME) {
        creditsCursor = entry.next;
        creditsTyped = -1;
    }
    i32 t = ++creditsTyped;
    // With a heading of 10 letters, t = 0 shows 2, t = 8 shows all, and at t = 10 the names begin
    // with 2 letters.
    i32 headingShown = std::min(entry.headingLength, t + 2);
    entry.heading[headingShown] = 0;
    DrawMenuText(menuLargeFont, HEADING_LEFT, HEADING_TOP, entry.heading);
    if (t < entry.headingLength)
        return;
    i32 namesShown = std::min(entry.namesLength, t - entry.headingLength + 2);
    entry.names[namesShown] = 0;
    // The width is that of the letters shown so far, so the names keep their right edge at 620 and
    // grow to the left.
    if (namesShown && menuSmallFont)
        DrawMenuText(menuSmallFont, NAMES_RIGHT - PFontStringWidth(menuSmallFont, entry.names), NAMES_TOP, entry.names);
}

void DrawMainPage()
{
    if (menuFrame == 0) {
        LoadMenuSmallFont();
        LoadMenuLargeFont();
        creditsCursor = CreditsText();
        creditsTyped = -1;
        LoadLogo();
    }
    DrawMenuBackdrop();
    DrawLogo();
    if (menuFrame >= CREDITS_START_FRAME)
        DrawCredits();
}

void ExitMainPage()
{
    for (HostSurfaceType*& logo : menuLogo) {
        if (logo)
            releaseSurface(logo);
        logo = nullptr;
    }
    FreeMenuSmallFont();
    FreeMenuLargeFont();
}
