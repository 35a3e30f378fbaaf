#pragma once
// Sound tests run on the manual clock with the fake back end; every channel
// and registration is dropped between cases.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "media/sound/SoundController.hpp"
#include "runtime/Time.hpp"
#include "runtime/Trace.hpp"
#include "runtime/audio/FakeAudio.hpp"

namespace korvelo::testing {

struct SoundFixture : ::testing::Test {
    rt::ManualTime time;
    std::shared_ptr<rt::FakeAudio> fake = std::make_shared<rt::FakeAudio>();
    rt::ScopedAudio installed{fake};
    rt::TraceCapture traces;

    SoundFixture() { SoundController::reset(); }
    ~SoundFixture() override { SoundController::reset(); }

    /// The start offsets of the playbacks begun on a channel, in order.
    std::vector<double> startsOn(const std::string& channel) const {
        std::vector<double> out;
        for (const auto& s : fake->starts())
            if (s.channel == channel) out.push_back(s.startMs);
        return out;
    }
};

/// Counts the events of a pausable sound by type.
struct EventLog {
    std::map<std::string, int> counts;
    explicit EventLog(const std::shared_ptr<AdvencedSound>& sound) {
        for (const char* type : {AdvencedSound::PLAYING, AdvencedSound::PAUSED, AdvencedSound::STOPPED,
                                 AdvencedSound::COMPLETED})
            sound->addEventListener(type, [this, type](rt::Event&) { ++counts[type]; });
    }
    int operator[](const std::string& type) const {
        auto it = counts.find(type);
        return it == counts.end() ? 0 : it->second;
    }
};

}  // namespace korvelo::testing
