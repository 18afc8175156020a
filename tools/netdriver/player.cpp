/*
 * Runs the program's WinMain on the calling thread while a second thread plays a script against
 * it. Steps act by posting window messages or granting game frames, and most learn of progress by
 * reading debug.log again and searching past a cursor. The two threads share one PlayerRunType:
 * the script thread moves the cursors and sets failed, and the main thread sets ended when WinMain
 * returns, which releases a waiting step. The result is read only after the script thread is
 * joined.
 */
#include "player.h"

#include "frames.h"

#include "game/startup.h"
#include "host/messages.h"
#include "platform/appwindow.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

enum : int { REPEAT_MS = 500, POLL_MS = 50 };

// RunPlayer fills this by position, so a field added or moved here has to be changed there too.
struct PlayerRunType {
    std::string root;
    std::vector<std::string> steps;
    int limitSeconds;
    std::string stopFile; // once it exists, no step waits any longer
    HostWindowType* window;
    std::size_t logCursor; // where the last step found its text
    // Despite the name this is a position in the log, not a count: the end of the last screen line
    // printed.
    std::size_t screensShown;
    int failed;
    std::atomic<int> ended; // the program has ended
};

// Reads the whole log again on each call, in binary so that positions kept between calls stay
// exact. A log that does not exist yet reads as empty text.
static std::string ReadLog(const PlayerRunType* run)
{
    std::ifstream file(run->root + "/debug.log", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Prints the screens the log shows that have not been printed yet.
static void ShowScreens(PlayerRunType* run, const std::string& log)
{
    static const std::string marker = "Staging screen ";
    std::size_t at = run->screensShown;
    while ((at = log.find(marker, at)) != std::string::npos) {
        std::size_t end = log.find('\n', at);
        // The line is still being written. The position stays, so the next call finds the marker
        // again and prints the line whole.
        if (end == std::string::npos)
            break;
        std::printf("player: %s\n", log.substr(at, end - at).c_str());
        std::fflush(stdout);
        at = run->screensShown = end;
    }
}

// 1 when the text is in the log past the cursor; the cursor moves past it.
static int LogShows(PlayerRunType* run, const std::string& text)
{
    std::string log = ReadLog(run);
    ShowScreens(run, log);
    // Starting at the cursor means that two steps waiting for the same text need it logged twice.
    std::size_t at = log.find(text, run->logCursor);
    if (at == std::string::npos)
        return 0;
    run->logCursor = at + text.size();
    return 1;
}

// 1 when the text is anywhere in the log; the cursor stays.
static int LogHasShown(PlayerRunType* run, const std::string& text)
{
    std::string log = ReadLog(run);
    ShowScreens(run, log);
    return log.find(text) != std::string::npos;
}

static int Stopped(const PlayerRunType* run)
{
    return !run->stopFile.empty() && std::filesystem::exists(run->stopFile);
}

static void Post(const PlayerRunType* run, u32 message, u32 wParam, i32 lParam)
{
    HostPostMessage(run->window, message, wParam, lParam);
}

static void DoAction(const PlayerRunType* run, const std::string& action)
{
    std::istringstream words(action);
    std::string verb;
    words >> verb;
    if (verb == "click") {
        i32 x = 0, y = 0;
        words >> x >> y;
        // Both coordinates share one number, x in the low 16 bits and y in the high ones: "click
        // 320 240" gives 240 << 16 | 320.
        Post(run, HMSG_MOUSEMOVE, 0, y << 16 | x);
        Post(run, HMSG_LBUTTONDOWN, HMK_LBUTTON, y << 16 | x);
        Post(run, HMSG_LBUTTONUP, 0, y << 16 | x);
    } else if (verb == "type") {
        std::string text;
        // Takes the rest of the action, inner spaces included. A ";" cannot be typed, since the
        // actions were already split at it.
        std::getline(words >> std::ws, text);
        // The cast keeps a byte above 127 from turning into a huge number through its sign.
        for (char c : text)
            Post(run, HMSG_CHAR, (u8)c, 0);
    } else if (verb == "key") {
        u32 code = 0;
        words >> code;
        Post(run, HMSG_KEYDOWN, code, 0);
        // Enter types a carriage return, as the window does.
        if (code == VKEY_RETURN)
            Post(run, HMSG_CHAR, '\r', 0);
        Post(run, HMSG_KEYUP, code, 0);
    } else if (verb == "focus") {
        u32 active = 0;
        words >> active;
        Post(run, HMSG_ACTIVATEAPP, active, 0);
    }
}

// Empty pieces are kept; they do no harm, since DoAction posts nothing for a verb it does not
// know.
static std::vector<std::string> SplitActions(const std::string& actions)
{
    std::vector<std::string> parts;
    std::stringstream list(actions);
    std::string part;
    while (std::getline(list, part, ';'))
        parts.push_back(part);
    return parts;
}

static std::string Trimmed(const std::string& text)
{
    // The carriage return is in the set so that scripts with CR LF line ends work. Text made only
    // of blanks gives an empty result.
    std::size_t first = text.find_first_not_of(" \t\r");
    std::size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// Runs until done answers 1, calling the repeat every half second; 0 after the
// step's limit, or when the stop file has come and the step did not wait for it.
template <typename Done, typename Repeat>
static int Until(const PlayerRunType* run, Done done, Repeat repeat)
{
    auto start = std::chrono::steady_clock::now();
    // Set back by a full period so that the first repeat comes at once and not after half a
    // second.
    auto lastRepeat = start - std::chrono::milliseconds(REPEAT_MS);
    // Tested before the first repeat, so a "do" step whose text is already past the cursor sends
    // none of its actions.
    while (!done()) {
        auto now = std::chrono::steady_clock::now();
        if (now - start > std::chrono::seconds(run->limitSeconds) || run->ended)
            return 0;
        // The stop file may be what the step waits for.
        if (Stopped(run))
            return done();
        if (now - lastRepeat >= std::chrono::milliseconds(REPEAT_MS)) {
            repeat();
            lastRepeat = now;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
    }
    return 1;
}

static int RunStep(PlayerRunType* run, const std::string& step)
{
    // Steps are told apart by their prefix with its blank. ReadScript trims the lines, so a bare
    // "wait" matches nothing and fails.
    if (step.rfind("do ", 0) == 0) {
        std::size_t until = step.find(" until ");
        if (until == std::string::npos)
            return 0;
        // Skips the 3 characters of "do " here and the 7 of " until " below. In "do key 13 until
        // Ready" the separator is at 9, so the actions are "key 13" and the text starts at 16.
        std::vector<std::string> actions = SplitActions(step.substr(3, until - 3));
        std::string text = Trimmed(step.substr(until + 7));
        return Until(
            run, [run, &text] { return LogShows(run, text); },
            [run, &actions] {
                for (const std::string& action : actions)
                    DoAction(run, Trimmed(action));
            });
    }
    if (step.rfind("send ", 0) == 0) {
        for (const std::string& action : SplitActions(step.substr(5)))
            DoAction(run, Trimmed(action));
        return 1;
    }
    if (step.rfind("wait ", 0) == 0) {
        std::string text = Trimmed(step.substr(5));
        return Until(
            run, [run, &text] { return LogShows(run, text); }, [] {});
    }
    if (step.rfind("seen ", 0) == 0) {
        std::string text = Trimmed(step.substr(5));
        return Until(
            run, [run, &text] { return LogHasShown(run, text); }, [] {});
    }
    if (step.rfind("waitfile ", 0) == 0) {
        std::string path = Trimmed(step.substr(9));
        return Until(
            run, [&path] { return std::filesystem::exists(path); }, [] {});
    }
    if (step.rfind("frames ", 0) == 0) {
        std::istringstream words(step.substr(7));
        i32 count = 0;
        std::string file;
        // The file name ends at the first blank, so a path with spaces cannot be used here.
        words >> count >> file;
        return count > 0 && !file.empty() && StepGameFrames(count, file, run->limitSeconds, &run->ended);
    }
    if (step == "surrender") {
        PostSurrender();
        return 1;
    }
    if (step == "run") {
        ReleaseGameFrames();
        return 1;
    }
    if (step == "close") {
        Post(run, HMSG_CLOSE, 0, 0);
        return 1;
    }
    // An unknown step counts as failed, which ends the script.
    return 0;
}

// Waits until the program has started, and takes its window once the
// message queue has been handed from the program's thread to this one.
static int TakeWindow(PlayerRunType* run)
{
    if (!Until(
            run, [run] { return LogShows(run, "Startup complete"); }, [] {}))
        return 0;
    // Back to the start, so the first steps can still find lines logged before the startup
    // message.
    run->logCursor = 0;
    HostPostMessage(nullptr, HMSG_MOUSEMOVE, 0, 240 << 16 | 320);
    std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
    HostPostMessage(nullptr, HMSG_MOUSEMOVE, 0, 240 << 16 | 320);
    run->window = mainWindow;
    return run->window != nullptr;
}

static int SteppedScript(const PlayerRunType* run)
{
    for (const std::string& step : run->steps)
        if (step.rfind("frames ", 0) == 0)
            return 1;
    return 0;
}

static void PlayScript(PlayerRunType* run)
{
    // The whole script is searched beforehand because the hold has to be in place before the game
    // runs its first frame.
    if (SteppedScript(run))
        HoldGameFrames();
    if (!TakeWindow(run)) {
        std::printf("player: the program did not start\n");
        run->failed = 1;
        return;
    }
    for (std::size_t i = 0; i < run->steps.size(); i++) {
        if (RunStep(run, run->steps[i]))
            continue;
        // The number counts steps, not lines of the script: blank and comment lines were left out
        // when it was read.
        std::printf("player: step %zu failed: %s\n", i + 1, run->steps[i].c_str());
        run->failed = 1;
        // Released before closing, so that the game thread is not left waiting for a grant that no
        // further step will give.
        ReleaseGameFrames();
        Post(run, HMSG_CLOSE, 0, 0);
        break;
    }
    std::fflush(stdout);
}

static int ReadScript(const char* path, std::vector<std::string>* steps)
{
    std::ifstream file(path);
    if (!file)
        return 0;
    std::string line;
    while (std::getline(file, line)) {
        line = Trimmed(line);
        // Only a "#" at the start makes a comment; later in a line it belongs to the step.
        if (!line.empty() && line[0] != '#')
            steps->push_back(line);
    }
    return 1;
}

int RunPlayer(const DriverOptionsType* options)
{
    PlayerRunType run = {OptionText(options, "root", "."),
                         {},
                         (int)OptionNumber(options, "limit", 60),
                         OptionText(options, "stop", ""),
                         nullptr,
                         0,
                         0,
                         0,
                         {0}};
    const char* script = OptionText(options, "script", "");
    if (!ReadScript(script, &run.steps)) {
        std::fprintf(stderr, "player: cannot read the script '%s'\n", script);
        return 2;
    }
    // The last argument 0 keeps a driver that the environment already names.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // A log left from an earlier run could already hold the startup message, and the script would
    // begin too soon. It has to go before the script thread starts reading.
    std::remove((run.root + "/debug.log").c_str());
    // Started first because WinMain does not return until the program ends.
    std::thread timeline(PlayScript, &run);
    std::string commandLine = "whereami " + run.root + " debug";
    int status = WinMain(nullptr, nullptr, commandLine.c_str(), 1);
    // Releases a step that is still waiting, so the join does not have to last until that step's
    // limit.
    run.ended = 1;
    timeline.join();
    std::printf("player: the program ended with %d\n", status);
    // Both have to be good: a clean exit after a failed step still returns 1.
    return status == 0 && !run.failed ? 0 : 1;
}
