#pragma once
// A picture file read and checked when it is loaded, decoded when its
// pixels are first needed.
//
// Decoding is most of what loading a picture costs, and a game loads many
// pictures long before it shows them. A PictureFile keeps the file's bytes
// and what its header tells (the size), so a missing or broken file is
// still refused where it is loaded, while the pixels wait.
//
// The check: a PNG's signature, its header (size, bit depth and colour
// type that belong together), and every critical chunk (header, palette,
// image data, end) whole and matching its checksum, with the image data's
// stream header; what follows the end chunk is ignored, as decoders do.
// A file in another format SDL_image reads has no such cheap check: it is
// decoded at once, and its pixels are what decode() gives.
//
// A file that passed the check and still does not decode (a stream that is
// corrupt inside checksummed chunks) decodes to a transparent picture of
// its size (an empty one above 64 Mpx), and the trace names it once:
// whoever shows it shows nothing rather than failing a frame later.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/PixelMap.hpp"

namespace rt {

class PictureFile {
public:
    /// Checks the bytes of a picture; `name` names it in errors and the
    /// trace. Null when they are no picture, and `error` says why.
    static std::shared_ptr<const PictureFile> check(std::vector<std::uint8_t> bytes, std::string name,
                                                    std::string* error = nullptr);
    /// Reads a file and checks it; null when it cannot be read or is no
    /// picture, and `error` says why.
    static std::shared_ptr<const PictureFile> read(const std::string& path, std::string* error = nullptr);

    [[nodiscard]] int width() const { return w_; }
    [[nodiscard]] int height() const { return h_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    /// The file's size in bytes.
    [[nodiscard]] std::size_t size() const { return size_; }

    /// The pixels, decoded anew on every call (the caller keeps them),
    /// width() × height() (see the header comment for one that fails).
    [[nodiscard]] PixelMap decode() const;

    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

private:
    PictureFile() = default;
    std::string name_;
    std::vector<std::uint8_t> bytes_;
    std::size_t size_ = 0;
    int w_ = 0, h_ = 0;
    /// Pictures in formats without a header check, decoded when checked.
    std::optional<PixelMap> decoded_;
    mutable bool traced_ = false;
};

}  // namespace rt
