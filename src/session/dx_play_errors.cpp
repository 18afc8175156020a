/*
 * Turns a network result code into a sentence a player can read. ReportDPlayError passes a failed
 * call's result in and puts the text between quotes after the call's name, for both the log and
 * the message box. There is no state to set up: one constant table holds the pairs, and each
 * lookup searches it from the top.
 */
#include "session/dx_play.h"

// One row of the table. The text points at a string literal, which lasts as long as the program,
// so a row owns nothing and nothing is freed.
struct DPlayErrorTextType {
    u32 result;
    const char* text;
};

// Rows may stand in any order as long as no code appears twice; if one did, the first row would
// win. Each text ends with a full stop and a space, and the space shows in the report, as in "Open
// failed with 'There is no connection. '". A new code needs only a row here, because the search
// takes its length from the array.
static const DPlayErrorTextType dplayErrorTexts[] = {
    {HNET_OK, "The request completed successfully. "},
    {HNETERR_NOAGGREGATION, "The object cannot be made part of another object. "},
    {HNETERR_NOTIMPL, "The function is not implemented. "},
    {HNETERR_NOINTERFACE, "The object does not offer that interface. "},
    {HNETERR_FAIL, "The operation failed for an unknown reason. "},
    {HNETERR_OUTOFMEMORY, "There is not enough memory for the operation. "},
    {HNETERR_CLASSNOTREG, "The object's class is not registered. "},
    {HNETERR_INVALIDARG, "One or more arguments are not valid. "},
    {HNETERR_ALREADYINITIALIZED, "The object has already been initialised. "},
    {HNETERR_ACCESSDENIED, "The session is full or an incorrect password was supplied. "},
    {HNETERR_ACTIVEPLAYERS, "The operation cannot be done while players are active. "},
    {HNETERR_BUFFERTOOSMALL, "The buffer is too small for the data. "},
    {HNETERR_CANTADDPLAYER, "The player cannot be added to the session. "},
    {HNETERR_CANTCREATEGROUP, "The group cannot be created. "},
    {HNETERR_CANTCREATEPLAYER, "The player cannot be created. "},
    {HNETERR_CANTCREATESESSION, "The session cannot be created. "},
    {HNETERR_CAPSNOTAVAILABLEYET, "The capabilities are not known yet. "},
    {HNETERR_EXCEPTION, "An exception occurred during the operation. "},
    {HNETERR_INVALIDFLAGS, "The flags are not valid. "},
    {HNETERR_INVALIDOBJECT, "The network object is not valid. "},
    {HNETERR_INVALIDPLAYER, "No player of the session has that identifier. "},
    {HNETERR_INVALIDGROUP, "No group of the session has that identifier. "},
    {HNETERR_NOCAPS, "The connection cannot do that. "},
    {HNETERR_NOCONNECTION, "There is no connection. "},
    {HNETERR_NOMESSAGES, "There are no messages in the receive queue. "},
    {HNETERR_NONAMESERVERFOUND, "No session host could be found or made, and players need one. "},
    {HNETERR_NOPLAYERS, "The session has no active players. "},
    {HNETERR_NOSESSIONS, "No sessions of this game exist. "},
    {HNETERR_SENDTOOBIG, "The message is too large to send. "},
    {HNETERR_TIMEOUT, "The operation did not finish in time. "},
    {HNETERR_UNAVAILABLE, "The function is not available now. "},
    {HNETERR_BUSY, "The connection is busy, so the message cannot be sent. "},
    {HNETERR_USERCANCEL, "The player cancelled the connection. "},
    {HNETERR_PLAYERLOST, "A player's connection to the session was lost. "},
    {HNETERR_SESSIONLOST, "The connection to the session was lost. "},
    {HNETERR_UNINITIALIZED, "The object has not been initialised. "},
    {HNETERR_NONEWPLAYERS, "The session takes no new players. "},
    {HNETERR_INVALIDPASSWORD, "The session's password is wrong. "},
    {HNETERR_CONNECTING, "The connection is still being made. "},
    {HNETERR_BUFFERTOOLARGE, "The data is too large to keep. "},
    {HNETERR_CANTCREATEPROCESS, "The application cannot be started. "},
    {HNETERR_APPNOTSTARTED, "The application has not started yet. "},
    {HNETERR_INVALIDINTERFACE, "The interface given is not valid. "},
    {HNETERR_UNKNOWNAPPLICATION, "The application is not known. "},
    {HNETERR_NOTLOBBIED, "The application was not started by a lobby, or the lobby has no connection settings. "},
    {HNETERR_AUTHENTICATIONFAILED, "The password or credentials could not be checked. "},
    {HNETERR_CANTLOADSSPI, "No credentials were given and the package that asks for them cannot be loaded. "},
    {HNETERR_ENCRYPTIONFAILED, "The data could not be encrypted. "},
    {HNETERR_SIGNFAILED, "The data could not be signed. "},
    {HNETERR_CANTLOADSECURITYPACKAGE, "The security package cannot be loaded. "},
    {HNETERR_CANTLOADCAPI, "No credentials were given and the cryptography package cannot be loaded. "},
    {HNETERR_NOTLOGGEDIN, "The player or application is not logged in. "},
    {HNETERR_LOGONDENIED, "The session needs valid credentials, and none were given or they were wrong. "},
};

// The result is never null, so it can go straight into a %s. It stays valid for the whole run and
// must not be freed.
const char* GetDPlayErrorText(u32 result)
{
    // Compares row by row: HNETERR_TIMEOUT passes the rows above its own and returns "The
    // operation did not finish in time. ".
    for (const DPlayErrorTextType& entry : dplayErrorTexts)
        if (entry.result == result)
            return entry.text;
    // Reached when no row matches. The text does not contain the code, so a caller that wants the
    // number in its report has to print it itself.
    return "Unknown error - generic failure no doubt";
}
