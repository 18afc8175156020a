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
