#pragma once
// The catalogue of the customers' recorded lines: the same clip keys spoken
// by six voices. A clip's name is the speaker prefix followed by the clip
// key ("F01_" + "E01_A01" = "F01_E01_A01"); its file is
// voices/<speaker>/<name>.ogg under the sound root.

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "media/sound/AdvencedSound.hpp"

namespace korvelo {

class Voices {
public:
    static constexpr const char* CHANNEL = "voices";
    /// The three female, then the three male figures' voices.
    static constexpr std::array<std::string_view, 6> SPEAKERS{"F01_", "F02_", "F03_", "M01_", "M02_", "M03_"};

    /// Every clip key, in catalogue order.
    static std::span<const std::string_view> clipKeys();
    /// True for a speaker prefix followed by a clip key of the catalogue.
    static bool contains(std::string_view name);
    /// The clip file of a name (whether or not the name is in the catalogue).
    static std::string path(std::string_view name);

    /// A new sample of a clip. Throws std::out_of_range for a name outside
    /// the catalogue and std::runtime_error when its file cannot be loaded.
    static std::shared_ptr<rt::Sound> getSound(std::string_view name);

    /// Says a customer's line once on the channel "voices". When the clip
    /// cannot be had, writes "<name> error on playing sound <error>" to the
    /// trace, plays nothing and answers null, and the caller goes on without
    /// waiting for the line.
    static std::shared_ptr<AdvencedSound> speak(std::string_view speakerPrefix, std::string_view clipKey);
};

}  // namespace korvelo
