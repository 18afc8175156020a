/*
 * Turns the numeric result of a network call into an English sentence fit for a log or a message.
 * The sentences sit in one constant table, which the lookup walks from the top until a row's code
 * equals the one asked for. A code without a row gets a general sentence, so a caller has a string
 * to print whatever it passes. No set-up call has to come first.
 */
#include "game/dx_play.h"

// The members must stay in this order, code then text, because the table's rows fill them by
// position.
struct DPlayErrorTextType {
    // Compared as a whole 32-bit pattern. A result held in a signed type still matches, since the
    // conversion to u32 keeps the bits: -1 becomes 0xFFFFFFFF.
    u32 result;
    // Points at a string literal, which lives as long as the program, so it is neither copied nor
    // freed.
    const char* text;
};

// Rows may stand in any order as long as no code appears twice; of two rows with one code the
// upper would win and the lower would never be reached. A new row needs no count changed
// elsewhere, because the lookup takes the length from the array itself. The sentences here end in
// a space, which the fallback text does not.
static const DPlayErrorTextType dplayErrorTexts[] = {
    { HNET_OK, "The request completed successfully. " },
    { HNETERR_NOAGGREGATION, "A non-NULL value was passed for the pUnkOuter parameter when creating the object. " },
    { HNETERR_NOTIMPL, "The function is not available in this implementation. " },
    { HNETERR_NOINTERFACE, "The interface is not supported. " },
    { HNETERR_FAIL, "An undefined error condition occurred. " },
    { HNETERR_OUTOFMEMORY, "There is insufficient memory to perform the requested operation. " },
    { HNETERR_CLASSNOTREG, "The class is not registered. " },
    { HNETERR_INVALIDARG, "One or more of the parameters passed to the method are invalid. " },
    { HNETERR_ALREADYINITIALIZED, "This object is already initialized. " },
    { HNETERR_ACCESSDENIED, "The session is full or an incorrect password was supplied. " },
    { HNETERR_ACTIVEPLAYERS,
        "The requested operation cannot be performed because there are existing active players. " },
    { HNETERR_BUFFERTOOSMALL, "The supplied buffer is not large enough to contain the requested data. " },
    { HNETERR_CANTADDPLAYER, "The player cannot be added to the session. " },
    { HNETERR_CANTCREATEGROUP, "A new group cannot be created. " },
    { HNETERR_CANTCREATEPLAYER, "A new player cannot be created. " },
    { HNETERR_CANTCREATESESSION, "A new session cannot be created. " },
    { HNETERR_CAPSNOTAVAILABLEYET, "The capabilities of the DirectPlay object have not been determined yet. " },
    { HNETERR_EXCEPTION, "An exception occurred when processing the request. " },
    { HNETERR_INVALIDFLAGS, "The flags passed to this method are invalid. " },
    { HNETERR_INVALIDOBJECT, "The DirectPlay object pointer is invalid. " },
    { HNETERR_INVALIDPLAYER, "The player ID is not recognized as a valid player ID for this game session. " },
    { HNETERR_INVALIDGROUP, "The group ID is not recognized as a valid group ID for this game session. " },
    { HNETERR_NOCAPS, "The communication link that DirectPlay is attempting to use is not capable of this function. " },
    { HNETERR_NOCONNECTION, "No communication link was established. " },
    { HNETERR_NOMESSAGES, "There are no messages in the receive queue. " },
    { HNETERR_NONAMESERVERFOUND,
        "No name server (host) could be found or created. A host must exist to create a player. " },
    { HNETERR_NOPLAYERS, "There are no active players in the session. " },
    { HNETERR_NOSESSIONS, "There are no existing sessions for this game. " },
    { HNETERR_SENDTOOBIG, "The message being sent is too large. " },
    { HNETERR_TIMEOUT, "The operation could not be completed in the specified time. " },
    { HNETERR_UNAVAILABLE, "The requested function is not available at this time. " },
    { HNETERR_BUSY, "A message cannot be sent because the transmission medium is busy. " },
    { HNETERR_USERCANCEL, "The user canceled the connection process during a call to the Open method. " },
    { HNETERR_PLAYERLOST, "A player has lost the connection to the session. " },
    { HNETERR_SESSIONLOST, "The connection to the session has been lost. " },
    { HNETERR_UNINITIALIZED, "The requested object has not been initialized. " },
    { HNETERR_NONEWPLAYERS, "The session is not accepting any new players. " },
    { HNETERR_INVALIDPASSWORD,
        "An invalid password was supplied when attempting to join a session that requires a password. " },
    { HNETERR_CONNECTING, "The method is in the process of connecting to the network. " },
    { HNETERR_BUFFERTOOLARGE, "The data buffer is too large to store. " },
    { HNETERR_CANTCREATEPROCESS, "Cannot start the application. " },
    { HNETERR_APPNOTSTARTED, "The application has not been started yet. " },
    { HNETERR_INVALIDINTERFACE, "The interface parameter is invalid. " },
    { HNETERR_UNKNOWNAPPLICATION, "An unknown application was specified. " },
    { HNETERR_NOTLOBBIED,
        "The application was not started by a lobby, or no connection settings are set for this lobby object. " },
    { HNETERR_AUTHENTICATIONFAILED, "The password or credentials supplied could not be authenticated. " },
    { HNETERR_CANTLOADSSPI,
        "No credentials were supplied and the Security Support Provider Interface (SSPI) that will prompt for "
        "credentials cannot be loaded. " },
    { HNETERR_ENCRYPTIONFAILED, "The requested information could not be digitally encrypted. " },
    { HNETERR_SIGNFAILED, "The requested information could not be digitally signed. " },
    { HNETERR_CANTLOADSECURITYPACKAGE, "The software security package cannot be loaded. " },
    { HNETERR_CANTLOADCAPI,
        "No credentials were supplied and the CryptoAPI package (CAPI) to use for cryptography services cannot be "
        "loaded. " },
    { HNETERR_NOTLOGGEDIN, "An action cannot be performed because a player or client application is not logged in. " },
    { HNETERR_LOGONDENIED,
        "The session could not be opened because credentials are required and either no credentials were supplied or "
        "the credentials were invalid. " },
};

// Does not return null, so the result can go straight to a %s. The string belongs to the program:
// callers must not free it, and may keep the pointer.
const char* GetDPlayErrorText(u32 result)
{
    // Costs at most one comparison per row. HNETERR_NOTIMPL, for example, fails against two rows
    // and is answered from the third.
    for (const DPlayErrorTextType& entry : dplayErrorTexts)
        if (entry.result == result)
            return entry.text;
    // Reached when the whole table has been passed without a match. The code itself is not in the
    // text, so a caller who needs it must print it as well.
    return "Unknown error - generic failure no doubt";
}
