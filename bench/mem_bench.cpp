// The pool's first-fit allocation under a churn of mixed sizes.
#include "platform/mem.h"

#include <benchmark/benchmark.h>
#include <vector>

// Keeps a set number of slots filled from the pool, each pass freeing one pseudo-random slot and
// refilling it with 16 to 2063 bytes; the fixed seed gives every run the same sequence of slots
// and sizes.
static void BM_PoolChurn(benchmark::State& state)
{
    InitMem(MEM_SOFTWARE_POOL);
    const int live = (int)state.range(0);
    std::vector<void*> blocks((std::size_t)live, nullptr);
    u32 seed = 12345;
    for (auto _ : state) {
        seed = seed * 1103515245 + 12345;
        std::size_t slot = (seed >> 8) % (std::size_t)live;
        FreeMem(blocks[slot]);
        blocks[slot] = AllocMem(16 + (seed >> 20) % 2048, "bench", "mem_bench", __LINE__);
        benchmark::DoNotOptimize(blocks[slot]);
    }
    for (void* block : blocks)
        FreeMem(block);
    ShutdownMem();
}
BENCHMARK(BM_PoolChurn)->Arg(64)->Arg(1024)->Arg(4096);
