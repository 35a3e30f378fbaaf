#pragma once
// The SDL_mixer back end on a real audio device (under CTest: SDL's dummy
// one), installed while a test runs. Fixtures call open() from SetUp, which
// fails the test when no device opens, and close() from TearDown.

#include <gtest/gtest.h>

#include <exception>
#include <memory>

#include "runtime/audio/MixerAudio.hpp"

namespace testing_support {

struct MixerDevice {
    std::shared_ptr<rt::MixerAudio> mixer;
    std::unique_ptr<rt::ScopedAudio> installed;

    void open() {
        try {
            mixer = std::make_shared<rt::MixerAudio>();
        } catch (const std::exception& e) {
            FAIL() << "the audio device did not open: " << e.what();
        }
        installed = std::make_unique<rt::ScopedAudio>(mixer);
    }
    void close() {
        installed.reset();
        mixer.reset();
    }
};

}  // namespace testing_support
