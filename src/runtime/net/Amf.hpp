#pragma once
// AMF: the binary encoding of remoting calls.
//
// A remoting packet (the HTTP body) is an AMF0 envelope: version, headers and
// messages, each message with a target URI, a response URI and a body. Bodies
// and header values are AMF0 values; the AMF0 marker 0x11 switches one value
// to AMF3, which is how the game sends its arguments and how the gateway
// answers. Every switch starts with fresh AMF3 reference tables.
//
// How AMF values land in rt::Value:
//   undefined -> missing, null -> null, Boolean, integer and double -> number,
//   string, XML and XMLDocument -> text, date -> number (ms since the epoch),
//   dense array -> list, array with named keys -> object (the named keys, then
//   the dense items under "0", "1", ...), object -> object (className holds the
//   class alias of a typed object), ByteArray -> bytes, vectors -> list,
//   dictionary -> object (keys as text), ArrayCollection and ObjectProxy -> the
//   value they wrap.
//
// Decoding is written for hostile input: every length is checked against the
// bytes that are left before anything is allocated (the counts claimed by
// nested lists together, each item at its smallest encoding), reference
// indices against their tables, nesting against a depth limit, and the
// values of one packet against a cap. The cap counts the values as a tree: a
// reference counts as the whole value it names, so a small reply that shares
// one list many times is refused rather than handed on to whatever walks it
// (a debug form, JSON, a deep copy). A reference to an object that is still
// being read (a cycle) is refused, so decoded values never own themselves.
// Bad input throws DecodeError and nothing else, running out of memory
// included.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/Value.hpp"

namespace rt::amf {

class DecodeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class EncodeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Limits {
    /// Deepest nesting of lists and objects; a value read by reference nests
    /// as deep as the value it names.
    std::size_t maxDepth = 64;
    /// Most values decoded from one input, counted as a tree: every nested
    /// value counts, and a reference counts as the whole value it names.
    std::size_t maxValues = 1u << 20;
    /// Most bytes of text (keys and class names included) and byte arrays
    /// decoded from one input, counted the same way.
    std::size_t maxBytes = 64u << 20;
};

/// AMF3 integers are 29-bit signed: numbers in this range that are whole are
/// written as integers, everything else as doubles.
inline constexpr double kAmf3IntMin = -268435456.0;  // -2^28
inline constexpr double kAmf3IntMax = 268435455.0;   // 2^28 - 1

/// One AMF3 value with its own reference tables.
ByteArray encodeAmf3(const Value& v);
/// Decodes one AMF3 value that must fill `bytes` exactly.
Value decodeAmf3(std::span<const std::uint8_t> bytes, const Limits& limits = {});

/// One AMF0 value. Bytes and anything AMF0 cannot hold switch to AMF3.
ByteArray encodeAmf0(const Value& v);
/// Decodes one AMF0 value (switches to AMF3 included) that must fill `bytes` exactly.
Value decodeAmf0(std::span<const std::uint8_t> bytes, const Limits& limits = {});

struct Header {
    std::string name;
    bool mustUnderstand = false;
    Value value;
};

struct Message {
    std::string targetUri;
    std::string responseUri;
    Value body;
};

struct Packet {
    std::uint16_t version = 3;
    std::vector<Header> headers;
    std::vector<Message> messages;
};

/// How message bodies and header values are written.
enum class BodyEncoding : std::uint8_t {
    /// Each value switches to AMF3; a list body (a call's arguments) is an
    /// AMF0 strict array whose items each switch to AMF3.
    Amf3,
    /// Plain AMF0.
    Amf0,
};

ByteArray encodePacket(const Packet& packet, BodyEncoding encoding = BodyEncoding::Amf3);
/// Decodes a whole packet; trailing bytes after the last message are an error.
Packet decodePacket(std::span<const std::uint8_t> bytes, const Limits& limits = {});

}  // namespace rt::amf
