// Message boxes.
//
// Where a window system exists they are SDL message boxes; without one
// the default button is taken and the text goes to stderr and the log.
#pragma once

#include "host/messages.h"

enum : u32 {
    HMB_OK = 0x00,
    HMB_OKCANCEL = 0x01,
    HMB_YESNO = 0x04,
    HMB_ICONSTOP = 0x10,
    HMB_ICONQUESTION = 0x20,
    HMB_ICONWARNING = 0x30,
    HMB_ICONINFORMATION = 0x40,
};

enum : int { HID_OK = 1, HID_CANCEL = 2, HID_YES = 6, HID_NO = 7 };

// 1 when dialogs can be shown to a person.
int HostHasWindowSystem();

// Shows the box and returns the button chosen (HID_*).
int HostMessageBox(HostWindowType* owner, const char* text, const char* title, u32 flags);

// Dialog boxes, made from a template and run by a dialog procedure that
// gets HMSG_INITDIALOG and then HMSG_COMMAND with the control chosen. Where
// a window system exists each list of the dialog is asked as a message box
// with one button per entry (Return takes the selected entry, Escape the
// dialog's Cancel button); without one the selections stand and the
// default button is pressed, and the choice goes to stderr and the log.
enum : u32 { HMSG_INITDIALOG = 0x0110, HMSG_HSCROLL = 0x0114 };
// Scroll-bar steps in the low word of HMSG_HSCROLL's wParam (the thumb's
// position in the high word); lParam is the scroll bar's id.
enum : u32 { HSB_LINELEFT = 0, HSB_LINERIGHT = 1, HSB_PAGELEFT = 2, HSB_PAGERIGHT = 3, HSB_THUMBPOSITION = 4 };
// Notification codes in the high word of HMSG_COMMAND's wParam.
enum : u32 { HLBN_SELCHANGE = 1, HLBN_DBLCLK = 2 };
enum HostControlKind : u8 {
    HCTRL_PUSHBUTTON,
    HCTRL_DEFPUSHBUTTON,
    HCTRL_GROUPBOX,
    HCTRL_LISTBOX,
    HCTRL_COMBOBOX,
    HCTRL_STATIC,
    HCTRL_SCROLLBAR,
};

// Places and sizes in dialog units.
struct HostControlTemplateType {
    u16 id;
    u8 kind;
    i16 x, y, width, height;
    const char* text;
};

struct HostDialogTemplateType {
    const char* caption;
    i16 width, height;
    const HostControlTemplateType* controls;
    int controlCount;
};

struct HostDialogType;
typedef i32 (*HostDialogProcType)(HostDialogType* dialog, u32 message, u32 wParam, i32 lParam);
// Answers dialogs in place of a person (tests): it may change selections
// and returns the wParam of the HMSG_COMMAND to send.
typedef u32 (*HostDialogResponderType)(HostDialogType* dialog);
void HostSetDialogResponder(HostDialogResponderType responder);

// The value given to HostEndDialog, or -1 when the procedure never ended it.
i32 HostDialogBox(HostWindowType* owner, const HostDialogTemplateType* dialogTemplate, HostDialogProcType proc);
void HostEndDialog(HostDialogType* dialog, i32 result);

void HostSetDialogCaption(HostDialogType* dialog, const char* text);
const char* HostGetDialogCaption(HostDialogType* dialog);
// 1 on success, 0 when the dialog has no such control.
int HostSetDialogItemText(HostDialogType* dialog, u16 id, const char* text);
const char* HostGetDialogItemText(HostDialogType* dialog, u16 id);
// List boxes and combo boxes: the new entry's index, or -1.
int HostAddListEntry(HostDialogType* dialog, u16 id, const char* text);
int HostGetListCount(HostDialogType* dialog, u16 id);
// The entry's text, or null.
const char* HostGetListEntry(HostDialogType* dialog, u16 id, int index);
void HostSetListSelection(HostDialogType* dialog, u16 id, int index);
// The selected entry, or -1 when none is.
int HostGetListSelection(HostDialogType* dialog, u16 id);

// Scroll bars: the range and the thumb's position, kept inside the range.
void HostSetScrollRange(HostDialogType* dialog, u16 id, i32 least, i32 most);
void HostSetScrollPosition(HostDialogType* dialog, u16 id, i32 position);
// The thumb's position; 0 when the dialog has no such scroll bar.
i32 HostGetScrollPosition(HostDialogType* dialog, u16 id);
// Sends the dialog's procedure one scroll step of the scroll bar, as a
// person moving it would (responders use it).
void HostScrollDialogItem(HostDialogType* dialog, u16 id, u32 step, i32 thumb);

// Sizes and places in pixels.
void HostGetScreenSize(i32* width, i32* height);
void HostGetDialogSize(HostDialogType* dialog, i32* width, i32* height);
void HostMoveDialog(HostDialogType* dialog, i32 x, i32 y);
void HostGetDialogPosition(HostDialogType* dialog, i32* x, i32* y);
// Places the dialog in the middle of the screen.
void HostCentreDialog(HostDialogType* dialog);
