// The window and its message queue.
//
// Message numbers and their parameters keep the values the game's window
// procedure expects. SDL events are translated into the queue, and any
// thread (a test among them) can post into it.
#pragma once

#include "platform/types.h"

enum HostMessageId : u32 {
    HMSG_NULL = 0x0000,
    HMSG_DESTROY = 0x0002,
    HMSG_MOVE = 0x0003,
    HMSG_SIZE = 0x0005,
    HMSG_ACTIVATE = 0x0006,
    HMSG_PAINT = 0x000F,
    HMSG_CLOSE = 0x0010,
    HMSG_QUIT = 0x0012,
    HMSG_ACTIVATEAPP = 0x001C,
    HMSG_SETCURSOR = 0x0020,
    HMSG_KEYDOWN = 0x0100,
    HMSG_KEYUP = 0x0101,
    HMSG_CHAR = 0x0102,
    HMSG_SYSKEYDOWN = 0x0104,
    HMSG_SYSKEYUP = 0x0105,
    HMSG_COMMAND = 0x0111,
    HMSG_SYSCOMMAND = 0x0112,
    HMSG_TIMER = 0x0113,
    HMSG_MOUSEMOVE = 0x0200,
    HMSG_LBUTTONDOWN = 0x0201,
    HMSG_LBUTTONUP = 0x0202,
    HMSG_LBUTTONDBLCLK = 0x0203,
    HMSG_RBUTTONDOWN = 0x0204,
    HMSG_RBUTTONUP = 0x0205,
    HMSG_RBUTTONDBLCLK = 0x0206,
    HMSG_MBUTTONDOWN = 0x0207,
    HMSG_MBUTTONUP = 0x0208,
    HMSG_MBUTTONDBLCLK = 0x0209,
    HMSG_ENTERMENULOOP = 0x0211,
    HMSG_EXITMENULOOP = 0x0212,
    HMSG_CDNOTIFY = 0x03B9,
};

// System commands (wParam of HMSG_SYSCOMMAND, low four bits masked off).
enum : u32 { HSC_CLOSE = 0xF060 };

// Mouse-button and modifier flags in wParam of the mouse messages.
enum : u32 { HMK_LBUTTON = 0x01, HMK_RBUTTON = 0x02, HMK_SHIFT = 0x04, HMK_CONTROL = 0x08, HMK_MBUTTON = 0x10 };

// Virtual key codes in wParam of the key messages. Letters and digits are
// their upper-case ASCII codes.
enum : u32 {
    VKEY_LBUTTON = 0x01,
    VKEY_RBUTTON = 0x02,
    VKEY_MBUTTON = 0x04,
    VKEY_BACK = 0x08,
    VKEY_TAB = 0x09,
    VKEY_RETURN = 0x0D,
    VKEY_SHIFT = 0x10,
    VKEY_CONTROL = 0x11,
    VKEY_MENU = 0x12,
    VKEY_PAUSE = 0x13,
    VKEY_CAPITAL = 0x14,
    VKEY_ESCAPE = 0x1B,
    VKEY_SPACE = 0x20,
    VKEY_PRIOR = 0x21,
    VKEY_NEXT = 0x22,
    VKEY_END = 0x23,
    VKEY_HOME = 0x24,
    VKEY_LEFT = 0x25,
    VKEY_UP = 0x26,
    VKEY_RIGHT = 0x27,
    VKEY_DOWN = 0x28,
    VKEY_SNAPSHOT = 0x2C,
    VKEY_INSERT = 0x2D,
    VKEY_DELETE = 0x2E,
    VKEY_NUMPAD0 = 0x60,
    VKEY_MULTIPLY = 0x6A,
    VKEY_ADD = 0x6B,
    VKEY_SUBTRACT = 0x6D,
    VKEY_DECIMAL = 0x6E,
    VKEY_DIVIDE = 0x6F,
    VKEY_F1 = 0x70,
    VKEY_F4 = 0x73,
    VKEY_F12 = 0x7B,
    VKEY_NUMLOCK = 0x90,
    VKEY_SCROLL = 0x91,
    VKEY_OEM_1 = 0xBA,
    VKEY_OEM_PLUS = 0xBB,
    VKEY_OEM_COMMA = 0xBC,
    VKEY_OEM_MINUS = 0xBD,
    VKEY_OEM_PERIOD = 0xBE,
    VKEY_OEM_2 = 0xBF,
    VKEY_OEM_3 = 0xC0,
    VKEY_OEM_4 = 0xDB,
    VKEY_OEM_5 = 0xDC,
    VKEY_OEM_6 = 0xDD,
    VKEY_OEM_7 = 0xDE,
};

struct HostWindowType;

// A window procedure: the message and its two parameters in, a result out.
typedef i32 (*HostWindowProcType)(HostWindowType* window, u32 message, u32 wParam, i32 lParam);

struct HostMessageType {
    HostWindowType* window;
    u32 message;
    u32 wParam;
    i32 lParam;
    u32 time;
    u32 number; // posted messages count from 1 in the order posted; 0: not posted
};

// One accelerator: a virtual key with its modifiers, sent as HMSG_COMMAND.
enum : u8 { HACCEL_SHIFT = 0x04, HACCEL_CONTROL = 0x08, HACCEL_ALT = 0x10 };
struct HostAcceleratorType {
    u8 modifiers;
    u16 key;
    u16 command;
};

// Starts SDL's video and event handling; falls back to the dummy video
// driver when no display can be opened. 1 on success.
int HostInitMessages();
void HostShutdownMessages();

// Opens the window and sends it HMSG_ACTIVATEAPP (1), as a window that is
// shown and activated gets; focus changes later are sent the same way.
HostWindowType* HostCreateWindow(const char* title, int width, int height, HostWindowProcType proc);
// Sends HMSG_DESTROY to the window's procedure, then closes it.
void HostDestroyWindow(HostWindowType* window);

i32 HostSendMessage(HostWindowType* window, u32 message, u32 wParam, i32 lParam);
void HostPostMessage(HostWindowType* window, u32 message, u32 wParam, i32 lParam);
void HostPostQuitMessage(int exitCode);

// Moves pending SDL events into the queue, then removes the oldest message;
// 0 when there is none.
int HostPeekMessage(HostMessageType* message);
// Blocks until a message is waiting.
void HostWaitMessage();
// Blocks until a message is waiting or the time has passed; 1 when one waits.
int HostWaitMessageFor(u32 milliseconds);
// Key presses that give a character (Return, Escape, Backspace, Tab) post HMSG_CHAR.
void HostTranslateMessage(const HostMessageType* message);
i32 HostDispatchMessage(const HostMessageType* message);
// How many messages have been posted so far.
u32 HostPostedMessageCount();
// The number of the posted message that this thread is dispatching now;
// 0 outside a dispatch, and for a message sent or made by hand.
u32 HostDispatchedMessageNumber();
// 1 when the message was a key press of the table and was sent as HMSG_COMMAND.
int HostTranslateAccelerator(HostWindowType* window, const HostAcceleratorType* table, int count,
                             const HostMessageType* message);
// The default handling: Alt+F4 becomes a close command, a close command
// becomes HMSG_CLOSE, and HMSG_CLOSE destroys the window.
i32 HostDefWindowProc(HostWindowType* window, u32 message, u32 wParam, i32 lParam);

// Shows or hides the system pointer over the window.
void HostShowCursor(int show);

// The state of a key or mouse button now: bit 15 set while it is down, as
// the key and button messages posted so far say (a test can post them).
i16 HostGetAsyncKeyState(u32 virtualKey);

// The pointer in the 640 x 480 logical coordinates of the mouse messages:
// where the last mouse message posted put it. Setting it moves the system
// pointer there too, where a window shows; a test sets it the same way.
void HostGetCursorPos(i32* x, i32* y);
void HostSetCursorPos(i32 x, i32 y);

struct HostRectType;
// Confines the pointer to the part of the window that shows the rectangle
// of the 640 x 480 screen (right and bottom exclusive), scaled as the
// picture is; null frees it. Without a window the rectangle is only noted.
void HostClipCursor(const HostRectType* rect);
// The rectangle the pointer is confined to; 0 when it is free.
int HostGetCursorClip(HostRectType* rect);
// Where a rectangle of the screen lies in a window of that size that shows
// the picture scaled to fit (whole multiples where it fits, aspect kept,
// centred).
void HostScreenRectInWindow(const HostRectType* rect, int windowWidth, int windowHeight, HostRectType* out);

// The game's mouse thresholds and acceleration, starting from the usual
// defaults. They move the pointer while the game draws its own in the
// focused window; the desktop's pointer speed is left as it is.
void HostGetMouseSpeed(i32 speed[3]);
void HostSetMouseSpeed(const i32 speed[3]);
// One report's motion along one axis by the mouse speed: beyond the first
// threshold it is doubled at acceleration 1 or 2, and beyond the second
// doubled again at acceleration 2.
i32 HostAccelerateMotion(i32 motion, const i32 speed[3]);
// One report of the mouse's own motion: the pointer moves by it, as the
// mouse speed scales it, within the screen or the rectangle it is confined
// to, and a mouse move is posted. Pushed past the edge of a game in a
// window, the system pointer is let out of the window there.
void HostMovePointerBy(i32 dx, i32 dy);

// Bits per pixel of the desktop display; 0 when there is none.
int HostGetScreenDepth();
