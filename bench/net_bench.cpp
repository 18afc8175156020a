// The lockstep frame exchange of four machine processes on 127.0.0.1: the
// work time of a frame (mostly the gather, beyond the wait for the 50 ms
// tick), median and worst over every frame of every machine.
#include "support/children.h"
#include "support/ports.h"
#include "support/tmpfolders.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Starts four driver processes that share one loopback port, the first as host, and gives each its
// own folder. Once all have ended or been stopped, it gathers the frame times from their folders
// and reports the median and the worst as counters.
static void BM_FourMachineFrameExchange(benchmark::State& state)
{
    const int machines = 4, frames = 200;
    OwnedFolderType scratch = MakeOwnedFolder("kestrune-test");
    if (scratch.path.empty()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string& folder = scratch.path;
    std::vector<int> times;
    for (auto _ : state) {
        unsigned short port = FreeLoopbackPort();
        std::vector<ChildProcess> children;
        for (int i = 0; i < machines; i++) {
            std::string root = folder + "/m" + std::to_string(i);
            mkdir(root.c_str(), 0755);
            children.push_back(
                StartChild({KESTRUNE_NETDRIVER, "machine", "--root", root, "--port", std::to_string(port), "--players",
                            std::to_string(machines), "--frames", std::to_string(frames), "--host", i == 0 ? "1" : "0"},
                           root + "/output.txt"));
        }
        // The limit of 60000 applies to each wait in turn, not to the group. A child that overruns
        // it is stopped, so none is left running when the files are read.
        for (ChildProcess& child : children)
            if (!WaitChild(&child, 60000))
                StopChild(&child);
        for (int i = 0; i < machines; i++) {
            std::ifstream file(folder + "/m" + std::to_string(i) + "/frametimes.txt");
            // Reading ends at the first thing that is not a number, and a missing file simply adds
            // no times.
            for (int time; file >> time;)
                times.push_back(time);
        }
    }
    RemoveOwnedFolder(&scratch);
    if (times.empty()) {
        state.SkipWithError("no frame was played");
        return;
    }
    std::sort(times.begin(), times.end());
    // With an even count this is the upper of the two middle values: index 400 of 800.
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["worst_ms"] = times.back();
    state.counters["frames"] = (double)times.size();
}
BENCHMARK(BM_FourMachineFrameExchange)->Iterations(1)->Unit(benchmark::kMillisecond);
