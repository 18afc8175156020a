/*
 * Turns SDL events into window messages, keeps them in one queue and hands them to window
 * procedures. Peeking and waiting pump SDL first; the translators post messages, and a dispatch
 * then calls the procedure on the caller's thread, while HostSendMessage goes past the queue.
 * Posting also records held keys and the pointer position, so state queries answer from what was
 * posted, even if it is not dispatched yet. A mutex guards the queue and its counter, and key and
 * pointer state is atomic; the window list and the focus, capture and clip state have no lock.
 */
#include "host/messages.h"

#include "host/clock.h"
#include "host/codepage.h"
#include "host/debugout.h"
#include "host/display.h"
#include "host/messages_sdl.h"
#include "host/present.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

struct HostWindowType {
    SDL_Window* sdl;
    HostWindowProcType proc;
};

static std::mutex queueMutex;
static std::condition_variable queueSignal;
static std::deque<HostMessageType> queue;
// Survives ForgetInput, so message numbers go on rising when the layer is started again.
static u32 postedCount; // guarded by queueMutex
// Owns its entries, in order of creation. The front one is the game window: capture, warping and
// clipping work on it, and events with an unknown window id go to it.
static std::vector<HostWindowType*> windows;
static int sdlVideoUp;
// Keys and buttons held, as the key and button messages posted say.
static std::atomic<u8> keysHeld[256];
// The pointer in logical screen coordinates, as the mouse messages posted say.
static std::atomic<i32> pointerX, pointerY;
// The rectangle the pointer is confined to, in screen coordinates.
static HostRectType cursorClip;
static int cursorClipped;
// The logical screen of the mouse messages.
constexpr i32 SCREEN_WIDTH = 640, SCREEN_HEIGHT = 480;
// While the game draws its own pointer in the focused window, SDL's
// relative mode hands over the mouse's own motion, and the host moves the
// pointer by the game's mouse speed; the desktop's setting stays as it is.
static int windowFocused;
static int systemCursorHidden;
// Nonzero while SDL's relative mode is on. Motion is then taken from the relative fields of the
// events, and button messages use the noted pointer instead of the event's point.
static int pointerCaptured;
// The sides (-1, 1 or 0 along x and y) at which the pointer was let go:
// not taken again before it has left the window or moved back inward.
static int letGoX, letGoY;

// Compares addresses without reading through the pointer, so null, or a window destroyed while
// messages for it were still queued, is simply not found.
static bool IsLiveWindow(HostWindowType* window)
{
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

static HostWindowType* WindowOfSDL(u32 id)
{
    for (HostWindowType* window : windows)
        if (SDL_GetWindowID(window->sdl) == id)
            return window;
    // An id that matches no window, such as 0 on a key event without a focused window, falls back
    // to the first window.
    return windows.empty() ? nullptr : windows.front();
}

SDL_Window* HostGetSDLWindow(HostWindowType* window)
{
    return window ? window->sdl : nullptr;
}

// Messages an earlier window left, its last quit among them, and keys
// still held: a new start begins on an empty queue.
static void ForgetInput()
{
    {
        // Any thread may post, so the queue is emptied under its lock.
        std::lock_guard<std::mutex> lock(queueMutex);
        queue.clear();
    }
    for (std::atomic<u8>& held : keysHeld)
        held = 0;
    pointerX = pointerY = 0;
    cursorClipped = 0;
    // The hidden-cursor flag is cleared too, so after a restart the pointer is not captured until
    // HostShowCursor(0) is called again.
    windowFocused = systemCursorHidden = pointerCaptured = letGoX = letGoY = 0;
}

static SDL_Window* GameSDLWindow()
{
    return sdlVideoUp && !windows.empty() ? windows.front()->sdl : nullptr;
}

static void CapturePointer()
{
    if (pointerCaptured || !GameSDLWindow())
        return;
    // SDL returns 0 on success. On failure the flag stays 0, absolute motion goes on being used,
    // and the next fitting motion tries again.
    pointerCaptured = SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
}

// Leaves the system pointer where the game's pointer is, or at the window
// point given.
static void ReleasePointer(const int* windowX = nullptr, const int* windowY = nullptr)
{
    if (!pointerCaptured)
        return;
    pointerCaptured = 0;
    SDL_Window* sdl = GameSDLWindow();
    int x = 0, y = 0;
    // The noted pointer is in logical coordinates, while SDL's warp takes window coordinates.
    HostLogicalToWindow(pointerX, pointerY, &x, &y);
    // windowY is read whenever windowX is given, so a caller passes both or neither.
    if (windowX)
        x = *windowX, y = *windowY;
    // In relative mode a warp only moves SDL's own idea of the pointer,
    // which the system pointer takes when the mode ends.
    if (sdl)
        SDL_WarpMouseInWindow(sdl, x, y);
    SDL_SetRelativeMouseMode(SDL_FALSE);
    // Relative mode is over now, so this second warp moves the system pointer itself.
    if (sdl)
        SDL_WarpMouseInWindow(sdl, x, y);
}

// Does its work once until HostShutdownMessages; a further call returns 1 and leaves queue and key
// state alone, which lets HostCreateWindow call it for each window.
int HostInitMessages()
{
    if (sdlVideoUp)
        return 1;
    ForgetInput();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        HostLog("HostInitMessages: no display, running without one\n");
        // The dummy driver's windows show nowhere, but the queue and the procedures work on them
        // as usual. The hint has to be set before the second try, which picks the driver.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            return 0;
    }
    sdlVideoUp = 1;
    return 1;
}

// Windows go without an HMSG_DESTROY here, unlike in HostDestroyWindow. Messages still queued stay
// until the next HostInitMessages clears them.
void HostShutdownMessages()
{
    if (!sdlVideoUp)
        return;
    // Has to come before the windows go, since releasing warps the pointer inside the front one.
    ReleasePointer();
    for (HostWindowType* window : windows) {
        SDL_DestroyWindow(window->sdl);
        delete window;
    }
    windows.clear();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdlVideoUp = 0;
}

HostWindowType* HostCreateWindow(const char* title, int width, int height, HostWindowProcType proc)
{
    if (!HostInitMessages())
        return nullptr;
    SDL_Window* sdl = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                       SDL_WINDOW_RESIZABLE);
    if (!sdl)
        return nullptr;
    HostWindowType* window = new HostWindowType{sdl, proc};
    // Listed before the send below, because HostSendMessage ignores a window that is not in the
    // list.
    windows.push_back(window);
    // Focus is assumed at once, in step with the activation sent below, without waiting for SDL's
    // focus event.
    windowFocused = 1;
    // SDL delivers SDL_TEXTINPUT, from which PostText makes HMSG_CHAR, only while text input is
    // on.
    SDL_StartTextInput();
    HostSendMessage(window, HMSG_ACTIVATEAPP, 1, 0);
    return window;
}

// Null or a window already destroyed is ignored, so a second call for the same window does
// nothing.
void HostDestroyWindow(HostWindowType* window)
{
    if (!IsLiveWindow(window))
        return;
    // The window is still listed while its procedure handles this, so messages it sends to itself
    // arrive.
    HostSendMessage(window, HMSG_DESTROY, 0, 0);
    // The procedure may have shut the whole layer down already.
    auto found = std::find(windows.begin(), windows.end(), window);
    if (found == windows.end())
        return;
    // Done while the window is still listed: GameSDLWindow finds the window to warp in at the
    // front of the list.
    if (window == windows.front())
        ReleasePointer();
    windows.erase(found);
    SDL_DestroyWindow(window->sdl);
    delete window;
}

// Calls the procedure directly on the calling thread. The result is 0 when the window is null,
// gone or has no procedure, so messages left over for a closed window are dropped here.
i32 HostSendMessage(HostWindowType* window, u32 message, u32 wParam, i32 lParam)
{
    if (!IsLiveWindow(window) || !window->proc)
        return 0;
    return window->proc(window, message, wParam, lParam);
}

// Covers the numbers 0x0200 to 0x0209, the move and button messages. The low half of lParam is x
// and the high half y: 0x00640032 gives x 50, y 100.
static void NotePointer(u32 message, i32 lParam)
{
    if (message < HMSG_MOUSEMOVE || message > HMSG_MBUTTONDBLCLK)
        return;
    pointerX = (i32)(lParam & 0xFFFF);
    pointerY = (i32)(((u32)lParam >> 16) & 0xFFFF);
}

static void NoteHeldKeys(u32 message, u32 wParam)
{
    switch (message) {
    case HMSG_KEYDOWN:
    case HMSG_SYSKEYDOWN:
    case HMSG_KEYUP:
    case HMSG_SYSKEYUP:
        // Plain and system messages share one entry, so a key pressed with Alt and let go without
        // it is still cleared. The mask keeps the index inside the 256 entries.
        keysHeld[wParam & 0xFF] = message == HMSG_KEYDOWN || message == HMSG_SYSKEYDOWN;
        break;
    case HMSG_LBUTTONDOWN:
    case HMSG_LBUTTONDBLCLK:
    case HMSG_LBUTTONUP:
        keysHeld[VKEY_LBUTTON] = message != HMSG_LBUTTONUP;
        break;
    case HMSG_RBUTTONDOWN:
    case HMSG_RBUTTONDBLCLK:
    case HMSG_RBUTTONUP:
        keysHeld[VKEY_RBUTTON] = message != HMSG_RBUTTONUP;
        break;
    case HMSG_MBUTTONDOWN:
    case HMSG_MBUTTONDBLCLK:
    case HMSG_MBUTTONUP:
        keysHeld[VKEY_MBUTTON] = message != HMSG_MBUTTONUP;
        break;
    default:
        break;
    }
}

void HostPostMessage(HostWindowType* window, u32 message, u32 wParam, i32 lParam)
{
    // Noted before the message is queued, so whoever takes the message finds the key and pointer
    // state already brought up to it.
    NoteHeldKeys(message, wParam);
    NotePointer(message, lParam);
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        // Numbered under the lock, so the numbers rise in queue order; the increment comes first,
        // which gives the first message 1.
        queue.push_back(HostMessageType{window, message, wParam, lParam, HostGetTicks(), ++postedCount});
    }
    // Signalled after the lock is released, so a woken thread need not wait for it again.
    queueSignal.notify_all();
}

// The message has no window, so dispatching it reaches no procedure; the message loop has to act
// on HMSG_QUIT itself, with the exit code in wParam.
void HostPostQuitMessage(int exitCode)
{
    HostPostMessage(nullptr, HMSG_QUIT, (u32)exitCode, 0);
}

// Returns 0 for a key without a virtual code, which PostKey then drops. SDL's letter keycodes are
// lower-case ASCII, so SDLK_c gives 'A' + 2 = 'C'; digits are the same in both.
static u32 VirtualKeyOf(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (u32)(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return (u32)key;
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VKEY_F1 + (u32)(key - SDLK_F1);
    // SDL numbers the keypad 1 to 9 in a row and puts 0 after 9, so 0 has its own table entry.
    // SDLK_KP_3 gives 0x60 + 1 + 2 = 0x63.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return VKEY_NUMPAD0 + 1 + (u32)(key - SDLK_KP_1);
    // Left and right modifier keys share one virtual code, as do the two Enter keys.
    static const struct {
        SDL_Keycode key;
        u32 virtualKey;
    } table[] = {
        {SDLK_BACKSPACE, VKEY_BACK},
        {SDLK_TAB, VKEY_TAB},
        {SDLK_RETURN, VKEY_RETURN},
        {SDLK_KP_ENTER, VKEY_RETURN},
        {SDLK_LSHIFT, VKEY_SHIFT},
        {SDLK_RSHIFT, VKEY_SHIFT},
        {SDLK_LCTRL, VKEY_CONTROL},
        {SDLK_RCTRL, VKEY_CONTROL},
        {SDLK_LALT, VKEY_MENU},
        {SDLK_RALT, VKEY_MENU},
        {SDLK_PAUSE, VKEY_PAUSE},
        {SDLK_CAPSLOCK, VKEY_CAPITAL},
        {SDLK_ESCAPE, VKEY_ESCAPE},
        {SDLK_SPACE, VKEY_SPACE},
        {SDLK_PAGEUP, VKEY_PRIOR},
        {SDLK_PAGEDOWN, VKEY_NEXT},
        {SDLK_END, VKEY_END},
        {SDLK_HOME, VKEY_HOME},
        {SDLK_LEFT, VKEY_LEFT},
        {SDLK_UP, VKEY_UP},
        {SDLK_RIGHT, VKEY_RIGHT},
        {SDLK_DOWN, VKEY_DOWN},
        {SDLK_PRINTSCREEN, VKEY_SNAPSHOT},
        {SDLK_INSERT, VKEY_INSERT},
        {SDLK_DELETE, VKEY_DELETE},
        {SDLK_KP_0, VKEY_NUMPAD0},
        {SDLK_KP_MULTIPLY, VKEY_MULTIPLY},
        {SDLK_KP_PLUS, VKEY_ADD},
        {SDLK_KP_MINUS, VKEY_SUBTRACT},
        {SDLK_KP_PERIOD, VKEY_DECIMAL},
        {SDLK_KP_DIVIDE, VKEY_DIVIDE},
        {SDLK_NUMLOCKCLEAR, VKEY_NUMLOCK},
        {SDLK_SCROLLLOCK, VKEY_SCROLL},
        {SDLK_SEMICOLON, VKEY_OEM_1},
        {SDLK_EQUALS, VKEY_OEM_PLUS},
        {SDLK_COMMA, VKEY_OEM_COMMA},
        {SDLK_MINUS, VKEY_OEM_MINUS},
        {SDLK_PERIOD, VKEY_OEM_PERIOD},
        {SDLK_SLASH, VKEY_OEM_2},
        {SDLK_BACKQUOTE, VKEY_OEM_3},
        {SDLK_LEFTBRACKET, VKEY_OEM_4},
        {SDLK_BACKSLASH, VKEY_OEM_5},
        {SDLK_RIGHTBRACKET, VKEY_OEM_6},
        {SDLK_QUOTE, VKEY_OEM_7},
    };
    for (const auto& entry : table)
        if (entry.key == key)
            return entry.virtualKey;
    return 0;
}

static void PostKey(const SDL_KeyboardEvent& key)
{
    u32 virtualKey = VirtualKeyOf(key.keysym.sym);
    if (!virtualKey)
        return;
    bool down = key.type == SDL_KEYDOWN;
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    u32 message = alt ? (down ? HMSG_SYSKEYDOWN : HMSG_SYSKEYUP) : (down ? HMSG_KEYDOWN : HMSG_KEYUP);
    // Repeat count 1, the scan code, the previous-state and transition bits.
    u32 lParam = 1 | ((u32)(key.keysym.scancode & 0xFF) << 16);
    // Bit 29 tells that Alt was held.
    if (alt)
        lParam |= 1u << 29;
    // Bit 30 means the key was down before this message, which holds for a repeat and for a
    // release. Bit 31 marks the release: with scan code 4 and no Alt, lParam is 0xC0040001.
    if (!down || key.repeat)
        lParam |= 1u << 30;
    if (!down)
        lParam |= 1u << 31;
    HostPostMessage(WindowOfSDL(key.windowID), message, virtualKey, (i32)lParam);
}

// Reads the buttons and modifiers as SDL has them at the call, not as an event recorded them.
// Without video it gives 0, so HostMovePointerBy works without SDL.
static u32 MouseFlags()
{
    if (!sdlVideoUp)
        return 0;
    u32 buttons = SDL_GetMouseState(nullptr, nullptr);
    SDL_Keymod mod = SDL_GetModState();
    u32 flags = 0;
    if (buttons & SDL_BUTTON_LMASK)
        flags |= HMK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK)
        flags |= HMK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK)
        flags |= HMK_MBUTTON;
    if (mod & KMOD_SHIFT)
        flags |= HMK_SHIFT;
    if (mod & KMOD_CTRL)
        flags |= HMK_CONTROL;
    return flags;
}

// A point of the screen; one beside the picture is taken to its nearest edge.
static i32 PointParam(int x, int y)
{
    x = std::clamp(x, 0, SCREEN_WIDTH - 1);
    y = std::clamp(y, 0, SCREEN_HEIGHT - 1);
    // The clamp keeps both halves non-negative, so x cannot spill into y: (700, 100) becomes (639,
    // 100) and packs to 0x0064027F.
    return (i32)(((u32)y << 16) | (u32)x);
}

// Every press is a plain button-down: the game times double clicks itself.
static void PostMouseButton(const SDL_MouseButtonEvent& button)
{
    // Row of the message table; buttons other than these three post nothing.
    int column;
    if (button.button == SDL_BUTTON_LEFT)
        column = 0;
    else if (button.button == SDL_BUTTON_RIGHT)
        column = 1;
    else if (button.button == SDL_BUTTON_MIDDLE)
        column = 2;
    else
        return;
    static const u32 messages[3][2] = {
        {HMSG_LBUTTONDOWN, HMSG_LBUTTONUP},
        {HMSG_RBUTTONDOWN, HMSG_RBUTTONUP},
        {HMSG_MBUTTONDOWN, HMSG_MBUTTONUP},
    };
    int kind = button.type == SDL_MOUSEBUTTONUP ? 1 : 0;
    // In relative mode the event's own point does not follow the game's accelerated pointer, so
    // the noted position is used.
    i32 point = pointerCaptured ? PointParam(pointerX, pointerY) : PointParam(button.x, button.y);
    HostPostMessage(WindowOfSDL(button.windowID), messages[column][kind], MouseFlags(), point);
}

static int IsFullscreen(SDL_Window* sdl)
{
    // SDL's desktop fullscreen flag contains this bit as well, so the test covers both kinds of
    // fullscreen.
    return (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) != 0;
}

// A game pointer pushed past the edge of a windowed game lets the system
// pointer out there, just beyond the window's side.
static void LetGoAtEdge(i32 x, i32 y, int pastX, int pastY)
{
    SDL_Window* sdl = GameSDLWindow();
    if (!pointerCaptured || !sdl || IsFullscreen(sdl))
        return;
    int windowX = 0, windowY = 0, width = 0, height = 0;
    HostLogicalToWindow(x, y, &windowX, &windowY);
    SDL_GetWindowSize(sdl, &width, &height);
    // Window points run from 0 to width - 1, so -1 and width are the first ones outside. The axis
    // that was not pushed keeps its mapped position.
    if (pastX)
        windowX = pastX < 0 ? -1 : width;
    if (pastY)
        windowY = pastY < 0 ? -1 : height;
    ReleasePointer(&windowX, &windowY);
    // Remembered so that PostMouseMotion does not capture the pointer again on the very next
    // motion.
    letGoX = pastX, letGoY = pastY;
}

// speed holds the first threshold, the second threshold and the acceleration. With {6, 10, 1} a
// motion of 6 stays 6 and 12 becomes 24; with {6, 10, 2} 12 becomes 48.
i32 HostAccelerateMotion(i32 motion, const i32 speed[3])
{
    // Keeps the negation and the product inside i32: at most 65535 * 4 = 262140.
    constexpr i32 MOTION_LIMIT = 0xFFFF;
    motion = std::clamp(motion, -MOTION_LIMIT, MOTION_LIMIT);
    i32 size = motion < 0 ? -motion : motion;
    i32 factor = 1;
    if (speed[2] >= 1 && size > speed[0])
        factor *= 2;
    if (speed[2] >= 2 && size > speed[1])
        factor *= 2;
    return motion * factor;
}

static i32 mouseSpeed[3] = {6, 10, 1};

// Moves one axis of the pointer within lowest..highest; past is the side
// the motion would have left by (-1, 1), or 0.
static i32 MoveAxis(i32 at, i32 motion, i32 lowest, i32 highest, int* past)
{
    // Added in 64 bits because HostSetCursorPos stores whatever i32 it is given. From 635 with
    // motion 8 at the default speed this is 651, so with highest 639 the axis stops at 639 and
    // past is 1.
    i64 moved = (i64)at + HostAccelerateMotion(motion, mouseSpeed);
    *past = moved < lowest ? -1 : moved > highest ? 1 : 0;
    return (i32)std::clamp<i64>(moved, lowest, highest);
}

void HostMovePointerBy(i32 dx, i32 dy)
{
    HostRectType area = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    if (cursorClipped)
        area = cursorClip;
    int pastX = 0, pastY = 0;
    // Right and bottom are exclusive, hence the - 1. The max keeps an empty rectangle from giving
    // std::clamp a highest below its lowest, which is undefined.
    i32 x = MoveAxis(pointerX, dx, area.left, std::max(area.left, area.right - 1), &pastX);
    i32 y = MoveAxis(pointerY, dy, area.top, std::max(area.top, area.bottom - 1), &pastY);
    // Posting is what moves the pointer: NotePointer stores the new position from this lParam.
    HostPostMessage(windows.empty() ? nullptr : windows.front(), HMSG_MOUSEMOVE, MouseFlags(), PointParam(x, y));
    // A push against the clip rectangle never lets the pointer go.
    if ((pastX || pastY) && !cursorClipped)
        LetGoAtEdge(x, y, pastX, pastY);
}

// Plain motion over the picture of the focused window, with the game's
// pointer drawn, takes the pointer over; after a let-go, only motion back
// inward does (a window that fills the screen keeps the pointer in it).
static void PostMouseMotion(const SDL_MouseMotionEvent& motion)
{
    if (pointerCaptured) {
        HostMovePointerBy(motion.xrel, motion.yrel);
        return;
    }
    // Posted before any capture, so relative motion then starts from this point.
    HostPostMessage(WindowOfSDL(motion.windowID), HMSG_MOUSEMOVE, MouseFlags(), PointParam(motion.x, motion.y));
    // A negative product is motion against the side of the let-go: after leaving on the right (1),
    // an xrel of -3 gives -3 and clears both axes.
    if (letGoX * motion.xrel < 0 || letGoY * motion.yrel < 0)
        letGoX = letGoY = 0;
    int overPicture = motion.x >= 0 && motion.x < SCREEN_WIDTH && motion.y >= 0 && motion.y < SCREEN_HEIGHT;
    if (windowFocused && systemCursorHidden && !letGoX && !letGoY && overPicture)
        CapturePointer();
}

static void PostText(const SDL_TextInputEvent& text)
{
    char characters[sizeof(text.text)];
    HostUtf8ToCp1252(text.text, characters, sizeof(characters));
    // One message for each character. The u8 cast stops codes above 127 from being sign-extended,
    // so é arrives as 0xE9.
    for (const char* p = characters; *p; p++)
        HostPostMessage(WindowOfSDL(text.windowID), HMSG_CHAR, (u8)*p, 1);
}

static void PostWindowEvent(const SDL_WindowEvent& event)
{
    HostWindowType* window = WindowOfSDL(event.windowID);
    switch (event.event) {
    // Activation is sent straight to the procedure, never queued.
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        windowFocused = 1;
        HostSendMessage(window, HMSG_ACTIVATEAPP, 1, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        windowFocused = 0;
        // The pointer is given back before the procedure hears of the lost focus.
        ReleasePointer();
        HostSendMessage(window, HMSG_ACTIVATEAPP, 0, 0);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        // Once the pointer has really left the window, coming back in may capture it again.
        letGoX = letGoY = 0;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        HostPostMessage(window, HMSG_PAINT, 0, 0);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        HostPostMessage(window, HMSG_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

static void TranslateEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        // Closing goes to the first window as a request, not as HMSG_QUIT, so its procedure
        // decides what happens.
        if (!windows.empty())
            HostPostMessage(windows.front(), HMSG_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT:
        PostWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        PostKey(event.key);
        break;
    case SDL_TEXTINPUT:
        PostText(event.text);
        break;
    case SDL_MOUSEMOTION:
        PostMouseMotion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        PostMouseButton(event.button);
        break;
    default:
        break;
    }
}

// Empties SDL's event queue into ours. SDL wants this on the thread that started video, which
// binds the peek, the waits and the key and pointer queries too. Focus events call the window
// procedure from in here, so those functions can re-enter it.
static void PumpSDLEvents()
{
    if (!sdlVideoUp)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        TranslateEvent(event);
}

int HostPeekMessage(HostMessageType* message)
{
    // Pumped before the lock is taken: translating posts messages, and posting locks the same
    // non-recursive mutex.
    PumpSDLEvents();
    std::lock_guard<std::mutex> lock(queueMutex);
    if (queue.empty())
        return 0;
    *message = queue.front();
    queue.pop_front();
    return 1;
}

// SDL's events are looked at again after each slice of waiting.
static const std::chrono::milliseconds eventPollSlice(10);

// 1 when a message waits, at the latest after the time given.
static int WaitMessageSlice(std::chrono::steady_clock::duration slice)
{
    PumpSDLEvents();
    std::unique_lock<std::mutex> lock(queueMutex);
    // A post from another thread ends this wait early, but a new SDL event does not signal it, so
    // callers wait in short slices. An early wake does no harm, as the queue itself decides the
    // result.
    if (queue.empty())
        queueSignal.wait_for(lock, slice);
    return !queue.empty();
}

void HostWaitMessage()
{
    while (!WaitMessageSlice(eventPollSlice))
        ;
}

int HostWaitMessageFor(u32 milliseconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The queue is looked at at least once, even for 0 milliseconds. A wait of 25 runs in slices
    // of about 10, 10 and 5.
    do {
        auto left = std::max(until - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero());
        if (WaitMessageSlice(std::min<std::chrono::steady_clock::duration>(left, eventPollSlice)))
            return 1;
    } while (std::chrono::steady_clock::now() < until);
    return 0;
}

// Printable characters come from SDL's text events through PostText; these four keys produce none
// there, so their HMSG_CHAR is made here and joins the end of the queue.
void HostTranslateMessage(const HostMessageType* message)
{
    if (message->message != HMSG_KEYDOWN)
        return;
    switch (message->wParam) {
    case VKEY_BACK:
    case VKEY_TAB:
    case VKEY_RETURN:
    case VKEY_ESCAPE:
        HostPostMessage(message->window, HMSG_CHAR, message->wParam, message->lParam);
        break;
    default:
        break;
    }
}

// One for each thread, so a dispatch on one thread does not show on another.
static thread_local u32 dispatchedNumber;

i32 HostDispatchMessage(const HostMessageType* message)
{
    // Kept for nesting: if the procedure for message 7 runs a loop that dispatches 9, the number
    // reads 9 inside and 7 again afterwards.
    u32 outer = dispatchedNumber;
    dispatchedNumber = message->number;
    i32 result = HostSendMessage(message->window, message->message, message->wParam, message->lParam);
    dispatchedNumber = outer;
    return result;
}

u32 HostPostedMessageCount()
{
    std::lock_guard<std::mutex> lock(queueMutex);
    return postedCount;
}

u32 HostDispatchedMessageNumber()
{
    return dispatchedNumber;
}

static u8 CurrentModifiers()
{
    if (!sdlVideoUp)
        return 0;
    SDL_Keymod mod = SDL_GetModState();
    u8 modifiers = 0;
    if (mod & KMOD_SHIFT)
        modifiers |= HACCEL_SHIFT;
    if (mod & KMOD_CTRL)
        modifiers |= HACCEL_CONTROL;
    if (mod & KMOD_ALT)
        modifiers |= HACCEL_ALT;
    return modifiers;
}

int HostTranslateAccelerator(HostWindowType* window, const HostAcceleratorType* table, int count,
                             const HostMessageType* message)
{
    if (message->message != HMSG_KEYDOWN && message->message != HMSG_SYSKEYDOWN)
        return 0;
    // The modifiers held now, not those at the time the key message was posted.
    u8 modifiers = CurrentModifiers();
    for (int i = 0; i < count; i++) {
        // Modifiers have to match exactly: an entry with HACCEL_CONTROL (0x08) is not met by
        // Ctrl+Shift (0x0C). The first fitting entry wins.
        if (table[i].key == message->wParam && table[i].modifiers == modifiers) {
            HostSendMessage(window, HMSG_COMMAND, table[i].command, 0);
            return 1;
        }
    }
    return 0;
}

// Each stage is sent through the window's own procedure, which can therefore step in at the system
// command or at HMSG_CLOSE. After HMSG_CLOSE the window pointer may be dead.
i32 HostDefWindowProc(HostWindowType* window, u32 message, u32 wParam, i32 lParam)
{
    (void)lParam;
    switch (message) {
    case HMSG_SYSKEYDOWN:
        if (wParam == VKEY_F4)
            HostSendMessage(window, HMSG_SYSCOMMAND, HSC_CLOSE, 0);
        return 0;
    case HMSG_SYSCOMMAND:
        if ((wParam & 0xFFF0) == HSC_CLOSE)
            HostSendMessage(window, HMSG_CLOSE, 0, 0);
        return 0;
    case HMSG_CLOSE:
        HostDestroyWindow(window);
        return 0;
    default:
        return 0;
    }
}

void HostShowCursor(int show)
{
    // Hiding does not capture by itself; the next fitting motion in PostMouseMotion does.
    systemCursorHidden = !show;
    if (show)
        ReleasePointer();
    if (sdlVideoUp)
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

i16 HostGetAsyncKeyState(u32 virtualKey)
{
    PumpSDLEvents();
    if (keysHeld[virtualKey & 0xFF])
        return (i16)0x8000;
    if (!sdlVideoUp)
        return 0;
    // For the three mouse buttons SDL's live state counts as well when no posted press is held.
    // Other keys leave the mask at 0 and read as up.
    u32 buttons = SDL_GetMouseState(nullptr, nullptr);
    u32 mask = 0;
    if (virtualKey == VKEY_LBUTTON)
        mask = SDL_BUTTON_LMASK;
    else if (virtualKey == VKEY_RBUTTON)
        mask = SDL_BUTTON_RMASK;
    else if (virtualKey == VKEY_MBUTTON)
        mask = SDL_BUTTON_MMASK;
    return (buttons & mask) ? (i16)0x8000 : 0;
}

void HostGetCursorPos(i32* x, i32* y)
{
    PumpSDLEvents();
    *x = pointerX;
    *y = pointerY;
}

// Posts no message and stores the point unclamped; the next relative motion brings it back into
// range.
void HostSetCursorPos(i32 x, i32 y)
{
    pointerX = x;
    pointerY = y;
    if (!sdlVideoUp || windows.empty())
        return;
    int windowX = x, windowY = y;
    HostLogicalToWindow(x, y, &windowX, &windowY);
    SDL_WarpMouseInWindow(windows.front()->sdl, windowX, windowY);
}

void HostScreenRectInWindow(const HostRectType* rect, int windowWidth, int windowHeight, HostRectType* out)
{
    double scale = std::min((double)windowWidth / SCREEN_WIDTH, (double)windowHeight / SCREEN_HEIGHT);
    // Enlarging uses whole multiples only, while shrinking keeps the fraction. A 1500 x 1000
    // window gives 2.08, cut to 2, with offsets 110 and 20, so the full screen lies at 110, 20 to
    // 1390, 980; a 320 x 240 window keeps 0.5.
    if (scale >= 1)
        scale = (int)scale;
    int offsetX = (int)((windowWidth - SCREEN_WIDTH * scale) / 2);
    int offsetY = (int)((windowHeight - SCREEN_HEIGHT * scale) / 2);
    out->left = offsetX + (i32)(rect->left * scale);
    out->top = offsetY + (i32)(rect->top * scale);
    out->right = offsetX + (i32)(rect->right * scale);
    out->bottom = offsetY + (i32)(rect->bottom * scale);
}

void HostClipCursor(const HostRectType* rect)
{
    // HostMovePointerBy holds the captured pointer inside this rectangle; SDL's mouse rectangle
    // below confines the system pointer.
    cursorClipped = rect != nullptr;
    if (rect)
        cursorClip = *rect;
    if (!sdlVideoUp || windows.empty())
        return;
    SDL_Window* sdl = windows.front()->sdl;
    if (!rect) {
        SDL_SetWindowMouseRect(sdl, nullptr);
        return;
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(sdl, &width, &height);
    HostRectType inWindow;
    HostScreenRectInWindow(rect, width, height, &inWindow);
    // SDL takes a size instead of a far corner; as right and bottom are exclusive, the plain
    // differences are the size.
    SDL_Rect area = {inWindow.left, inWindow.top, inWindow.right - inWindow.left, inWindow.bottom - inWindow.top};
    SDL_SetWindowMouseRect(sdl, &area);
}

// Leaves the caller's rectangle untouched when the pointer is free.
int HostGetCursorClip(HostRectType* rect)
{
    if (cursorClipped)
        *rect = cursorClip;
    return cursorClipped;
}

void HostGetMouseSpeed(i32 speed[3])
{
    std::copy(mouseSpeed, mouseSpeed + 3, speed);
}

void HostSetMouseSpeed(const i32 speed[3])
{
    std::copy(speed, speed + 3, mouseSpeed);
}

int HostGetScreenDepth()
{
    SDL_DisplayMode mode;
    if (!sdlVideoUp || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return 0;
    return (int)SDL_BITSPERPIXEL(mode.format);
}
