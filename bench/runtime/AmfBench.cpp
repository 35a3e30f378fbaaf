// The AMF codec on the game's two largest messages: a level record going out
// (23 arguments with a level log of a full shift) and a level-list reply
// coming in. Targets: well under a millisecond each, so a remoting call never
// shows up in a frame.

#include <benchmark/benchmark.h>

#include "runtime/net/Amf.hpp"

using rt::Value;

namespace {

// Times the packing and unpacking of remoting packets in memory, with no connection involved.
// Three builders make fixed messages out of Value trees; the encoder is timed on the outgoing
// record, the decoder on that record's bytes and on the reply's. Building, and for the decoders
// encoding too, happens before the timed loop, so a loop holds only codec work and the release of
// its results.
Value levelLog(int entries) {
    auto list = std::make_shared<rt::List>();
    for (int i = 0; i < entries; ++i) {
        // Entry 4 has time 2000 and satisfaction 1.0; later entries go above 1, so these are
        // filler numbers rather than real ratios. The caption has two letters outside ASCII, so
        // its 19 characters take 21 bytes in UTF-8.
        list->items.push_back(Value::object({{"interactionId", i},
                                             {"time", i * 500},
                                             {"satisfaction", 0.25 * i},
                                             {"answers", Value::list({1, 2, 3})},
                                             {"caption", "Müşteri beden sordu"}}));
    }
    return Value(list);
}

// The arguments form a plain list without names, so their order is part of the message. The five
// logs hold 40 + 600 + 3 + 1 + 2 = 646 entries and make up nearly all of the size. In the longest
// one the last time is 599 * 500 = 299500, just inside the 300000 between the two long time
// strings.
rt::amf::Packet levelRecord() {
    rt::amf::Packet p;
    // A 5-minute shift: 600 heartbeats, 40 interactions.
    p.messages.push_back({"Tvk/LevelRecord", "/7",
                          Value::list({1,
                                       "1.1.0",
                                       3,
                                       "-180",
                                       "{manufacturer:'x',os:'Linux',version:'1'}",
                                       "1700000000000",
                                       "1700000300000",
                                       "5",
                                       80,
                                       15234.5,
                                       120,
                                       0.91,
                                       400,
                                       4,
                                       0.77,
                                       900,
                                       3,
                                       levelLog(40),
                                       levelLog(600),
                                       levelLog(3),
                                       levelLog(1),
                                       levelLog(2),
                                       true})});
    return p;
}

rt::ByteArray levelListReply() {
    auto levels = std::make_shared<rt::List>();
    // Levels 0 to 2 are open and 3 to 6 locked, with scores from 10000 to 10006.
    for (int i = 0; i < 7; ++i)
        levels->items.push_back(Value::object({{"locked", i > 2},
                                               {"score", 10000 + i},
                                               {"satisfactionStar", 3},
                                               {"cleanlinessStar", 2},
                                               {"satisfaction", 0.8},
                                               {"cleanliness", 0.7}}));
    rt::amf::Packet p;
    // By the AMF remoting convention a reply is addressed to the response id of its call, here /3,
    // followed by /onResult.
    p.messages.push_back({"/3/onResult", "null", Value(levels)});
    return rt::amf::encodePacket(p);
}

void BM_EncodeLevelRecord(benchmark::State& state) {
    auto p = levelRecord();
    // Declared outside the loop so that the size of the last packet can still be reported after
    // it; the input never changes.
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto out = rt::amf::encodePacket(p);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeLevelRecord);

void BM_DecodeLevelRecord(benchmark::State& state) {
    auto bytes = rt::amf::encodePacket(levelRecord());
    for (auto _ : state) benchmark::DoNotOptimize(rt::amf::decodePacket(bytes));
    // The rate is counted in encoded bytes, not in the size of the decoded values, so it can be
    // compared with BM_DecodeLevelList although the messages differ in length.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeLevelRecord);

void BM_DecodeLevelList(benchmark::State& state) {
    auto bytes = levelListReply();
    for (auto _ : state) benchmark::DoNotOptimize(rt::amf::decodePacket(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeLevelList);

}  // namespace
