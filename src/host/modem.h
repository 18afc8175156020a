// Hayes-command modems on serial devices: finding them, dialling out or
// answering, and then carrying framed datagrams like a serial cable.
#pragma once

#include "host/net_link.h"

enum : u32 { MODEM_DIAL_SIZE = 64 };

// 1 when the device answers "AT" with "OK" in time.
int ProbeModem(const char* path);

// The number as the modem dials it, separators (space - ( ) .) left out.
// 0 for an empty number, one too long, or one with anything but dial
// characters (digits * # , ! @ W P T), so that no other command rides along.
int MakeDialString(const char* number, char* dial);

// What a line from the modem means for a call: HNET_OK connected,
// HNETERR_CONNECTING nothing yet, else why the call failed.
u32 ModemCallOutcome(const char* line, int answering);

// A link that dials the dial string, or with none answers calls: "ATS0=1"
// must be answered "OK" in time, else null. Datagrams travel once the
// modem says "CONNECT"; the link's status tells how the call goes.
NetLinkType* OpenModemLink(const char* path, const char* dial);
