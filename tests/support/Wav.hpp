#pragma once
// Small 16-bit stereo WAV files of a quiet square tone, in memory or on
// disk, for the sound tests that decode real audio.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

inline std::vector<std::uint8_t> wavBytes(int ms, int rate = 44100) {
    std::vector<std::uint8_t> out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto text = [&](const char* s) { out.insert(out.end(), s, s + 4); };
    std::uint32_t frames = static_cast<std::uint32_t>(rate) * static_cast<std::uint32_t>(ms) / 1000;
    std::uint32_t dataBytes = frames * 4;
    text("RIFF");
    u32(36 + dataBytes);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(2);  // stereo
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 4);
    u16(4);
    u16(16);
    text("data");
    u32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>((i / 50) % 2 ? 800 : -800));
        u16(v);
        u16(v);
    }
    return out;
}

/// Writes wavBytes(ms) to the temporary folder under `name`.
inline std::filesystem::path writeWav(const std::string& name, int ms, int rate = 44100) {
    auto path = std::filesystem::temp_directory_path() / name;
    auto bytes = wavBytes(ms, rate);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

}  // namespace testing_support
