// Feeds arbitrary bytes to the AMF decoders. Any outcome but a value or a
// DecodeError (a crash, a sanitizer report, a leak, a hang) is a bug.
#include <cstddef>
#include <cstdint>
#include <span>

#include "runtime/net/Amf.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    rt::amf::Limits limits;
    limits.maxValues = 1u << 16;
    try {
        (void)rt::amf::decodePacket(bytes, limits);
    } catch (const rt::amf::DecodeError&) {
    }
    try {
        (void)rt::amf::decodeAmf3(bytes, limits);
    } catch (const rt::amf::DecodeError&) {
    }
    try {
        (void)rt::amf::decodeAmf0(bytes, limits);
    } catch (const rt::amf::DecodeError&) {
    }
    return 0;
}
