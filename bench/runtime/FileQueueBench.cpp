// The main queue of start-up on the game's content: the clip pack, then
// que.xml with its data and layout files, polled until it completes. The
// whole load, and the longest single poll (what one frame may spend on it).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "runtime/io/FileQueue.hpp"

namespace {

void BM_MainQueueLoad(benchmark::State& state) {
    double polls = 0, longestMs = 0;
    for (auto _ : state) {
        rt::io::FileQueue q({.name = "mainQueue", .folder = KORVELO_CONTENT_DIR});
        q.appendClipPack("library.xml");
        q.appendQueueFile("que.xml", "Que");
        q.start();
        polls = 0;
        for (bool more = true; more; ++polls) {
            const auto t0 = std::chrono::steady_clock::now();
            more = q.poll();
            const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - t0;
            longestMs = std::max(longestMs, spent.count());
        }
        benchmark::DoNotOptimize(q.documents("layoutsLoader"));
    }
    state.counters["polls"] = polls;
    state.counters["longestPollMs"] = longestMs;
}
BENCHMARK(BM_MainQueueLoad)->Unit(benchmark::kMillisecond);

}  // namespace
