#include "platform/debug.h"

#include "session/globals.h"
#include "host/debugout.h"
#include "host/files.h"
#include "host/systext.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "render/raster/pelvane.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <cstdint>
#include <string>

static std::mutex debugLogMutex;
static char debugBuffer[DEBUG_BUFFER_SIZE];
static const char debugLogPath[] = "c:\\debug.log";

static i32 (*stampFrame)();

static HostFontType* loadingFont;
i32 loadingTextX, loadingTextY, loadingTextTop;

enum : int { BANNER_WIDTH = 60, LOADING_LINE_SIZE = 512 };

static i32 FrameStamp()
{
    return stampFrame ? stampFrame() : 0;
}

static void SendDebuggerCopy(const char* separator)
{
    char line[DEBUG_BUFFER_SIZE + 16];
    std::snprintf(line, sizeof(line), "[%05d]%s%s", FrameStamp(), separator, debugBuffer);
    HostDebugOutput("KRS", line);
}

static void AppendToLogFile()
{
    std::FILE* file = HostFileOpen(debugLogPath, "a");
    if (!file)
        return;
    std::fprintf(file, "[%05d]: %s", FrameStamp(), debugBuffer);
    std::fclose(file);
}

void DebugPrintf(const char* format, ...)
{
    if (!debugLog)
        return;
    std::lock_guard<std::mutex> lock(debugLogMutex);
    va_list args;
    va_start(args, format);
    std::vsnprintf(debugBuffer, sizeof(debugBuffer), format, args);
    va_end(args);
    HostReplaceControlBytes(debugBuffer, 1);
    if (!noCrt || FrameStamp() <= 100)
        SendDebuggerCopy(" ");
    AppendToLogFile();
}

void StartupPrintf(const char* format, ...)
{
    std::lock_guard<std::mutex> lock(debugLogMutex);
    va_list args;
    va_start(args, format);
    std::vsnprintf(debugBuffer, sizeof(debugBuffer), format, args);
    va_end(args);
    HostDebugOutput("KRS", debugBuffer);
}

const char* PrintableText(const char* text, char* buffer, std::size_t size)
{
    CopyString(buffer, text, size);
    HostReplaceControlBytes(buffer, 0);
    return buffer;
}

static void LogHostLine(const char* text)
{
    DebugPrintf("%s", text);
}

// "Generated at <time> on <date>", centred in the banner's 60 columns.
static std::string GeneratedLine()
{
    std::time_t now = std::time(nullptr);
    std::tm utc;
    gmtime_r(&now, &utc);
    char date[64], time[32];
    std::strftime(date, sizeof(date), "%A, %d %B %Y", &utc);
    std::strftime(time, sizeof(time), "%H:%M:%S %p", &utc);
    int column = (BANNER_WIDTH - (int)(std::strlen(date) + std::strlen(time) + 17)) / 2;
    return std::string(column > 0 ? (std::size_t)column : 0, ' ') + "Generated at " + time + " on " + date;
}

static void WriteBanner()
{
    std::string rule(BANNER_WIDTH, '=');
    DebugPrintf("%s\n", rule.c_str());
    DebugPrintf("                   Kestrune for Linux\n");
    DebugPrintf("\n");
    DebugPrintf("                      Debug output log\n");
    DebugPrintf("%s\n", GeneratedLine().c_str());
    DebugPrintf("%s\n\n", rule.c_str());
}

void InitDebug(i32 (*frameNumber)())
{
    stampFrame = frameNumber;
    std::FILE* file = HostFileOpen(debugLogPath, "w");
    if (file)
        std::fclose(file);
    else
        DebugPrintf("InitDebug: Could not create debug file '%s'\n", debugLogPath);
    HostSetLogSink(LogHostLine);
    WriteBanner();
}

void ShutdownDebug()
{
    DebugPrintf("Debug output/heap closing...\n");
    HostSetLogSink(nullptr);
}

void ResetLoadingText()
{
    loadingTextX = 10;
    loadingTextY = loadingTextTop;
}

// The front buffer's context with the loading font, drawing on black without a background.
static HostDCType* OpenLoadingContext()
{
    HostDCType* dc = HostGetDC(frontBuffer);
    if (!dc)
        return nullptr;
    HostSelectFont(dc, loadingFont);
    HostSetBkMode(dc, HBK_TRANSPARENT);
    HostSetBkColour(dc, HOST_RGB(0, 0, 0));
    return dc;
}

static void DrawLoadingTitle(const char* title)
{
    vbkFillSurface(frontBuffer, 0, -1, 0, 0, 0);
    HostDCType* dc = OpenLoadingContext();
    if (!dc)
        return;
    HostSetTextColour(dc, HOST_RGB(255, 255, 255));
    i32 width = 0, height = 0;
    HostGetTextExtent(dc, title, &width, &height);
    HostTextOut(dc, 320 - width / 2, 0, title);
    loadingTextTop = height + 3;
    HostReleaseDC(dc);
}

void ShowLoadingTitle(const char* format, ...)
{
    char title[LOADING_LINE_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(title, sizeof(title), format, args);
    va_end(args);
    FreeLoadingFont();
    loadingFont = HostCreateFont(16, 400, HFONT_VARIABLE_PITCH, "Arial");
    DrawLoadingTitle(title);
    FreeLoadingFont();
    loadingFont = HostCreateFont(16, 400, HFONT_FIXED_PITCH, "Courier New");
    ResetLoadingText();
}

// Draws the line six times, from dark to bright green, one display frame apart.
static void FadeInLine(HostDCType* dc, const char* line)
{
    for (int i = 0; i < 6; i++) {
        HostSetTextColour(dc, HOST_RGB(21 + 10 * i, 42 + 42 * i, 21 + 10 * i));
        HostTextOut(dc, loadingTextX, loadingTextY, line);
        HostWaitForVerticalBlank();
    }
}

void LoadingPrintf(const char* format, ...)
{
    char line[LOADING_LINE_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    DebugPrintf("%s\n", line);
    HostDCType* dc = OpenLoadingContext();
    if (!dc)
        return;
    i32 width = 0, height = 0;
    HostGetTextExtent(dc, line, &width, &height);
    FadeInLine(dc, line);
    loadingTextY += height - 3;
    if (loadingTextY > (height - 3) * 30) {
        loadingTextY = 0;
        loadingTextX += 300;
    }
    HostReleaseDC(dc);
}

void FreeLoadingFont()
{
    HostDeleteFont(loadingFont);
    loadingFont = nullptr;
}

// A stop only where a debugger can take it: without one SIGTRAP would end
// the run.
static void RaiseFaceListBreak()
{
    if (HostDebuggerAttached())
        std::raise(SIGTRAP);
}

void (*faceListBreak)() = RaiseFaceListBreak;

static int IsFaceRecord(const RasterFaceType* face)
{
    std::uintptr_t base = (std::uintptr_t)getFaceQueueBase();
    std::uintptr_t at = (std::uintptr_t)face;
    if (!base || at < base || (at - base) % sizeof(RasterFaceType))
        return 0;
    return (at - base) / sizeof(RasterFaceType) < (std::uintptr_t)getFaceQueueSize();
}

void CheckFaceList()
{
    RasterFaceType* first = getFirstFace();
    if (!first)
        return;
    // A damaged list may never come back to the first face.
    i32 stepsLeft = getFaceQueueSize();
    for (RasterFaceType* face = first->next; face != first && stepsLeft > 0; stepsLeft--) {
        int nextIsRecord = IsFaceRecord(face->next);
        if (!nextIsRecord || !IsFaceRecord(face->prev)) {
            DebugPrintf("Face list integrity breakpoint\n");
            faceListBreak();
        }
        if (!nextIsRecord)
            return;
        face = face->next;
    }
}
