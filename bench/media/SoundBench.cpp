// Costs on the sound path: firing a registered effect (the channel releases
// the sound before and starts a new one), and loading a clip from the
// content folder with SDL_mixer, the first time (decode) and while another
// sample of it is alive (shared data).

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "media/sound/Medias.hpp"
#include "media/sound/SoundController.hpp"
#include "media/sound/Voices.hpp"
#include "runtime/Time.hpp"
#include "runtime/Trace.hpp"
#include "runtime/audio/FakeAudio.hpp"
#include "runtime/audio/MixerAudio.hpp"

using namespace korvelo;

static void FireEffect(benchmark::State& state) {
    rt::ManualTime time;
    rt::TraceCapture quiet;
    auto fake = std::make_shared<rt::FakeAudio>();
    rt::ScopedAudio installed(fake);
    SoundController::reset();
    SoundController::registerFX("ScoreCounter", Medias::ScoreCounter);
    for (auto _ : state) {
        SoundController::fx("ScoreCounter");
        quiet.clear();
    }
    SoundController::reset();
}
BENCHMARK(FireEffect);

namespace {

std::shared_ptr<rt::MixerAudio> openMixer() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return std::make_shared<rt::MixerAudio>();
}

}  // namespace

static void DecodeVoiceClip(benchmark::State& state) {
    auto mixer = openMixer();
    rt::ScopedAudio installed(mixer);
    for (auto _ : state) benchmark::DoNotOptimize(Voices::getSound("F01_E01_A01"));
}
BENCHMARK(DecodeVoiceClip)->Unit(benchmark::kMillisecond);

static void DecodeMusicPiece(benchmark::State& state) {
    auto mixer = openMixer();
    rt::ScopedAudio installed(mixer);
    for (auto _ : state) benchmark::DoNotOptimize(Medias::getMusic("level1"));
}
BENCHMARK(DecodeMusicPiece)->Unit(benchmark::kMillisecond);

static void ReuseDecodedClip(benchmark::State& state) {
    auto mixer = openMixer();
    rt::ScopedAudio installed(mixer);
    auto held = Voices::getSound("F01_E01_A01");
    for (auto _ : state) benchmark::DoNotOptimize(Voices::getSound("F01_E01_A01"));
}
BENCHMARK(ReuseDecodedClip);
