#pragma once
// Picture files for the tests of loading: a PNG of given pixels, and files
// that are broken in the ways a picture file on disk breaks (cut short, a
// flipped bit, a header that does not add up, no picture at all), each with
// what the load-time check says of it.

#include <zlib.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/display/PixelMap.hpp"

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

/// A small picture with a different colour and alpha in every pixel.
inline rt::PixelMap patternPicture(int w = 5, int h = 3) {
    rt::PixelMap pm(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pm.setPixel32(x, y, (std::uint32_t(255 - 40 * x) << 24) | std::uint32_t(x * 50) << 16 |
                                    std::uint32_t(y * 90) << 8 | std::uint32_t(x * y * 20));
    return pm;
}

/// The bytes of a PNG of the pixels.
inline Bytes pngBytes(const rt::PixelMap& pixels) {
    static int n = 0;
    const auto path = std::filesystem::temp_directory_path() /
                      ("korvelo-picture-" + std::to_string(::getpid()) + "-" + std::to_string(n++) + ".png");
    pixels.savePng(path.string());
    std::ifstream in(path, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

/// The length of the data of the chunk that starts at `chunk`.
inline std::uint32_t chunkLength(const Bytes& png, std::size_t chunk) {
    return (std::uint32_t(png[chunk]) << 24) | (std::uint32_t(png[chunk + 1]) << 16) |
           (std::uint32_t(png[chunk + 2]) << 8) | png[chunk + 3];
}

/// Where the first chunk of a type starts (its length field); 0 if none.
inline std::size_t chunkAt(const Bytes& png, const char* type) {
    for (std::size_t at = 8; at + 12 <= png.size(); at += 12 + chunkLength(png, at))
        if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
    return 0;
}

/// Sets a chunk's checksum to match what it holds.
inline void mendChecksum(Bytes& png, std::size_t chunk) {
    const std::uint32_t length = chunkLength(png, chunk);
    const auto crc = static_cast<std::uint32_t>(crc32(0, &png[chunk + 4], length + 4));
    for (int i = 0; i < 4; ++i) png[chunk + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
}

struct BrokenPicture {
    const char* what;
    Bytes bytes;
    /// What the check says of it.
    const char* why;
};

/// Files made from a good PNG of `pixels` that are no picture.
inline std::vector<BrokenPicture> brokenPictures(const rt::PixelMap& pixels) {
    const Bytes good = pngBytes(pixels);
    const std::size_t header = chunkAt(good, "IHDR"), data = chunkAt(good, "IDAT");
    std::vector<BrokenPicture> out;
    const std::string text = "{\"not\": \"a picture\"}";
    out.push_back({"a text file", Bytes(text.begin(), text.end()), "no decoder reads it"});
    out.push_back({"an empty file", {}, "no decoder reads it"});
    out.push_back({"cut inside its image data", Bytes(good.begin(), good.begin() + static_cast<long>(data + 12)),
                   "ends inside a chunk"});
    out.push_back({"cut before its end chunk", Bytes(good.begin(), good.end() - 12), "ends inside a chunk"});
    Bytes flipped = good;
    flipped[data + 8 + 4] ^= 0x10;
    out.push_back({"a bit flipped in its image data", flipped, "checksum does not match"});
    Bytes narrow = good;
    std::memset(&narrow[header + 8], 0, 4);
    mendChecksum(narrow, header);
    out.push_back({"no width, its checksum mended", narrow, "size is out of range"});
    Bytes deep = good;
    deep[header + 8 + 8] = 16;  // 16 bits a sample
    deep[header + 8 + 9] = 3;   // palette colours
    mendChecksum(deep, header);
    out.push_back({"a palette of 16-bit samples", deep, "bit depth does not fit"});
    Bytes stream = good;
    stream[data + 8] = 0x79;  // not deflate
    mendChecksum(stream, data);
    out.push_back({"image data that is no deflate stream", stream, "no deflate stream"});
    return out;
}

/// A PNG of `pixels` whose chunks all check out but whose image data does
/// not inflate: only decoding finds it out.
inline Bytes undecodablePng(const rt::PixelMap& pixels) {
    Bytes png = pngBytes(pixels);
    const std::size_t data = chunkAt(png, "IDAT");
    const std::uint32_t length = chunkLength(png, data);
    for (std::uint32_t i = 2; i < length; ++i) png[data + 8 + i] = 0xFF;  // past the stream's header
    mendChecksum(png, data);
    return png;
}

/// Writes bytes to a file.
inline void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testing_support
