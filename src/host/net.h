// Network sessions and players over UDP (IPv4), a serial cable or a modem.
//
// Shaped like the session service the game and its staging screens
// expect: service providers with compound addresses, sessions that are
// created, enumerated and joined, players with a receive event, unreliable
// sends to all players or one, system messages, and close. Results are
// the numeric codes of that service (HNET_OK, HNETERR_*).
//
// Every remote player is bound to the address it joined from: a data
// packet that claims a player from any other address is dropped.
//
// The serial and modem providers join two machines over a serial device
// (a cable between them, or a call of a Hayes-command modem); they are
// offered where such a device exists.
//
// With the loopback switched on (HostNetSetLoopback) the TCP/IP provider
// carries its datagrams through an in-process network instead of sockets,
// with switches for loss, duplication, reordering and delay; broadcasts
// there reach every in-process port of the given number.
#pragma once

#include "host/guid.h"
#include "platform/types.h"

enum : u32 {
    HNET_OK = 0,
    HNETERR_NOTIMPL = 0x80004001,
    HNETERR_NOINTERFACE = 0x80004002,
    HNETERR_FAIL = 0x80004005,
    HNETERR_NOAGGREGATION = 0x80040110,
    HNETERR_CLASSNOTREG = 0x80040154,
    HNETERR_OUTOFMEMORY = 0x8007000E,
    HNETERR_INVALIDARG = 0x80070057,
    HNETERR_ALREADYINITIALIZED = 0x88770005,
    HNETERR_ACCESSDENIED = 0x8877000A,
    HNETERR_ACTIVEPLAYERS = 0x88770014,
    HNETERR_BUFFERTOOSMALL = 0x8877001E,
    HNETERR_CANTADDPLAYER = 0x88770028,
    HNETERR_CANTCREATEGROUP = 0x88770032,
    HNETERR_CANTCREATEPLAYER = 0x8877003C,
    HNETERR_CANTCREATESESSION = 0x88770046,
    HNETERR_CAPSNOTAVAILABLEYET = 0x88770050,
    HNETERR_EXCEPTION = 0x8877005A,
    HNETERR_INVALIDFLAGS = 0x88770078,
    HNETERR_INVALIDOBJECT = 0x88770082,
    HNETERR_INVALIDPLAYER = 0x88770096,
    HNETERR_INVALIDGROUP = 0x8877009B,
    HNETERR_NOCAPS = 0x887700A0,
    HNETERR_NOCONNECTION = 0x887700AA,
    HNETERR_NOMESSAGES = 0x887700BE,
    HNETERR_NONAMESERVERFOUND = 0x887700C8,
    HNETERR_NOPLAYERS = 0x887700D2,
    HNETERR_NOSESSIONS = 0x887700DC,
    HNETERR_SENDTOOBIG = 0x887700E6,
    HNETERR_TIMEOUT = 0x887700F0,
    HNETERR_UNAVAILABLE = 0x887700FA,
    HNETERR_BUSY = 0x8877010E,
    HNETERR_USERCANCEL = 0x88770118,
    HNETERR_PLAYERLOST = 0x8877012C,
    HNETERR_SESSIONLOST = 0x88770136,
    HNETERR_UNINITIALIZED = 0x88770140,
    HNETERR_NONEWPLAYERS = 0x8877014A,
    HNETERR_INVALIDPASSWORD = 0x88770154,
    HNETERR_CONNECTING = 0x8877015E,
    HNETERR_BUFFERTOOLARGE = 0x887703E8,
    HNETERR_CANTCREATEPROCESS = 0x887703F2,
    HNETERR_APPNOTSTARTED = 0x887703FC,
    HNETERR_INVALIDINTERFACE = 0x88770406,
    HNETERR_UNKNOWNAPPLICATION = 0x8877041A,
    HNETERR_NOTLOBBIED = 0x8877042E,
    HNETERR_AUTHENTICATIONFAILED = 0x887707D0,
    HNETERR_CANTLOADSSPI = 0x887707DA,
    HNETERR_ENCRYPTIONFAILED = 0x887707E4,
    HNETERR_SIGNFAILED = 0x887707EE,
    HNETERR_CANTLOADSECURITYPACKAGE = 0x887707F8,
    HNETERR_CANTLOADCAPI = 0x8877080C,
    HNETERR_NOTLOGGEDIN = 0x88770816,
    HNETERR_LOGONDENIED = 0x88770820,
};

// Service providers and the address element types.
extern const HostGuidType hostNetTcpipProvider;
extern const HostGuidType hostNetIpxProvider;
extern const HostGuidType hostNetModemProvider;
extern const HostGuidType hostNetSerialProvider;
extern const HostGuidType hostNetAddressProvider; // data: the provider's 16-byte GUID
extern const HostGuidType hostNetAddressInet;     // data: "name" or "name:port", zero-ended; "" searches
extern const HostGuidType hostNetAddressModem;
extern const HostGuidType hostNetAddressPhone;
extern const HostGuidType hostNetAddressComPort;

// The port a session is hosted and searched on when the address names none.
enum : u16 { HNET_DEFAULT_PORT = 47624 };

enum : int {
    HNET_NAME_SIZE = 80,
    HNET_MAX_PLAYERS = 16,
    HNET_MAX_MESSAGE = 1024,
};

// Player ids: 0 stands for every player as a target and for the system as a sender.
enum : u32 { HNET_ALLPLAYERS = 0, HNET_SYSTEM = 0 };

// Session flags.
enum : u32 {
    HNET_SESSION_NEWPLAYERSDISABLED = 0x1,
    HNET_SESSION_MIGRATEHOST = 0x4,
    HNET_SESSION_JOINDISABLED = 0x20,
};

// Open, enumeration and receive flags.
enum : u32 {
    HNET_OPEN_JOIN = 0x1,
    HNET_OPEN_CREATE = 0x2,
    HNET_OPEN_RETURNSTATUS = 0x80,
    HNET_ENUM_AVAILABLE = 0x1,
    HNET_ENUM_ASYNC = 0x10,
    HNET_ENUM_STOPASYNC = 0x20,
    HNET_ENUM_RETURNSTATUS = 0x80,
    HNET_ENUM_TIMEDOUT = 0x1, // callback flag: the enumeration is over
    HNET_RECEIVE_ALL = 0x1,
    HNET_RECEIVE_TOPLAYER = 0x2,
    HNET_RECEIVE_FROMPLAYER = 0x4,
    HNET_RECEIVE_PEEK = 0x8,
    HNET_PLAYERTYPE_PLAYER = 0,
    HNET_PLAYERTYPE_GROUP = 1,
};

// System messages come from HNET_SYSTEM as 8 bytes, little-endian: the
// type, then the player concerned (0 for a lost session).
enum : u32 {
    HNET_SYS_CREATEPLAYER = 0x0003,
    HNET_SYS_DESTROYPLAYER = 0x0005,
    HNET_SYS_SESSIONLOST = 0x0031,
};
enum : u32 { HNET_SYSTEM_MESSAGE_SIZE = 8 };

struct HostNetSessionDescType {
    u32 flags;
    HostGuidType instance;
    HostGuidType application;
    u32 maxPlayers;
    u32 currentPlayers;
    char name[HNET_NAME_SIZE];
    u32 user[4];
};

struct HostNetAddressElementType {
    HostGuidType type;
    u32 size;
    const void* data;
};

// An auto-reset event: set by the network when a message arrives for the
// local player, waited on by the game.
struct HostNetEventType;
HostNetEventType* HostCreateNetEvent();
void HostCloseNetEvent(HostNetEventType* event);
void HostSetNetEvent(HostNetEventType* event);
// 1 when the event came (and it is reset), 0 after the time-out.
int HostWaitNetEvent(HostNetEventType* event, u32 timeoutMs);

// Callbacks return 1 to go on, 0 to stop.
typedef int (*HostNetConnectionCallbackType)(const HostGuidType* provider, const void* address, u32 size,
                                             const char* name, void* context);
typedef int (*HostNetSessionCallbackType)(const HostNetSessionDescType* session, u32* timeoutMs, u32 flags,
                                          void* context);
typedef int (*HostNetPlayerCallbackType)(u32 id, u32 playerType, const char* shortName, const char* longName, u32 flags,
                                         void* context);
typedef int (*HostNetAddressCallbackType)(const HostGuidType* type, u32 size, const void* data, void* context);

// The service providers this platform offers (TCP/IP; modem and serial
// where a serial device exists), each with its connection address.
u32 HostNetEnumConnections(HostNetConnectionCallbackType callback, void* context);

// Compound addresses: with no buffer, or one too small, *size gets the size
// needed and the result is HNETERR_BUFFERTOOSMALL.
u32 HostNetCreateCompoundAddress(const HostNetAddressElementType* elements, u32 count, void* buffer, u32* size);
u32 HostNetEnumAddress(const void* address, u32 size, HostNetAddressCallbackType callback, void* context);

// The session object.
struct HostNetType;
HostNetType* HostNetCreate();
// Closes any session and frees the object.
void HostNetRelease(HostNetType* net);

u32 HostNetInitializeConnection(HostNetType* net, const void* address, u32 size, u32 flags);
// Time-out 0 takes the provider's default. Each session found is passed to
// the callback, then the callback is called once more with no session and
// HNET_ENUM_TIMEDOUT. An asynchronous enumeration returns at once with what
// its background search has found so far, starting from what the search
// before it found; a session that has not answered for a few seconds drops
// out of it. Over a modem the search first dials: while the call is
// being made the answer is HNETERR_CONNECTING (at once with
// HNET_ENUM_RETURNSTATUS, else after the time-out), and a call the modem
// reports failed ("NO CARRIER", "BUSY", "NO DIALTONE") answers
// HNETERR_NOCONNECTION or HNETERR_BUSY; the next search dials again.
u32 HostNetEnumSessions(HostNetType* net, const HostNetSessionDescType* desc, u32 timeoutMs,
                        HostNetSessionCallbackType callback, void* context, u32 flags);
// HNET_OPEN_CREATE hosts desc (over a modem: once the modem has taken
// "ATS0=1", it answers calls by itself); HNET_OPEN_JOIN joins the enumerated session
// desc->instance. A join waits up to 5 s for the host's answer; with
// HNET_OPEN_RETURNSTATUS it answers HNETERR_CONNECTING at once while the
// answer is pending, and the outcome when called again once it came.
u32 HostNetOpen(HostNetType* net, const HostNetSessionDescType* desc, u32 flags);
u32 HostNetClose(HostNetType* net);
u32 HostNetGetSessionDesc(HostNetType* net, HostNetSessionDescType* desc);
// The host only: changes flags, name, maximum and user values.
u32 HostNetSetSessionDesc(HostNetType* net, const HostNetSessionDescType* desc, u32 flags);

// One local player per object; null names are empty. The event (may be
// null) is set for every message that arrives for it.
u32 HostNetCreatePlayer(HostNetType* net, u32* id, const char* shortName, const char* longName, HostNetEventType* event,
                        u32 flags);
// The compound address a player is reached at: the TCP/IP provider and
// "a.b.c.d:port" (this machine's own player, when its socket is bound to
// every interface, as 127.0.0.1); over a serial line or a modem, the
// provider alone. Player 0 asks for the modems: on a modem connection one
// modem element per serial device that answers "AT" with "OK", on any
// other an empty list. With no buffer, or one too small, *size gets the
// size needed and the result is HNETERR_BUFFERTOOSMALL.
u32 HostNetGetPlayerAddress(HostNetType* net, u32 id, void* buffer, u32* size);
// In ascending order of id.
u32 HostNetEnumPlayers(HostNetType* net, HostNetPlayerCallbackType callback, void* context, u32 flags);

u32 HostNetSend(HostNetType* net, u32 from, u32 to, u32 flags, const void* data, u32 size);
// On HNETERR_BUFFERTOOSMALL *size gets the size needed and the message stays.
u32 HostNetReceive(HostNetType* net, u32* from, u32* to, u32 flags, void* data, u32* size);
u32 HostNetGetMessageCount(HostNetType* net, u32 player, u32* count);

// Hands one datagram to the object as if it had come from ip:port (host
// byte order); the fuzzer's way in.
void HostNetTakeDatagram(HostNetType* net, u32 ip, u16 port, const void* data, u32 size);

// Test switches of the in-process network. Percentages 0..100; delay in ms.
struct HostNetLoopbackType {
    u32 dropPercent;
    u32 duplicatePercent;
    u32 reorderPercent;
    u32 maxDelayMs;
    u32 seed;
};
// Null switches back to sockets. Objects made before keep their links.
void HostNetSetLoopback(const HostNetLoopbackType* switches);
// The serial devices the serial and modem providers use, in port order;
// null goes back to this machine's own (/dev/ttyS*, ttyUSB*, ttyACM*).
void HostNetSetSerialDevices(const char* const* paths, u32 count);
// How long a peer may stay silent before it counts as gone (default 5000 ms).
void HostNetSetSilenceLimit(u32 milliseconds);
