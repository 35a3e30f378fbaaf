#include "runtime/display/PictureFile.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "runtime/Trace.hpp"
#include "runtime/io/Files.hpp"

namespace rt {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The largest length a PNG may declare (2^31 - 1), and the largest side
// its decoder reads.
constexpr std::uint32_t kMaxPngLength = 0x7FFFFFFF, kMaxSide = 1'000'000;
// A transparent stand-in is made up to this many pixels.
constexpr std::size_t kMaxStandIn = std::size_t(1) << 26;

std::uint32_t bigEndian(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

bool isPng(const std::vector<std::uint8_t>& b) {
    return b.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), b.begin());
}

// The bit depths each colour type allows.
bool depthFits(std::uint8_t colourType, std::uint8_t depth) {
    switch (colourType) {
        case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6: return depth == 8 || depth == 16;
        default: return false;
    }
}

// Why a PNG's chunks do not hold a picture, or empty when they do; the
// header's size on success.
std::string checkPng(const std::vector<std::uint8_t>& b, int& w, int& h) {
    std::size_t at = kPngSignature.size();
    bool header = false, palette = false, sawData = false, dataEnded = false, firstData = true;
    std::uint8_t colourType = 0;
    while (true) {
        // A chunk takes at least 12 bytes: 4 of length, 4 of type and 4 of checksum. The
        // subtraction cannot wrap, because each pass checks that its chunk fits before moving past
        // it.
        if (b.size() - at < 12) return "it ends inside a chunk";
        const std::uint32_t length = bigEndian(&b[at]);
        const std::uint8_t* type = &b[at + 4];
        // Compared by subtraction, so a huge declared length cannot overflow a sum and slip
        // through.
        if (length > kMaxPngLength || b.size() - at - 12 < length) return "it ends inside a chunk";
        for (int i = 0; i < 4; ++i) {
            const char c = static_cast<char>(type[i]);
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return "a chunk has no name";
        }
        const std::uint8_t* data = type + 4;
        // Bit 0x20 is the lower-case bit of a letter: the 'I' of IDAT (0x49) lacks it and is
        // critical, the 't' of tEXt (0x74) has it and may be skipped.
        const bool critical = (type[0] & 0x20) == 0;
        if (critical) {
            // The checksum covers the type and the data but not the length, hence the length + 4
            // bytes from type.
            const auto crc = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), type, length + 4));
            if (crc != bigEndian(data + length)) return "a chunk's checksum does not match";
        }
        const std::string name(reinterpret_cast<const char*>(type), 4);
        if (!header && name != "IHDR") return "it does not start with its header";
        if (name == "IHDR") {
            if (header || length != 13) return "its header is malformed";
            const std::uint32_t pw = bigEndian(data), ph = bigEndian(data + 4);
            colourType = data[9];
            // The upper bound also keeps both sides well inside an int for the casts below.
            if (pw == 0 || ph == 0 || pw > kMaxSide || ph > kMaxSide) return "its size is out of range";
            if (!depthFits(colourType, data[8])) return "its bit depth does not fit its colour type";
            // Compression and filter must be method 0; interlace may be 0 (none) or 1 (Adam7).
            if (data[10] != 0 || data[11] != 0 || data[12] > 1) return "its header names an unknown method";
            w = static_cast<int>(pw);
            h = static_cast<int>(ph);
            header = true;
        } else if (name == "PLTE") {
            // 768 bytes are 256 colours of 3 bytes each. The palette has to come before the image
            // data.
            if (sawData || palette || length == 0 || length % 3 != 0 || length > 768) return "its palette is malformed";
            palette = true;
        } else if (name == "IDAT") {
            if (dataEnded) return "its image data is split by other chunks";
            // The first two bytes read as one number must divide by 31: 0x78 0x9C is 30876 = 31 *
            // 996. A first chunk shorter than two bytes skips this test.
            if (firstData && length >= 2) {
                // The stream's header: deflate, and a check of its two bytes.
                if ((data[0] & 0x0F) != 8 || ((data[0] << 8) | data[1]) % 31 != 0) return "its image data is no deflate stream";
            }
            firstData = false;
            sawData = true;
        } else if (name == "IEND") {
            if (!sawData) return "it has no image data";
            if (colourType == 3 && !palette) return "it has no palette";
            return {};
        } else if (critical) {
            return "it has an unknown critical chunk " + name;
        }
        // Image data must be one unbroken run of chunks, so the first other chunk after it closes
        // the run, even one that may be skipped.
        if (sawData && name != "IDAT") dataEnded = true;
        at += 12 + length;
    }
}

}  // namespace

std::shared_ptr<const PictureFile> PictureFile::check(std::vector<std::uint8_t> bytes, std::string name,
                                                      std::string* error) {
    auto refuse = [&](const std::string& why) -> std::shared_ptr<const PictureFile> {
        if (error) *error = "'" + name + "' is no picture: " + why;
        return nullptr;
    };
    // The constructor is private, which rules out make_shared here.
    auto picture = std::shared_ptr<PictureFile>(new PictureFile());
    // Taken before the bytes are moved away; for other formats they are not kept at all.
    picture->size_ = bytes.size();
    if (isPng(bytes)) {
        if (auto why = checkPng(bytes, picture->w_, picture->h_); !why.empty()) return refuse(why);
        picture->bytes_ = std::move(bytes);
    } else {
        auto pixels = PixelMap::decode(bytes.data(), bytes.size());
        if (!pixels || pixels->empty()) return refuse("no decoder reads it");
        picture->w_ = pixels->width();
        picture->h_ = pixels->height();
        picture->decoded_ = std::move(*pixels);
    }
    // Moved only now, since refuse reads the name up to the last check.
    picture->name_ = std::move(name);
    return picture;
}

std::shared_ptr<const PictureFile> PictureFile::read(const std::string& path, std::string* error) {
    auto bytes = io::readBytes(path);
    if (!bytes) {
        if (error) *error = "cannot read '" + path + "'";
        return nullptr;
    }
    return check(std::move(*bytes), path, error);
}

PixelMap PictureFile::decode() const {
    if (decoded_) return *decoded_;
    auto pixels = PixelMap::decode(bytes_.data(), bytes_.size());
    // The size has to match too, as callers lay things out by width() and height() before the
    // pixels exist.
    if (pixels && pixels->width() == w_ && pixels->height() == h_) return std::move(*pixels);
    // Decoding runs anew on each call, so without this flag a broken picture would fill the trace.
    if (!traced_) {
        traced_ = true;
        traceLine("picture: cannot decode " + name_ + "; it shows as transparent");
    }
    if (static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_) > kMaxStandIn) return {};
    return PixelMap(w_, h_);
}

}  // namespace rt
