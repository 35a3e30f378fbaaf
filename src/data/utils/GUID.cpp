/*
 * Builds an identifier by writing several varying parts into one stack buffer, hashing that text
 * with SHA-1 and printing part of the digest as hexadecimal. The hash is written out here: one
 * function pads the input and cuts it into blocks, another folds each block into the five-word
 * state. The shared counter is read and then raised on each creation, so two identifiers made in
 * the same millisecond still hash different counter values.
 */
#include "data/utils/GUID.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/Random.hpp"
#include "runtime/Time.hpp"
#include "runtime/Value.hpp"

namespace korvelo::utils {

double GUID::counter = 0;

std::string_view GUID::capabilities() {
    return "runtime=korvelo-rt&lang=C++20&os="
#if defined(__linux__)
           "Linux"
#elif defined(__APPLE__)
           "Darwin"
#elif defined(_WIN32)
           "Windows"
#else
           "other"
#endif
           "&touch=true&screen=960x540";
}

namespace {

// Needs n from 1 to 31: with 0 the right shift would be by 32, which is undefined for a 32-bit
// value.
std::uint32_t rol(std::uint32_t v, int n) {
    return (v << n) | (v >> (32 - n));
}

}  // namespace

namespace {

void sha1Block(std::uint32_t h[5], const unsigned char* p) {
    std::uint32_t w[80];
    // Bytes are joined with the highest first, whatever the byte order of the machine.
    for (int i = 0; i < 16; ++i, p += 4)
        w[i] = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    for (int i = 16; i < 80; ++i) w[i] = rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    auto step = [&](std::uint32_t f, std::uint32_t k, std::uint32_t wi) {
        // The new word has to be computed before the shift below overwrites the five values it
        // reads.
        const std::uint32_t t = rol(a, 5) + f + e + k + wi;
        e = d;
        d = c;
        c = rol(b, 30);
        b = a;
        a = t;
    };
    for (int i = 0; i < 20; ++i) step((b & c) | (~b & d), 0x5A827999u, w[i]);
    for (int i = 20; i < 40; ++i) step(b ^ c ^ d, 0x6ED9EBA1u, w[i]);
    for (int i = 40; i < 60; ++i) step((b & c) | (b & d) | (c & d), 0x8F1BBCDCu, w[i]);
    for (int i = 60; i < 80; ++i) step(b ^ c ^ d, 0xCA62C1D6u, w[i]);
    // Adding to the old state, not replacing it, chains the blocks, so they must be processed in
    // order.
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
}

}  // namespace

std::array<std::uint8_t, 20> sha1(std::string_view bytes) {
    std::uint32_t h[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t whole = bytes.size() / 64 * 64;
    for (std::size_t chunk = 0; chunk < whole; chunk += 64) sha1Block(h, data + chunk);
    // The rest, the 0x80 marker, zeros and the length in bits: one or two blocks.
    unsigned char tail[128] = {};
    const std::size_t rest = bytes.size() - whole;
    // An empty view may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (rest) std::memcpy(tail, data + whole, rest);
    tail[rest] = 0x80;
    // The marker and the length need 9 bytes: a rest of 55 still fits in 64, a rest of 56 needs a
    // second block.
    const std::size_t tailSize = rest < 56 ? 64 : 128;
    const std::uint64_t bitLength = static_cast<std::uint64_t>(bytes.size()) * 8;
    // The length goes into the last 8 bytes, highest byte first. For a 3-byte input it is 24,
    // which lands in tail[63].
    for (int i = 0; i < 8; ++i) tail[tailSize - 1 - static_cast<std::size_t>(i)] = static_cast<unsigned char>(bitLength >> (i * 8));
    for (std::size_t chunk = 0; chunk < tailSize; chunk += 64) sha1Block(h, tail + chunk);

    std::array<std::uint8_t, 20> out{};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            out[static_cast<std::size_t>(i * 4 + j)] = static_cast<std::uint8_t>(h[i] >> (24 - j * 8));
    return out;
}

namespace {

/// A whole number as numberToText writes it, straight into `out`.
char* wholeText(char* out, char* end, double whole) {
    // Below 2^53 the conversion to long long is exact and in range; larger values take the general
    // text form.
    if (std::abs(whole) < 9.007199254740992e15) return std::to_chars(out, end, static_cast<long long>(whole)).ptr;
    const std::string text = rt::numberToText(whole);
    return std::copy(text.begin(), text.end(), out);
}

}  // namespace

std::string GUID::create() {
    // The time, the description, a random number and the counter, in the
    // text form numberToText gives them (a random number this large always
    // takes the shortest scientific form, as to_chars writes it).
    char input[256];
    // The plain copies below do not check this end, so a longer description must still leave room
    // for the three numbers.
    char* end = input + sizeof input;
    char* at = wholeText(input, end, std::floor(rt::epochMs()));
    at = std::copy(capabilities().begin(), capabilities().end(), at);
    const double draw = rt::random01() * std::numeric_limits<double>::max();
    if (draw == 0 || draw >= 1e21) at = std::to_chars(at, end, draw).ptr;
    else {
        const std::string text = rt::numberToText(draw);
        at = std::copy(text.begin(), text.end(), at);
    }
    at = wholeText(at, end, counter);
    counter += 1;

    // The first 32 hexadecimal digits of the digest, grouped 8-4-4-4-12.
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto digest = sha1(std::string_view(input, static_cast<std::size_t>(at - input)));
    std::string id(36, '-');
    std::size_t place = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        // The text starts out as all dashes, so a group ends by stepping over one: after four
        // bytes place is 8 and moves to 9.
        if (place == 8 || place == 13 || place == 18 || place == 23) ++place;
        id[place++] = kHex[digest[i] >> 4];
        id[place++] = kHex[digest[i] & 0xF];
    }
    return id;
}

}  // namespace korvelo::utils
