/*
 * Defines the speech request state, which starts with nothing asked for.
 */
#include "session/speech.h"

i32 speechPending[SPEECH_CHANNELS] = {-1, -1, -1};
std::atomic<i32> lastAlertX{-1}, lastAlertY{-1};
i32 speechRequests[SPEECH_CHANNELS] = {-1, -1, -1};
