/*
 * Gathers three strings describing the host from SDL, uname and a Linux sysfs file on the first
 * call of deviceStrings(), caches them for the process, and lets an optional override stand in
 * front of them.
 */
#include "runtime/platform/Device.hpp"

#include <sys/utsname.h>

#include <fstream>

#include <SDL.h>

namespace rt {

namespace {

std::string trimmed(std::string s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.back())) s.pop_back();
    std::size_t from = 0;
    while (from < s.size() && blank(s[from])) ++from;
    return s.substr(from);
}

std::string firstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    // A file that cannot be opened leaves the line empty, which machine() takes as the cue to use
    // the platform name.
    return trimmed(line);
}

DeviceStrings machine() {
    const std::string platform = SDL_GetPlatform();
    DeviceStrings d;
    d.manufacturer = firstLine("/sys/class/dmi/id/sys_vendor");
    if (d.manufacturer.empty()) d.manufacturer = platform;
    utsname u{};
    d.os = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : platform;
    SDL_version v{};
    SDL_GetVersion(&v);
    d.version = platform + " SDL " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
                std::to_string(v.patch);
    return d;
}

std::optional<DeviceStrings>& replaced() {
    static std::optional<DeviceStrings> strings;
    return strings;
}

}  // namespace

const DeviceStrings& deviceStrings() {
    static const DeviceStrings own = machine();
    // A reference handed out during an override points into the optional, so it must not be kept
    // across setDeviceStrings().
    return replaced() ? *replaced() : own;
}

void setDeviceStrings(std::optional<DeviceStrings> strings) {
    replaced() = std::move(strings);
}

}  // namespace rt
