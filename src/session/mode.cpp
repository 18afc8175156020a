/*
 * Holds the game mode and the requests made of it, measures the frame rate and passes quit
 * requests on to the game thread.
 */
#include "session/mode.h"

#include "session/gamemsg.h"

i8 gameMode = GAMEMODE_STARTUP;
i32 lastGameMode = -1;
const char* mapName;
i32 restartRequest;
i32 quitRequest;
QuitKind quitPosted;
i32 viewClearFrames;
i32 skipViewOnce = 1;
i32 optionsViewFrames;
std::atomic<i32> framecount;
u8 oddFrame;

u32 frameStartTime;
u32 lastMeterTime;
float frameRate;
float frameRateSum;
i32 frameRateSamples;
u32 drawTime;

enum : i32 { METER_FRAMES = 50, METER_SETTLE_FRAMES = 100, METER_SAMPLE_LIMIT = 100000 };

void ResetFrameRateMeter()
{
    frameStartTime = lastMeterTime = 0;
    frameRate = frameRateSum = 0.0f;
    frameRateSamples = 0;
    drawTime = 0;
}

void UpdateFrameRate()
{
    if (framecount % METER_FRAMES != 0)
        return;
    u32 elapsed = frameStartTime - lastMeterTime;
    // With times in milliseconds, 50 frames in 2000 give 50000 / 2000 = 25 frames per second.
    frameRate = (float)(50000.0 / elapsed);
    lastMeterTime = frameStartTime;
    // Readings before frame 100 set frameRate but stay out of the average.
    if (framecount < METER_SETTLE_FRAMES)
        return;
    frameRateSum += frameRate;
    frameRateSamples++;
    // Starts the average afresh from the latest reading, which bounds both sum and count.
    if (frameRateSamples >= METER_SAMPLE_LIMIT) {
        frameRateSum = frameRate;
        frameRateSamples = 1;
    }
}

void PostQuitOfKind(QuitKind kind)
{
    if (quitPosted == QUIT_NONE)
        quitPosted = kind;
    PostGameMessage(KRMSG_QUIT, 0);
}

void PostDebriefQuit()
{
    PostQuitOfKind(QUIT_FROM_DEBRIEF);
}
