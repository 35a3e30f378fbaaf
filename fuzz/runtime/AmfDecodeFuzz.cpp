// Feeds arbitrary bytes to the AMF decoders: as a remoting packet, as one
// AMF3 value and as one AMF0 value. Any outcome but a value or a DecodeError
// (a crash, a sanitizer report, a leak, a hang, memory beyond the limit) is a
// bug. What decodes is walked as the game walks server values: as a tree,
// which must keep within the decoder's caps (a value shared through
// references counts each time it is reached), then in its debug form, which
// must keep within its bounds, and as JSON text.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "runtime/Value.hpp"
#include "runtime/net/Amf.hpp"

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

/// What a walk of a value as a tree reaches: values, bytes of texts and byte
/// arrays (keys aside), and the deepest nesting of lists and objects.
struct Tree {
    std::size_t values = 0;
    std::size_t bytes = 0;
    std::size_t depth = 0;
};

/// Walks `v` as a tree; stops once it holds more values than `cap`.
void weigh(const rt::Value& v, std::size_t depth, std::size_t cap, Tree& t) {
    if (++t.values > cap) return;
    if (v.isText()) t.bytes += v.asText().size();
    if (v.isBytes() && v.asBytes()) t.bytes += v.asBytes()->size();
    if (v.isList() && v.asList()) {
        t.depth = std::max(t.depth, depth + 1);
        for (const auto& item : v.asList()->items) {
            weigh(item, depth + 1, cap, t);
            if (t.values > cap) return;
        }
    }
    if (v.isObject() && v.asObject()) {
        t.depth = std::max(t.depth, depth + 1);
        for (const auto& [key, item] : v.asObject()->entries()) {
            weigh(item, depth + 1, cap, t);
            if (t.values > cap) return;
        }
    }
}

// The sizes of the trees that decoded, in powers of two, as features of their
// own: libFuzzer keeps an input that reaches a new size as it keeps one that
// reaches new code, so it works its way up to the caps.
__attribute__((used, section("__libfuzzer_extra_counters"))) std::uint8_t treeSizes[3][32];

void walk(const rt::Value& v, const rt::amf::Limits& limits) {
    Tree t;
    weigh(v, 0, limits.maxValues, t);
    treeSizes[0][std::bit_width(t.values) & 31] = 1;
    treeSizes[1][std::bit_width(t.bytes) & 31] = 1;
    treeSizes[2][std::bit_width(t.depth) & 31] = 1;
    require(t.values <= limits.maxValues);
    require(t.bytes <= limits.maxBytes);
    require(t.depth <= limits.maxDepth);

    const rt::DebugLimits bounds;
    require(v.debugString(bounds).size() <= bounds.maxChars + std::string("\u2026").size());
    // Throws, and so fails the run, when a value nests deeper than JSON text
    // takes.
    (void)rt::toJson(v);
}

void decodeAndWalk(std::span<const std::uint8_t> bytes, const rt::amf::Limits& limits) {
    try {
        const rt::amf::Packet p = rt::amf::decodePacket(bytes, limits);
        for (const auto& h : p.headers) walk(h.value, limits);
        for (const auto& m : p.messages) walk(m.body, limits);
    } catch (const rt::amf::DecodeError&) {
    }
    try {
        walk(rt::amf::decodeAmf3(bytes, limits), limits);
    } catch (const rt::amf::DecodeError&) {
    }
    try {
        walk(rt::amf::decodeAmf0(bytes, limits), limits);
    } catch (const rt::amf::DecodeError&) {
    }
}

rt::amf::Limits limits(std::size_t values, std::size_t bytes, std::size_t depth) {
    rt::amf::Limits l;
    l.maxValues = values;
    l.maxBytes = bytes;
    l.maxDepth = depth;
    return l;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    // Caps small enough that inputs reaching them are a few mutations away
    // from the seeds, and caps that most seeds decode within.
    decodeAndWalk(bytes, limits(64, 4096, 8));
    decodeAndWalk(bytes, limits(1u << 12, 1u << 16, 64));
    return 0;
}
