/*
 * Checks the AMF3 and AMF0 codecs and the remoting packet around them against bytes written out by
 * hand. Values are encoded and compared as hex text, then decoded and compared with the input;
 * damaged bytes must end in a DecodeError and no other exception. The later tests build replies
 * that are small but claim or share a great deal, and decode them under limits on values and
 * bytes. For these the global allocation functions are replaced for the whole program, so that a
 * test can add up what a decode requests or refuse it large blocks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "runtime/net/Amf.hpp"

using rt::ByteArray;
using rt::Value;
namespace amf = rt::amf;

namespace {

// Whatever is not a hex digit is skipped, so tables may group bytes with spaces. An odd digit at
// the end is dropped.
ByteArray hex(std::string_view h) {
    ByteArray out;
    std::string digits;
    for (char c : h)
        if (std::isxdigit(static_cast<unsigned char>(c))) digits.push_back(c);
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

// Lower case with single spaces. Expected bytes are passed through hex and toHex as well, so the
// spacing in a table does not matter and a mismatch prints readably.
std::string toHex(const ByteArray& b) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (auto x : b) {
        if (!s.empty()) s.push_back(' ');
        s.push_back(d[x >> 4]);
        s.push_back(d[x & 15]);
    }
    return s;
}

ByteArray ascii(std::string_view s) {
    return ByteArray(s.begin(), s.end());
}

ByteArray cat(std::initializer_list<ByteArray> parts) {
    ByteArray out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

TEST(Amf3Encode, NumbersPickIntegerOrDoubleAtTheU29Limits) {
    struct Case {
        double in;
        const char* bytes;
    };
    // An integer is written in groups of 7 bits, a set top bit meaning that more follow, and a
    // fourth byte carries 8 bits: 128 gives 81 00. That makes 29 bits, with negatives in two's
    // complement, so -1 is all ones. From 2^28 up and below -2^28 the number goes out as a double,
    // as do fractions and negative zero.
    const Case cases[] = {
        {0, "04 00"},
        {127, "04 7f"},
        {128, "04 81 00"},
        {16383, "04 ff 7f"},
        {16384, "04 81 80 00"},
        {2097151, "04 ff ff 7f"},
        {2097152, "04 80 c0 80 00"},
        {268435455, "04 bf ff ff ff"},
        {-1, "04 ff ff ff ff"},
        {-2, "04 ff ff ff fe"},
        {-268435456, "04 c0 80 80 00"},
        {268435456, "05 41 b0 00 00 00 00 00 00"},
        {-268435457, "05 c1 b0 00 00 01 00 00 00"},
        {0.5, "05 3f e0 00 00 00 00 00 00"},
        {-2.5, "05 c0 04 00 00 00 00 00 00"},
        {-0.0, "05 80 00 00 00 00 00 00 00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toHex(amf::encodeAmf3(Value(c.in))), toHex(hex(c.bytes))) << c.in;
        Value back = amf::decodeAmf3(hex(c.bytes));
        ASSERT_TRUE(back.isNumber());
        EXPECT_EQ(back.asNumber(), c.in);
        // Zero and negative zero compare equal, so the sign needs its own check.
        EXPECT_EQ(std::signbit(back.asNumber()), std::signbit(c.in));
    }
}

TEST(Amf3Encode, StringsListsAndObjectsWithReferences) {
    struct Case {
        const char* name;
        Value in;
        const char* bytes;
    };
    // Put twice into one list below, so that the encoder meets the same list object again and not
    // just an equal one.
    auto shared = Value::list();
    // Lengths and counts are shifted left by one with the low bit set; a clear low bit marks a
    // reference. So 05 is a length of 2 and 02 is entry 1 of the table. In the shared list case
    // the outer list is entry 0 and the inner one entry 1, hence 09 02.
    const Case cases[] = {
        {"empty string", Value(""), "06 01"},
        {"plain kinds", Value::list({Value(), Value::missing(), true, false}), "09 09 01 01 00 03 02"},
        // The second "ab" is a reference; the empty string never is.
        {"string references", Value::list({"ab", "ab", ""}), "09 07 01 06 05 61 62 06 00 06 01"},
        {"shared list", Value::list({shared, shared}), "09 05 01 09 01 01 09 02"},
        // The inner object reuses the traits and the key string of the outer.
        {"nested objects", Value::object({{"a", 1}, {"b", Value::object({{"a", "x"}})}}),
         "0a 0b 01 03 61 04 01 03 62 0a 01 00 06 03 78 01 01"},
        {"utf-8 text", Value("ş"), "06 05 c5 9f"},
        {"bytes", Value::bytes({1, 2, 3}), "0c 07 01 02 03"},
    };
    for (const auto& c : cases) {
        ByteArray out = amf::encodeAmf3(c.in);
        EXPECT_EQ(toHex(out), toHex(hex(c.bytes))) << c.name;
        EXPECT_TRUE(amf::decodeAmf3(out).deepEquals(c.in)) << c.name;
    }
}

TEST(Amf3Encode, TypedObjectsGoOutDynamicWithTheirClassAlias) {
    auto o = std::make_shared<rt::Object>();
    o->className = "vo.Row";
    o->set("id", 7);
    ByteArray out = amf::encodeAmf3(Value(o));
    // 0b announces a dynamic object with new traits, and 0d is the class name's length, 6 x 2 + 1.
    // The members follow as name and value, and the empty name 01 ends them.
    EXPECT_EQ(toHex(out), toHex(cat({hex("0a 0b 0d"), ascii("vo.Row"), hex("05 69 64 04 07 01")})));
    Value back = amf::decodeAmf3(out);
    EXPECT_EQ(back.asObject()->className, "vo.Row");
    EXPECT_EQ(back["id"].asNumber(), 7);
}

TEST(Amf3Encode, RecordsAreRefused) {
    struct R : rt::Record {
        std::string_view typeName() const override { return "R"; }
    };
    // Records have no form in AMF, so the encoder throws rather than write something the reader
    // cannot turn back.
    EXPECT_THROW(amf::encodeAmf3(Value(std::make_shared<R>())), amf::EncodeError);
}

TEST(Amf3Encode, CyclicInputIsWrittenAsAReference) {
    auto l = std::make_shared<rt::List>();
    // The list now owns itself through its shared pointer and would never be freed unless the
    // cycle is broken.
    l->items.push_back(Value(l));
    ByteArray out = amf::encodeAmf3(Value(l));
    l->items.clear();  // break the cycle we made
    // The encoder enters a list in its table before writing the items, so the inner 09 00 can name
    // the list that is still being written.
    EXPECT_EQ(toHex(out), "09 03 01 09 00");
    // Reading it back would make a list own itself: refused.
    EXPECT_THROW(amf::decodeAmf3(out), amf::DecodeError);
}

TEST(Amf3Decode, EveryTypeTheServerMaySend) {
    struct Case {
        const char* name;
        ByteArray bytes;
        const char* json;
    };
    const std::string ac = "flex.messaging.io.ArrayCollection";
    // The number after 0a packs flags and a count: 23 is binary 10 0011, two sealed members and no
    // dynamic ones, while 1b is 1 1011, one sealed member with dynamic ones after it. Dates become
    // their milliseconds, dictionary keys become text, and an ArrayCollection is replaced by the
    // list it wraps.
    const Case cases[] = {
        {"sealed traits", hex("0a 23 01 03 61 03 62 04 01 04 02"), R"({"a":1,"b":2})"},
        {"sealed and dynamic", hex("0a 1b 01 03 61 04 01 03 62 04 02 01"), R"({"a":1,"b":2})"},
        {"traits by reference", hex("09 05 01 0a 13 01 03 61 04 01 0a 01 04 02"), R"([{"a":1},{"a":2}])"},
        {"object by reference", hex("09 05 01 0a 0b 01 01 0a 02"), R"([{},{}])"},
        {"named array", hex("09 03 03 6b 06 03 76 01 04 07"), R"({"k":"v","0":7})"},
        {"date", hex("08 01 42 77 48 76 e8 00 00 00"), "1600000000000"},
        {"xml", hex("0b 07 3c 61 2f"), R"("<a/")"},
        {"vector int", hex("0d 05 00 ff ff ff ff 00 00 00 02"), "[-1,2]"},
        {"vector uint", hex("0e 03 00 ff ff ff ff"), "[4294967295]"},
        {"vector double", hex("0f 03 01 3f f8 00 00 00 00 00 00"), "[1.5]"},
        {"vector object", hex("10 05 00 01 04 01 06 03 61"), R"([1,"a"])"},
        {"dictionary", hex("11 05 00 06 03 6b 04 01 04 02 06 03 76"), R"({"k":1,"2":"v"})"},
        {"array collection", cat({hex("0a 07 43"), ascii(ac), hex("09 05 01 04 05 06 01")}), R"([5,""])"},
        {"undefined", hex("00"), "null"},
    };
    for (const auto& c : cases) {
        Value v;
        ASSERT_NO_THROW(v = amf::decodeAmf3(c.bytes)) << c.name;
        EXPECT_EQ(rt::toJson(v), c.json) << c.name;
    }
    // JSON shows undefined as null, so the difference between the two is checked on the value
    // itself.
    EXPECT_TRUE(amf::decodeAmf3(hex("00")).isMissing());
    EXPECT_TRUE(amf::decodeAmf3(hex("0c 05 09 08")).isBytes());
    // A repeated key keeps its first position and takes the last value.
    Value dup = amf::decodeAmf3(hex("0a 0b 01 03 61 04 01 03 62 04 02 00 04 03 01"));
    EXPECT_EQ(rt::toJson(dup), R"({"a":3,"b":2})");
    // The same in an object past the size where the decoder switches to an index.
    ByteArray wide = hex("0a 0b 01");
    // Twenty keys of two letters, ak to tk, each with its index as the value. Each key also enters
    // the string table, so key i is string reference i.
    for (int i = 0; i < 20; ++i)
        wide.insert(wide.end(),
                    {0x05, static_cast<std::uint8_t>('a' + i), 'k', 0x04, static_cast<std::uint8_t>(i)});
    wide.insert(wide.end(), {0x04, 0x04, 0x63, 0x01});  // key reference 2 ("ck") again, then the end
    Value w = amf::decodeAmf3(wide);
    // Twenty and not 21: the repeated key replaced the value 2 with 99 (0x63) in its old place.
    ASSERT_EQ(w.asObject()->size(), 20u);
    EXPECT_EQ(w.asObject()->entries()[2].first, "ck");
    EXPECT_EQ(w["ck"].asNumber(), 99);
    EXPECT_EQ(w["tk"].asNumber(), 19);
}

TEST(Amf3Decode, BadBytesEndInAnError) {
    std::string deep;
    // A hundred lists of one item each, one inside the other. The bytes are well formed, so only
    // the depth limit can refuse them.
    for (int i = 0; i < 100; ++i) deep += "09 03 01 ";
    deep += "01";
    struct Case {
        const char* name;
        ByteArray bytes;
    };
    // Besides cut data, the table holds counts far beyond the bytes present, such as a string said
    // to be 268435455 bytes long, references to entries that do not exist, and references to a
    // container still being read, which would make it own itself.
    const Case cases[] = {
        {"empty", {}},
        {"unknown marker", hex("12")},
        {"truncated integer", hex("04 81")},
        {"truncated double", hex("05 3f f0")},
        {"string longer than data", hex("06 09 61")},
        {"huge string length", hex("06 ff ff ff ff")},
        {"string reference out of range", hex("06 02")},
        {"object reference out of range", hex("09 02")},
        {"traits reference out of range", hex("0a 05")},
        {"list to itself", hex("09 03 01 09 00")},
        {"object member to itself", hex("0a 0b 01 03 61 0a 00 01")},
        {"array count beyond data", hex("09 ff ff ff 7f 01")},
        {"sealed count beyond data", hex("0a ff ff ff f3 01")},
        {"vector count beyond data", hex("0d ff ff ff 7f 00 00 00 00 01")},
        {"dictionary key that is an object", hex("11 03 00 0a 0b 01 01 04 01")},
        {"unknown externalizable", cat({hex("0a 07 07"), ascii("x.Y"), hex("04 01")})},
        {"nesting too deep", hex(deep)},
        {"unterminated dynamic object", hex("0a 0b 01 03 61 04 01")},
        {"trailing bytes", hex("04 01 04 02")},
    };
    for (const auto& c : cases) EXPECT_THROW(amf::decodeAmf3(c.bytes), amf::DecodeError) << c.name;
}

TEST(Amf3Decode, ValueCapStopsWideInputs) {
    // 1000 integers: fine by default, refused with a cap of 100.
    ByteArray bytes = hex("09 8f 51 01");  // 1000 dense items
    for (int i = 0; i < 1000; ++i) bytes.insert(bytes.end(), {0x04, 0x01});
    EXPECT_EQ(amf::decodeAmf3(bytes).asList()->items.size(), 1000u);
    amf::Limits tight;
    // Only the cap on values changes; the same bytes were accepted just above.
    tight.maxValues = 100;
    EXPECT_THROW(amf::decodeAmf3(bytes, tight), amf::DecodeError);
}

TEST(Amf0, GoldenValuesBothWays) {
    struct Case {
        const char* name;
        Value in;
        const char* bytes;
    };
    // Strings carry a 16-bit length, and an object ends with an empty name followed by 09. AMF0
    // has no form for byte arrays, so they go out after the marker 11, which switches to AMF3 for
    // that value.
    const Case cases[] = {
        {"number", Value(1.5), "00 3f f8 00 00 00 00 00 00"},
        {"true", Value(true), "01 01"},
        {"string", Value("ab"), "02 00 02 61 62"},
        {"null", Value(), "05"},
        {"object", Value::object({{"a", true}}), "03 00 01 61 01 01 00 00 09"},
        {"strict array", Value::list({1, "x"}), "0a 00 00 00 02 00 3f f0 00 00 00 00 00 00 02 00 01 78"},
        {"bytes switch to AMF3", Value::bytes({9}), "11 0c 03 09"},
    };
    for (const auto& c : cases) {
        ByteArray out = amf::encodeAmf0(c.in);
        EXPECT_EQ(toHex(out), toHex(hex(c.bytes))) << c.name;
        EXPECT_TRUE(amf::decodeAmf0(out).deepEquals(c.in)) << c.name;
    }
    EXPECT_TRUE(amf::decodeAmf0(hex("06")).isMissing());
}

TEST(Amf0, DecodesWhatOtherWritersSend) {
    struct Case {
        const char* name;
        ByteArray bytes;
        const char* json;
    };
    // Forms the encoder is not shown to write but the decoder must read. In the reference case the
    // outer array is entry 0, so 07 00 01 names the first object inside it.
    const Case cases[] = {
        // A status object as an independent AMF0 writer emits it.
        {"status object",
         hex("030004636f646502000c5365727665722e4572726f7200056c6576656c0200056572726f7200016e00400800000000"
             "0000000009"),
         R"({"code":"Server.Error","level":"error","n":3})"},
        {"ecma array", hex("08 00 00 00 01 00 01 6b 02 00 01 76 00 00 09"), R"({"k":"v"})"},
        {"reference", hex("0a 00 00 00 02 03 00 00 09 07 00 01"), R"([{},{}])"},
        {"long string", hex("0c 00 00 00 02 68 69"), R"("hi")"},
        {"date", hex("0b 42 77 48 76 e8 00 00 00 00 00"), "1600000000000"},
        {"switch to AMF3", hex("11 0a 0b 01 03 61 04 05 01"), R"({"a":5})"},
    };
    for (const auto& c : cases) {
        Value v;
        ASSERT_NO_THROW(v = amf::decodeAmf0(c.bytes)) << c.name;
        EXPECT_EQ(rt::toJson(v), c.json) << c.name;
    }
    // A typed object carries its class name, here 3 bytes long, before its members.
    Value typed = amf::decodeAmf0(cat({hex("10 00 03"), ascii("a.B"), hex("00 01 78 05 00 00 09")}));
    EXPECT_EQ(typed.asObject()->className, "a.B");
    EXPECT_TRUE(typed["x"].isNull());
}

TEST(Amf0, BadBytesEndInAnError) {
    struct Case {
        const char* name;
        ByteArray bytes;
    };
    // In the array to itself, 07 00 00 names the array whose items are still being read. The movie
    // clip marker is known but has no value to turn into, and a failure after the switch to AMF3
    // must surface as the same error type.
    const Case cases[] = {
        {"truncated string", hex("02 00 05 61")},
        {"object end alone", hex("09")},
        {"movie clip", hex("04")},
        {"reference out of range", hex("07 00 00")},
        {"array to itself", hex("0a 00 00 00 01 07 00 00")},
        {"strict array count beyond data", hex("0a ff ff ff ff")},
        {"unterminated object", hex("03 00 01 61 05")},
        {"long string beyond data", hex("0c ff ff ff ff 00")},
        {"bad AMF3 after the switch", hex("11 12")},
    };
    for (const auto& c : cases) EXPECT_THROW(amf::decodeAmf0(c.bytes), amf::DecodeError) << c.name;
}

TEST(AmfPacket, RequestBytesSwitchEachArgumentToAmf3) {
    amf::Packet p;
    p.messages.push_back({"Tvk.Login", "/1", Value::list({"u", "p"})});
    ByteArray out = amf::encodePacket(p);
    // The arguments form an AMF0 array, and each one switches to AMF3 by its own marker 11. The
    // body length 0d is 13: 5 bytes for the array marker and its count, then 4 for each of the two
    // one-letter strings.
    ByteArray expected = cat({hex("00 03 00 00 00 01 00 09"), ascii("Tvk.Login"), hex("00 02"), ascii("/1"),
                              hex("00 00 00 0d 0a 00 00 00 02 11 06 03 75 11 06 03 70")});
    EXPECT_EQ(toHex(out), toHex(expected));

    amf::Packet back = amf::decodePacket(out);
    ASSERT_EQ(back.messages.size(), 1u);
    EXPECT_EQ(back.messages[0].targetUri, "Tvk.Login");
    EXPECT_EQ(back.messages[0].responseUri, "/1");
    EXPECT_EQ(rt::toJson(back.messages[0].body), R"(["u","p"])");
}

TEST(AmfPacket, RepliesWithHeadersAndSeveralMessagesRoundTrip) {
    amf::Packet p;
    p.headers.push_back({"Credentials", true, Value::object({{"userid", "x"}})});
    p.messages.push_back({"/1/onResult", "null", Value::object({{"userId", 5}, {"name", "Ayşe"}})});
    p.messages.push_back({"/2/onStatus", "null", Value::object({{"code", "Server.Error"}})});
    // decodePacket is not told which encoding was used; it has to see it from the markers in the
    // body.
    for (auto enc : {amf::BodyEncoding::Amf3, amf::BodyEncoding::Amf0}) {
        amf::Packet back = amf::decodePacket(amf::encodePacket(p, enc));
        ASSERT_EQ(back.headers.size(), 1u);
        EXPECT_TRUE(back.headers[0].mustUnderstand);
        EXPECT_EQ(rt::toJson(back.headers[0].value), R"({"userid":"x"})");
        ASSERT_EQ(back.messages.size(), 2u);
        EXPECT_EQ(back.messages[1].targetUri, "/2/onStatus");
        EXPECT_EQ(rt::toJson(back.messages[0].body), R"({"userId":5,"name":"Ayşe"})");
    }
}

TEST(AmfPacket, BrokenEnvelopesEndInAnError) {
    amf::Packet p;
    p.messages.push_back({"/1/onResult", "null", Value(true)});
    ByteArray good = amf::encodePacket(p);
    // The copies below each change one thing in this packet, so it must be readable itself, or
    // their failures would prove nothing.
    ASSERT_NO_THROW(amf::decodePacket(good));

    ByteArray badVersion = good;
    // Bytes 0 and 1 are the version, 2 and 3 the number of headers, 4 and 5 the number of
    // messages.
    badVersion[1] = 9;
    ByteArray shortBody = good;
    // The body is two bytes, the switch marker and the value true, so the last byte of its length
    // is third from the end.
    shortBody[shortBody.size() - 3] = 0x01;  // body length 1 cuts the value
    ByteArray trailing = good;
    trailing.push_back(0);
    ByteArray moreMessages = good;
    moreMessages[5] = 2;  // says two messages, holds one

    for (const auto& [name, bytes] : std::vector<std::pair<const char*, ByteArray>>{
             {"version", badVersion},
             {"body cut by its length", shortBody},
             {"trailing", trailing},
             {"missing message", moreMessages},
             {"truncated", ByteArray(good.begin(), good.end() - 1)},
             {"garbage", ascii("<html>502 Bad Gateway</html>")},
         })
        EXPECT_THROW(amf::decodePacket(bytes), amf::DecodeError) << name;
}

// ---------------------------------------------------------------------------
// Hostile replies: values shared through references, counts that claim more
// than the data holds, and running out of memory.

namespace {

/// Every allocation of this test program goes through here, so that a test
/// can see what a decode asks for, or refuse large blocks as a full memory
/// would.
struct AllocationWatch {
    // Atomic because any thread may allocate. The initial values are constants, so allocations
    // made before main can already read them.
    static inline std::atomic<bool> active{false};
    // A running total: freed blocks are not taken off and refused requests are not counted.
    static inline std::atomic<std::size_t> requested{0};
    /// While active, a request for more bytes than this fails.
    static inline std::atomic<std::size_t> largestBlock{SIZE_MAX};

    // Runs f and returns the bytes requested meanwhile, with requests above largest failing. The
    // state is shared by the program, so calls must not be nested: the inner one would reset the
    // total and switch the watch off for the outer.
    template <class F>
    static std::size_t measure(F&& f, std::size_t largest = SIZE_MAX) {
        requested = 0;
        largestBlock = largest;
        // Switched on last, once the total and the block size are set.
        active = true;
        try {
            f();
        } catch (...) {
            // The watch must be off before the exception travels on, or the rest of the program
            // would keep running under the block size of this call.
            active = false;
            throw;
        }
        active = false;
        return requested;
    }
};

// Takes memory from malloc, since using new here would call itself without end. A request above
// the block size throws before it is counted.
void* allocate(std::size_t n) {
    if (AllocationWatch::active) {
        if (n > AllocationWatch::largestBlock) throw std::bad_alloc();
        AllocationWatch::requested += n;
    }
    // malloc may return null for zero bytes, which would look like a full memory, so at least one
    // byte is asked for.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

// These replace the global operators and therefore stand outside the unnamed namespace. The forms
// below belong together: memory from malloc has to go back through free, whichever delete is
// called.
void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
// This form must not throw, so a refused or failed request becomes null.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// Writes a number of at most 29 bits in one to four bytes, high bits first, the top bit of a byte
// meaning that another follows. For 100000 items the tests pass 200001, which gives 8c 9a 41.
void u29(ByteArray& out, std::uint32_t v) {
    if (v < 0x80) {
        out.push_back(static_cast<std::uint8_t>(v));
    } else if (v < 0x4000) {
        out.insert(out.end(), {static_cast<std::uint8_t>((v >> 7) | 0x80), static_cast<std::uint8_t>(v & 0x7F)});
    } else if (v < 0x200000) {
        out.insert(out.end(), {static_cast<std::uint8_t>((v >> 14) | 0x80),
                               static_cast<std::uint8_t>(((v >> 7) & 0x7F) | 0x80),
                               static_cast<std::uint8_t>(v & 0x7F)});
    } else {
        // The shifts differ from the shorter forms because the fourth byte has no continuation bit
        // and holds 8 bits of the number.
        out.insert(out.end(), {static_cast<std::uint8_t>((v >> 22) | 0x80),
                               static_cast<std::uint8_t>(((v >> 15) & 0x7F) | 0x80),
                               static_cast<std::uint8_t>(((v >> 8) & 0x7F) | 0x80),
                               static_cast<std::uint8_t>(v & 0xFF)});
    }
}

/// AMF3 lists `depth` deep, each holding the next one twice: inline, then by
/// reference. About five bytes a level, 2^(depth+1) - 1 values as a tree.
ByteArray sharedLists(int depth) {
    ByteArray out;
    // Opens the lists from the outside in. Each takes the next entry of the object table as it
    // starts, so the outermost is entry 0 and the innermost entry depth.
    for (int i = 0; i < depth; ++i) out.insert(out.end(), {0x09, 0x05, 0x01});
    out.insert(out.end(), {0x09, 0x01, 0x01});  // the innermost list, empty
    // Closes them from the inside out: the list at entry i - 1 gets as its second item a reference
    // to entry i, its first. With depth 1 the bytes are 09 05 01, 09 01 01, 09 02.
    for (int i = depth; i >= 1; --i) {
        out.push_back(0x09);
        u29(out, static_cast<std::uint32_t>(i) << 1);  // list i of the object table
    }
    return out;
}

/// A remoting reply to call 1 whose result is the AMF3 value `amf3`.
ByteArray replyWith(const ByteArray& amf3) {
    ByteArray out = cat({hex("00 03 00 00 00 01 00 0b"), ascii("/1/onResult"), hex("00 04"), ascii("null")});
    // One more than the value, for the marker 11 that switches the body to AMF3. The length is
    // written as four bytes, highest first.
    const std::uint32_t n = static_cast<std::uint32_t>(amf3.size() + 1);
    out.insert(out.end(), {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                           static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
    out.push_back(0x11);
    out.insert(out.end(), amf3.begin(), amf3.end());
    return out;
}

// Changes the cap on values and leaves the other limits at their defaults; withBytes does the same
// for the bytes.
amf::Limits withValues(std::size_t n) {
    amf::Limits l;
    l.maxValues = n;
    return l;
}

amf::Limits withBytes(std::size_t n) {
    amf::Limits l;
    l.maxBytes = n;
    return l;
}

}  // namespace

TEST(AmfLimits, AReferenceWeighsAsMuchAsTheValueItNames) {
    // Nested chains: 41 lists, then 40 more whose innermost holds the first
    // chain by reference, so that the value nests 82 deep.
    ByteArray deepByReference = hex("09 05 01");
    for (int i = 0; i < 40; ++i) deepByReference.insert(deepByReference.end(), {0x09, 0x03, 0x01});
    deepByReference.insert(deepByReference.end(), {0x09, 0x01, 0x01});
    for (int i = 0; i < 40; ++i) deepByReference.insert(deepByReference.end(), {0x09, 0x03, 0x01});
    // Entry 1 is the head of the first chain, as the enclosing list is entry 0. The depth is 1 +
    // 40 + 41 = 82, although no list is written more than 42 deep in the bytes.
    deepByReference.insert(deepByReference.end(), {0x09, 0x02});
    // One text of 1000 bytes and 100 references to it: 101 000 bytes of text.
    ByteArray sharedText = hex("09 81 4b 01 06 8f 51");
    sharedText.insert(sharedText.end(), 1000, 'a');
    for (int i = 0; i < 100; ++i) sharedText.insert(sharedText.end(), {0x06, 0x00});
    // Twenty objects with one 50-byte member name, the traits sent once:
    // 50 bytes read and 20 x 50 bytes of keys made.
    ByteArray sharedTraits = hex("09 29 01 0a 13 01 65");
    sharedTraits.insert(sharedTraits.end(), 50, 'k');
    sharedTraits.push_back(0x01);
    // Three bytes for each further object: its marker, a reference to traits 0, and null for the
    // member. The name is not sent again, yet each object made from it counts its 50 bytes.
    for (int i = 0; i < 19; ++i) sharedTraits.insert(sharedTraits.end(), {0x0a, 0x01, 0x01});
    // A list of three, the second and third AMF0 references to the first:
    // 1 + 3 x 4 values.
    ByteArray amf0Shared = hex("0a 00 00 00 03 0a 00 00 00 03 05 05 05 07 00 01 07 00 01");

    struct Case {
        const char* name;
        ByteArray bytes;
        amf::Limits limits;
        bool accepted;
    };
    // The limits come in pairs, one exactly at the weight of the value and one just below it, so
    // that counting one too many or too few is noticed. Nine levels of shared lists weigh 2^10 - 1
    // = 1023 values, and the AMF0 array weighs 13.
    const Case cases[] = {
        // 135 bytes that are 2^27 - 1 values as a tree.
        {"lists shared 26 deep", replyWith(sharedLists(26)), {}, false},
        {"lists shared 28 deep", replyWith(sharedLists(28)), {}, false},
        {"lists shared 9 deep, 1023 values, at the cap", replyWith(sharedLists(9)), withValues(1023), true},
        {"lists shared 9 deep, over the cap", replyWith(sharedLists(9)), withValues(1022), false},
        {"nested by reference beyond the depth limit", replyWith(deepByReference), {}, false},
        {"text by reference within the bytes", replyWith(sharedText), withBytes(101000), true},
        {"text by reference beyond the bytes", replyWith(sharedText), withBytes(100999), false},
        {"member names of shared traits within the bytes", replyWith(sharedTraits), withBytes(1050), true},
        {"member names of shared traits beyond the bytes", replyWith(sharedTraits), withBytes(1049), false},
        {"AMF0 references within the cap", cat({hex("00 03 00 00 00 01 00 0b"), ascii("/1/onResult"),
                                                 hex("00 04"), ascii("null"), hex("00 00 00 13"), amf0Shared}),
         withValues(13), true},
        {"AMF0 references over the cap", cat({hex("00 03 00 00 00 01 00 0b"), ascii("/1/onResult"),
                                               hex("00 04"), ascii("null"), hex("00 00 00 13"), amf0Shared}),
         withValues(12), false},
    };
    for (const auto& c : cases) {
        if (!c.accepted) {
            EXPECT_THROW(amf::decodePacket(c.bytes, c.limits), amf::DecodeError) << c.name;
            continue;
        }
        amf::Packet p;
        ASSERT_NO_THROW(p = amf::decodePacket(c.bytes, c.limits)) << c.name;
        ASSERT_EQ(p.messages.size(), 1u) << c.name;
    }

    // What the decoder lets through, a walk of it as a tree visits no more
    // values than the cap.
    const Value shared = amf::decodePacket(replyWith(sharedLists(9)), withValues(1023)).messages[0].body;
    const std::string json = rt::toJson(shared);
    // Each list writes one opening bracket each time the walk reaches it, so the brackets count
    // the values as a tree.
    EXPECT_EQ(std::count(json.begin(), json.end(), '['), 1023);
    // Counting a reference at full weight must not turn it into a copy: both items are still the
    // same list.
    EXPECT_TRUE(shared.at(0).same(shared.at(1))) << "the shared list stays one list";
}

TEST(AmfLimits, ClaimedCountsReserveNoMoreThanTheDataCanFill) {
    // A 4 MB reply of lists nested 60 deep, each claiming as many items as
    // bytes are left, then nulls: every claim fits the bytes left on its own,
    // but not beside the claims around it.
    constexpr std::size_t kSize = 4u << 20;
    ByteArray nested;
    nested.reserve(kSize);
    for (int i = 0; i < 60; ++i) {
        nested.push_back(0x09);
        // After the marker, the count takes 4 bytes and the empty key 1. The first list claims
        // 4194297 items with 4194298 bytes left, so a check against the remaining bytes alone lets
        // it pass.
        u29(nested, static_cast<std::uint32_t>(((kSize - nested.size() - 6) << 1) | 1));
        nested.push_back(0x01);
    }
    // Nulls of one byte each fill the rest. They can satisfy the innermost list, after which the
    // lists around it run out of data.
    nested.resize(kSize, 0x01);
    const ByteArray reply = replyWith(nested);
    std::size_t asked = AllocationWatch::measure([&] {
        EXPECT_THROW(amf::decodePacket(reply), amf::DecodeError);
    });
    // One list's room for its items at most, never one for each level.
    EXPECT_LT(asked, 100 * kSize);

    // A list whose items are all there is read whole.
    ByteArray nulls = hex("09");
    u29(nulls, (100000u << 1) | 1);
    nulls.push_back(0x01);
    nulls.insert(nulls.end(), 100000, 0x01);
    EXPECT_EQ(amf::decodeAmf3(nulls).asList()->items.size(), 100000u);
}

TEST(AmfLimits, RunningOutOfMemoryIsADecodeError) {
    // A well-formed reply with a list of 100 000 texts, decoded while blocks
    // of more than 64 kB cannot be had.
    ByteArray texts = hex("09");
    u29(texts, (100000u << 1) | 1);
    texts.push_back(0x01);
    // Each item is the one-letter text x, written in full and not as a reference.
    for (int i = 0; i < 100000; ++i) texts.insert(texts.end(), {0x06, 0x03, 0x78});
    const ByteArray reply = replyWith(texts);
    const ByteArray amf0 = cat({hex("11"), texts});
    // Without the block size the reply decodes, so the errors below come from memory alone.
    ASSERT_EQ(amf::decodePacket(reply).messages[0].body.asList()->items.size(), 100000u);
    // Each of the three entry points has to turn the failed allocation into its own error type,
    // since callers would otherwise meet a bad_alloc.
    for (const auto& decode : std::vector<std::function<void()>>{
             [&] { (void)amf::decodePacket(reply); },
             [&] { (void)amf::decodeAmf3(texts); },
             [&] { (void)amf::decodeAmf0(amf0); },
         }) {
        // Room for 100 000 items in one block is more than 65536 bytes even at one byte an item,
        // so the list cannot get it.
        AllocationWatch::measure([&] { EXPECT_THROW(decode(), amf::DecodeError); }, 64u << 10);
    }
}
