/*
 * Chooses which picture loader create() returns and turns downloaded bytes into pixels within a
 * size limit. create() asks the replaceable factory first and falls back to the HTTP loader.
 * decodePicture() has pictureSize() read the dimensions from the header, and runs the real decoder
 * only if they fit.
 */
#include "runtime/net/PictureLoader.hpp"

#include <algorithm>

namespace rt::net {

namespace {
// A function-local static exists from its first use, so setFactory() works even during static
// initialization.
std::function<std::shared_ptr<PictureLoader>(PictureLoader::Limits)>& factory() {
    static std::function<std::shared_ptr<PictureLoader>(PictureLoader::Limits)> f;
    return f;
}
}  // namespace

std::shared_ptr<PictureLoader> makeHttpPictureLoader(PictureLoader::Limits limits);

std::shared_ptr<PictureLoader> PictureLoader::create(Limits limits) {
    if (factory()) return factory()(limits);
    return makeHttpPictureLoader(limits);
}

// Affects later create() calls only; loaders already made are kept.
void PictureLoader::setFactory(std::function<std::shared_ptr<PictureLoader>(Limits)> f) {
    factory() = std::move(f);
}

std::optional<std::pair<int, int>> pictureSize(const ByteArray& b) {
    auto be16 = [&](std::size_t i) { return (b[i] << 8) | b[i + 1]; };
    auto be32 = [&](std::size_t i) {
        return (static_cast<long>(b[i]) << 24) | (b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3];
    };
    static const std::uint8_t pngSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (b.size() >= 24 && std::equal(pngSig, pngSig + 8, b.begin())) {
        // Signature, chunk length and chunk type take 16 bytes, so width is at 16 and height at
        // 20, high byte first: 00 00 02 80 is 640.
        long w = be32(16), h = be32(20);
        if (w <= 0 || h <= 0 || w > 1 << 20 || h > 1 << 20) return std::nullopt;
        return std::make_pair(static_cast<int>(w), static_cast<int>(h));
    }
    if (b.size() >= 10 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F')
        return std::make_pair(b[6] | (b[7] << 8), b[8] | (b[9] << 8));
    if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        // Walk the markers to the first start-of-frame.
        std::size_t i = 2;
        // The furthest read below is byte i + 8, which this bound keeps inside the data.
        while (i + 9 < b.size()) {
            if (b[i] != 0xFF) return std::nullopt;
            std::uint8_t marker = b[i + 1];
            // These markers stand alone with no length field, so only their two bytes are skipped.
            if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                i += 2;
                continue;
            }
            std::size_t len = static_cast<std::size_t>(be16(i + 2));
            // C4, C8 and CC lie in the start-of-frame range but do not start a frame.
            bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (sof) return std::make_pair(be16(i + 7), be16(i + 5));
            if (len < 2) return std::nullopt;
            // The length counts its own two bytes but not the marker: a segment at 2 with length
            // 16 is followed by one at 20.
            i += 2 + len;
        }
    }
    return std::nullopt;
}

std::optional<PixelMap> decodePicture(const ByteArray& bytes, int maxPixels) {
    // The header's size is checked before decoding, so a huge picture never
    // gets its pixels allocated.
    auto size = pictureSize(bytes);
    if (!size || size->first <= 0 || size->second <= 0) return std::nullopt;
    // Multiplied as long long, since a JPEG header can claim 65535 x 65535, which overflows a
    // 32-bit int.
    if (static_cast<long long>(size->first) * size->second > maxPixels) return std::nullopt;
    auto pm = PixelMap::decode(bytes.data(), bytes.size());
    if (!pm || pm->empty()) return std::nullopt;
    // Checked again because the decoder works out the size for itself and may not agree with the
    // header.
    if (static_cast<long long>(pm->width()) * pm->height() > maxPixels) return std::nullopt;
    return pm;
}

}  // namespace rt::net
