#pragma once
// Identifier texts unique within a run: "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX"
// in upper-case hexadecimal, taken from the SHA-1 digest of the time, a
// description of the runtime, a random number and a running counter.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvelo::utils {

class GUID {
  public:
    GUID() = delete;

    /// A new 36-character identifier.
    static std::string create();

    /// How many identifiers have been made in this run.
    static double counter;

    /// The fixed text that describes the runtime and the device.
    static std::string_view capabilities();
};

/// The SHA-1 digest of `bytes`.
std::array<std::uint8_t, 20> sha1(std::string_view bytes);

}  // namespace korvelo::utils
