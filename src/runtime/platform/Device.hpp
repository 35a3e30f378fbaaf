#pragma once
// The device description strings: who made the machine, which operating
// system runs it and which runtime the game runs on. Read once from the
// machine; tests put their own in place.

#include <optional>
#include <string>

namespace rt {

struct DeviceStrings {
    /// The machine's maker ("LENOVO"), or the platform's name ("Linux")
    /// where the machine does not say.
    std::string manufacturer;
    /// The operating system and its release ("Linux 6.1.0-18-amd64").
    std::string os;
    /// The runtime: platform and SDL version ("Linux SDL 2.26.5").
    std::string version;
};

/// The strings in use: the machine's, unless replaced.
const DeviceStrings& deviceStrings();
/// Replaces the strings; nullopt brings back the machine's.
void setDeviceStrings(std::optional<DeviceStrings> strings);

}  // namespace rt
