/*
 * Encodes and decodes values in the two AMF formats and the packets that carry them. Encoding goes
 * from a Value through Amf0Writer or Amf3Writer into one growing Writer buffer, with tables that
 * turn repeated shared objects into references. Decoding runs the other way over a Reader, while
 * one Budget, shared by all nested readers of a decode, limits values, bytes and nesting, and
 * Claim limits the room reserved for lists. An AMF0 stream can switch to AMF3 for a single value,
 * and each switch starts with empty reference tables on both sides.
 */
#include "runtime/net/Amf.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <new>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace rt::amf {

namespace {

// ---------------------------------------------------------------------------
// Byte access

class Writer {
  public:
    void u8(std::uint8_t b) { out_.push_back(b); }
    // Numbers go out with the high byte first, and Reader puts them together in the same order.
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v >> 8));
        u8(static_cast<std::uint8_t>(v));
    }
    void u32(std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) u8(static_cast<std::uint8_t>(v >> s));
    }
    void f64(double d) {
        auto bits = std::bit_cast<std::uint64_t>(d);
        for (int s = 56; s >= 0; s -= 8) u8(static_cast<std::uint8_t>(bits >> s));
    }
    void raw(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }
    void raw(std::span<const std::uint8_t> s) { out_.insert(out_.end(), s.begin(), s.end()); }
    // Seven bits go into each byte with 0x80 as the "more follows" flag, except that a fourth byte
    // holds eight full bits, 7 + 7 + 7 + 8 = 29. For example, 300 is written as 0x82 0x2C: 300 >>
    // 7 is 2 and the low seven bits are 44.
    void u29(std::uint32_t v) {
        if (v > 0x1FFFFFFF) throw EncodeError("AMF3: value does not fit in 29 bits");
        if (v < 0x80) {
            u8(static_cast<std::uint8_t>(v));
        } else if (v < 0x4000) {
            u8(static_cast<std::uint8_t>((v >> 7) | 0x80));
            u8(static_cast<std::uint8_t>(v & 0x7F));
        } else if (v < 0x200000) {
            u8(static_cast<std::uint8_t>((v >> 14) | 0x80));
            u8(static_cast<std::uint8_t>(((v >> 7) & 0x7F) | 0x80));
            u8(static_cast<std::uint8_t>(v & 0x7F));
        } else {
            u8(static_cast<std::uint8_t>((v >> 22) | 0x80));
            u8(static_cast<std::uint8_t>(((v >> 15) & 0x7F) | 0x80));
            u8(static_cast<std::uint8_t>(((v >> 8) & 0x7F) | 0x80));
            u8(static_cast<std::uint8_t>(v & 0xFF));
        }
    }
    /// AMF0 short string (U16 length).
    void utf(std::string_view s) {
        if (s.size() > 0xFFFF) throw EncodeError("AMF0: string too long for a short string");
        u16(static_cast<std::uint16_t>(s.size()));
        raw(s);
    }
    ByteArray take() { return std::move(out_); }
    std::size_t size() const { return out_.size(); }
    // Overwrites four bytes that were written earlier as a placeholder; `at + 4` must not exceed
    // size().
    void patchU32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    }

  private:
    ByteArray out_;
};

class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> b) : b_(b) {}
    std::size_t left() const { return b_.size() - pos_; }
    std::size_t pos() const { return pos_; }
    bool atEnd() const { return pos_ == b_.size(); }
    // Each read passes through here before it touches the bytes, so pos_ never goes beyond the end
    // and left() cannot wrap below zero. Comparing against left() also avoids the overflow that
    // pos_ + n could have.
    void need(std::size_t n) const {
        if (n > left()) throw DecodeError("AMF: unexpected end of data");
    }
    std::uint8_t u8() {
        need(1);
        return b_[pos_++];
    }
    std::uint8_t peek() const {
        need(1);
        return b_[pos_];
    }
    std::uint16_t u16() {
        need(2);
        std::uint16_t v = static_cast<std::uint16_t>((b_[pos_] << 8) | b_[pos_ + 1]);
        pos_ += 2;
        return v;
    }
    std::uint32_t u32() {
        need(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | b_[pos_ + i];
        pos_ += 4;
        return v;
    }
    double f64() {
        need(8);
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = (bits << 8) | b_[pos_ + i];
        pos_ += 8;
        return std::bit_cast<double>(bits);
    }
    // Up to three bytes give seven bits each, and the loop returns at the first one without the
    // high bit. Reaching the fourth byte means it is taken whole: 0x82 0x2C gives (2 << 7) | 44 =
    // 300.
    std::uint32_t u29() {
        std::uint32_t v = 0;
        for (int i = 0; i < 3; ++i) {
            std::uint8_t b = u8();
            if (!(b & 0x80)) return (v << 7) | b;
            v = (v << 7) | (b & 0x7F);
        }
        return (v << 8) | u8();
    }
    std::string str(std::size_t n) {
        need(n);
        std::string s(reinterpret_cast<const char*>(b_.data() + pos_), n);
        pos_ += n;
        return s;
    }
    // Returns a view into the input rather than a copy, valid only as long as the input buffer is.
    std::span<const std::uint8_t> bytes(std::size_t n) {
        need(n);
        auto s = b_.subspan(pos_, n);
        pos_ += n;
        return s;
    }
    void skip(std::size_t n) {
        need(n);
        pos_ += n;
    }

  private:
    std::span<const std::uint8_t> b_;
    std::size_t pos_ = 0;
};

/// Builds an object's entries without the quadratic cost of Object::set on
/// inputs with many keys; a repeated key replaces the earlier value in place.
/// Small objects (the usual case) are searched directly; a hash index is
/// built only once an object grows past a few keys.
class ObjectBuilder {
  public:
    explicit ObjectBuilder(Object& o) : o_(o) {}
    void set(std::string key, Value v) {
        auto& entries = o_.entries();
        // Up to 16 entries are kept unique by this search, so the index can later be built from
        // them without meeting a key twice.
        if (entries.size() < kLinear) {
            for (auto& e : entries) {
                if (e.first == key) {
                    e.second = std::move(v);
                    return;
                }
            }
            entries.emplace_back(std::move(key), std::move(v));
            return;
        }
        // Runs once, when a set() first finds 16 entries; from then on the index must follow each
        // append. It stores positions rather than pointers because the entries may move as the
        // list grows.
        if (index_.empty())
            for (std::size_t i = 0; i < entries.size(); ++i) index_.emplace(entries[i].first, i);
        auto [it, fresh] = index_.try_emplace(key, entries.size());
        // try_emplace was given the key as an lvalue and copied it, so the key can still be moved
        // into the entry here. The position it recorded is the size before this append, which is
        // the new entry's index.
        if (fresh)
            entries.emplace_back(std::move(key), std::move(v));
        else
            entries[it->second].second = std::move(v);
    }

  private:
    static constexpr std::size_t kLinear = 16;
    Object& o_;
    std::unordered_map<std::string, std::size_t> index_;
};

/// What one value read from the input weighs: the values it holds counted as
/// a tree (itself included), its bytes of text and byte arrays, and how many
/// levels of lists and objects it nests. A reference to the value weighs as
/// much again.
struct Weight {
    std::size_t values = 1;
    std::size_t bytes = 0;
    std::size_t height = 0;
};

/// Counts values, bytes and nesting for one decode; shared by the AMF0 reader
/// and the AMF3 readers it switches to.
struct Budget {
    const Limits& limits;
    std::size_t values = 0;
    std::size_t bytes = 0;
    std::size_t depth = 0;
    /// Deepest nesting reached since the innermost open Span began.
    std::size_t peak = 0;
    /// Bytes that the items still to come of the open lists need at least.
    std::size_t pending = 0;

    void count() {
        if (++values > limits.maxValues) throw DecodeError("AMF: too many values");
    }
    void countBytes(std::size_t n) {
        // Since bytes never exceeds maxBytes, the subtraction cannot wrap, whereas bytes + n could
        // overflow for a huge n.
        if (n > limits.maxBytes - bytes) throw DecodeError("AMF: too much text");
        bytes += n;
    }
    /// A reference, already counted as one value: the value it names again,
    /// at the current nesting.
    void countAgain(const Weight& w) {
        // The marker of the reference has already counted one value, hence the minus one. With 10
        // values counted, a reference to a list of three numbers (weight 4) brings the total to
        // 13. Without this, a few bytes of nested references could stand for an enormous tree.
        if (w.values - 1 > limits.maxValues - values) throw DecodeError("AMF: too many values");
        values += w.values - 1;
        countBytes(w.bytes);
        // The referenced value may sit deeper here than where it was first read, so its height is
        // added to the current depth and tested again.
        if (depth + w.height > limits.maxDepth) throw DecodeError("AMF: nesting too deep");
        peak = std::max(peak, depth + w.height);
    }
};

class DepthGuard {
  public:
    explicit DepthGuard(Budget& b) : b_(b) {
        // Since the readers recurse for nested values, this limit also bounds the use of the call
        // stack.
        if (++b_.depth > b_.limits.maxDepth) throw DecodeError("AMF: nesting too deep");
        b_.peak = std::max(b_.peak, b_.depth);
    }
    ~DepthGuard() { --b_.depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

  private:
    Budget& b_;
};

/// Measures the weight of one value while it is read. Begun after the
/// value's marker was counted and before its DepthGuard.
class Span {
  public:
    // The value's own marker is already in b.values, so one is taken off to make the weight
    // include the value itself.
    explicit Span(Budget& b)
        : b_(b), values_(b.values - 1), bytes_(b.bytes), depth_(b.depth), outerPeak_(b.peak) {
        // Peak restarts at the current depth so that it measures this value alone, not a deeper
        // neighbour read earlier. For a list that holds a list, begun at depth 0, the guards raise
        // it to 2, and done() reports a height of 2.
        b_.peak = b_.depth;
    }
    Span(const Span&) = delete;
    Span& operator=(const Span&) = delete;

    /// The weight of what was read since the span began.
    Weight done() {
        Weight w{b_.values - values_, b_.bytes - bytes_, b_.peak - depth_};
        // Hands the larger peak back to the enclosing span, which would otherwise miss the nesting
        // inside this value or what it had seen before.
        b_.peak = std::max(outerPeak_, b_.peak);
        return w;
    }

  private:
    Budget& b_;
    std::size_t values_, bytes_, depth_, outerPeak_;
};

/// The claim of a list on the bytes that are left: `count` items of at least
/// `itemBytes` bytes each must fit beside what the enclosing lists still
/// claim, so that room reserved for the items of nested lists together never
/// exceeds what the input can fill. Call next() before reading each item.
class Claim {
  public:
    Claim(Budget& b, const Reader& r, std::size_t count, std::size_t itemBytes, const char* what)
        : b_(b), itemBytes_(itemBytes) {
        // Say 8 bytes are left and an outer list still waits for 3 items of one byte: 5 bytes are
        // free, so an inner list of 6 items is refused.
        const std::size_t free = r.left() > b.pending ? r.left() - b.pending : 0;
        // Dividing instead of multiplying keeps a huge count from overflowing. It also makes the
        // product added to pending below fit.
        if (count > free / itemBytes) throw DecodeError(std::string(what) + " longer than the data");
        left_ = count;
        b_.pending += count * itemBytes;
    }
    // Gives back what was not consumed, so pending is right again even when an exception leaves
    // the list half read.
    ~Claim() { b_.pending -= left_ * itemBytes_; }
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;

    void next() {
        --left_;
        b_.pending -= itemBytes_;
    }

  private:
    Budget& b_;
    std::size_t itemBytes_;
    std::size_t left_ = 0;
};

// NaN and the infinities fail the range test. Negative zero is kept out because the integer form
// has no sign for zero; it goes out as a double instead.
bool isAmf3Int(double d) {
    return d >= kAmf3IntMin && d <= kAmf3IntMax && std::trunc(d) == d && !(d == 0 && std::signbit(d));
}

// ---------------------------------------------------------------------------
// AMF3

namespace m3 {
constexpr std::uint8_t Undefined = 0x00, Null = 0x01, False = 0x02, True = 0x03, Integer = 0x04,
                       Double = 0x05, String = 0x06, XmlDoc = 0x07, Date = 0x08, Array = 0x09, Object = 0x0A,
                       Xml = 0x0B, ByteArray = 0x0C, VectorInt = 0x0D, VectorUint = 0x0E, VectorDouble = 0x0F,
                       VectorObject = 0x10, Dictionary = 0x11;
}

// Levels of lists and objects a writer enters before it gives up; the 257th nested level throws.
constexpr std::size_t kMaxEncodeDepth = 256;

// Writes one value and what it holds as AMF3. The three tables number strings, objects and class
// traits in the order they are written, and a reader numbers them the same way while reading, so
// an entry must be registered exactly where its inline form is written. One writer serves one
// stream of references; a new one starts all three numberings at zero.
class Amf3Writer {
  public:
    explicit Amf3Writer(Writer& w) : w_(w) {}

    void value(const Value& v) {
        switch (v.kind()) {
            case Value::Kind::Missing:
            // Neither an absent value nor a function has a form of its own in the format, so both
            // go out as undefined.
            case Value::Kind::Function:
                w_.u8(m3::Undefined);
                break;
            case Value::Kind::Null:
                w_.u8(m3::Null);
                break;
            case Value::Kind::Bool:
                w_.u8(v.asBool() ? m3::True : m3::False);
                break;
            case Value::Kind::Number:
                number(v.asNumber());
                break;
            case Value::Kind::Text:
                w_.u8(m3::String);
                string(v.asText());
                break;
            case Value::Kind::List:
                list(v.asList());
                break;
            case Value::Kind::Object:
                object(v.asObject());
                break;
            case Value::Kind::Bytes:
                bytes(v.asBytes());
                break;
            case Value::Kind::Record:
                throw EncodeError("AMF3: cannot encode a record; send a plain object");
        }
    }

  private:
    void number(double d) {
        if (isAmf3Int(d)) {
            w_.u8(m3::Integer);
            // The mask keeps the low 29 bits of the two's complement form: -1 becomes 0x1FFFFFFF,
            // written as four bytes of 0xFF.
            w_.u29(static_cast<std::uint32_t>(static_cast<std::int32_t>(d)) & 0x1FFFFFFF);
        } else {
            w_.u8(m3::Double);
            w_.f64(d);
        }
    }

    void string(const std::string& s) {
        // The empty string is written inline, as length 0 with the inline bit, and never enters
        // the table. Amf3Reader::string() leaves it out as well, which keeps the later string
        // numbers equal on both sides.
        if (s.empty()) {
            w_.u29(1);
            return;
        }
        if (auto it = strings_.find(s); it != strings_.end()) {
            w_.u29(static_cast<std::uint32_t>(it->second) << 1);
            return;
        }
        // The length shares its 29 bits with the inline flag, so it has 28 bits left. The same
        // bound applies to lists and byte arrays.
        if (s.size() >= (1u << 28)) throw EncodeError("AMF3: string too long");
        w_.u29(static_cast<std::uint32_t>(s.size() << 1) | 1);
        w_.raw(s);
        strings_.emplace(s, strings_.size());
    }

    /// Writes a reference and returns true when `p` was written before;
    /// otherwise registers it.
    bool reference(const void* p) {
        if (auto it = objects_.find(p); it != objects_.end()) {
            w_.u29(static_cast<std::uint32_t>(it->second) << 1);
            return true;
        }
        // Registered before the contents are written, so the outer object gets a lower number than
        // those inside it, and a value that contains itself ends in a reference instead of endless
        // recursion. Identity is the address, so equal but separate objects are each written in
        // full.
        objects_.emplace(p, objects_.size());
        return false;
    }

    void list(const std::shared_ptr<List>& l) {
        w_.u8(m3::Array);
        if (!l) {
            w_.u29(1);
            w_.u29(1);
            return;
        }
        if (reference(l.get())) return;
        if (l->items.size() >= (1u << 28)) throw EncodeError("AMF3: list too long");
        Depth d(*this);
        w_.u29(static_cast<std::uint32_t>(l->items.size() << 1) | 1);
        w_.u29(1);  // no named keys
        for (const auto& item : l->items) value(item);
    }

    void object(const std::shared_ptr<Object>& o) {
        w_.u8(m3::Object);
        if (!o) {
            w_.u29(0x0B);
            w_.u29(1);
            w_.u29(1);
            return;
        }
        if (reference(o.get())) return;
        Depth d(*this);
        // Every object goes out as dynamic: its keys differ from one object to
        // the next, and a peer reads dynamic members without knowing the class.
        if (auto it = traits_.find(o->className); it != traits_.end()) {
            w_.u29(static_cast<std::uint32_t>(it->second << 2) | 1);
        } else {
            traits_.emplace(o->className, traits_.size());
            w_.u29(0x0B);  // inline object, inline traits, dynamic, no sealed members
            string(o->className);
        }
        for (const auto& [key, val] : o->entries()) {
            if (key.empty()) continue;  // the empty key ends the member list
            string(key);
            value(val);
        }
        // The empty string closes the dynamic members, which is why an empty key cannot be sent.
        w_.u29(1);
    }

    void bytes(const std::shared_ptr<ByteArray>& b) {
        w_.u8(m3::ByteArray);
        if (!b) {
            w_.u29(1);
            return;
        }
        if (reference(b.get())) return;
        if (b->size() >= (1u << 28)) throw EncodeError("AMF3: byte array too long");
        w_.u29(static_cast<std::uint32_t>(b->size() << 1) | 1);
        w_.raw(std::span<const std::uint8_t>(*b));
    }

    // Raises the level for as long as one list or object is being written; the destructor lowers
    // it on the way out.
    struct Depth {
        explicit Depth(Amf3Writer& w) : w_(w) {
            if (++w_.depth_ > kMaxEncodeDepth) throw EncodeError("AMF3: nesting too deep");
        }
        ~Depth() { --w_.depth_; }
        Amf3Writer& w_;
    };

    Writer& w_;
    std::unordered_map<std::string, std::size_t> strings_;
    std::unordered_map<const void*, std::size_t> objects_;
    std::unordered_map<std::string, std::size_t> traits_;
    std::size_t depth_ = 0;
};

// Reads one AMF3 value and what it holds. Strings, objects and traits that arrive inline are
// appended to tables, and later references index them, so the moment of each append is part of the
// format. For objects, objects_, done_ and weights_ run in parallel: a slot is taken before the
// contents are read, and it may be referenced only after finish() has stored its weight.
class Amf3Reader {
  public:
    Amf3Reader(Reader& r, Budget& b) : r_(r), b_(b) {}

    Value value() {
        // Counted before the marker is read, because a Span opened further down relies on its
        // value being in the count already.
        b_.count();
        std::uint8_t marker = r_.u8();
        switch (marker) {
            case m3::Undefined:
                return Value::missing();
            case m3::Null:
                return Value();
            case m3::False:
                return Value(false);
            case m3::True:
                return Value(true);
            case m3::Integer: {
                // Bit 28 is the sign: 0x1FFFFFFF has it set, and with the top three bits filled in
                // it becomes 0xFFFFFFFF, which is -1.
                std::uint32_t u = r_.u29();
                // Sign-extend the 29-bit value.
                std::int32_t i = (u & 0x10000000) ? static_cast<std::int32_t>(u | 0xE0000000u)
                                                  : static_cast<std::int32_t>(u);
                return Value(i);
            }
            case m3::Double:
                return Value(r_.f64());
            case m3::String:
                return Value(string());
            case m3::XmlDoc:
            case m3::Xml:
                return xml();
            case m3::Date:
                return date();
            case m3::Array:
                return array();
            case m3::Object:
                return object();
            case m3::ByteArray:
                return byteArray();
            case m3::VectorInt:
            case m3::VectorUint:
            case m3::VectorDouble:
                return numberVector(marker);
            case m3::VectorObject:
                return objectVector();
            case m3::Dictionary:
                return dictionary();
            default:
                throw DecodeError("AMF3: unknown marker " + std::to_string(marker));
        }
    }

  private:
    struct Traits {
        std::string className;
        std::vector<std::string> sealed;
        bool dynamic = false;
        bool externalizable = false;
    };

    /// Reads the U29 header of a referencable value: true with the named
    /// value in `out` for a reference, which counts as that whole value
    /// again; false for an inline value.
    bool objectRef(std::uint32_t header, Value& out) {
        // The lowest bit tells the two forms apart: header 5 is an inline value with 2 in the
        // remaining bits, and header 4 is a reference to slot 2.
        if (header & 1) return false;
        std::size_t idx = header >> 1;
        if (idx >= objects_.size()) throw DecodeError("AMF3: object reference out of range");
        // Only finished values have a weight. Refusing the others also means that no value can
        // contain itself, so the shared pointers built here form no cycles.
        if (!done_[idx]) throw DecodeError("AMF3: reference to an object still being read");
        b_.countAgain(weights_[idx]);
        out = objects_[idx];
        return true;
    }

    /// A slot in the object table, for a value still being read.
    std::size_t addObject(Value v) {
        // The three vectors grow together, so that one slot number fits them all.
        objects_.push_back(std::move(v));
        done_.push_back(false);
        weights_.emplace_back();
        return objects_.size() - 1;
    }

    /// The value in `slot` is read: references to it are allowed from now on.
    void finish(std::size_t slot, Span& span) {
        weights_[slot] = span.done();
        done_[slot] = true;
    }

    std::string string() {
        std::uint32_t h = r_.u29();
        if (!(h & 1)) {
            std::size_t idx = h >> 1;
            if (idx >= strings_.size()) throw DecodeError("AMF3: string reference out of range");
            // A reference costs as much as the string it copies; otherwise one long string could
            // be multiplied by many two-byte references.
            b_.countBytes(strings_[idx].size());
            return strings_[idx];
        }
        std::size_t n = h >> 1;
        std::string s = r_.str(n);
        b_.countBytes(n);
        if (n > 0) strings_.push_back(s);
        return s;
    }

    Value xml() {
        std::uint32_t h = r_.u29();
        Value out;
        if (objectRef(h, out)) return out;
        // Opened only for inline values, after the reference test: countAgain() already accounts
        // for a referenced one.
        Span span(b_);
        std::size_t n = h >> 1;
        Value v(r_.str(n));
        b_.countBytes(n);
        // Text and dates hold no further objects, so taking the slot after reading them gives the
        // same number as taking it before.
        finish(addObject(v), span);
        return v;
    }

    Value date() {
        std::uint32_t h = r_.u29();
        Value out;
        if (objectRef(h, out)) return out;
        Span span(b_);
        Value v(r_.f64());
        finish(addObject(v), span);
        return v;
    }

    Value array() {
        std::uint32_t h = r_.u29();
        Value out;
        if (objectRef(h, out)) return out;
        Span span(b_);
        DepthGuard dg(b_);
        std::size_t dense = h >> 1;
        // Claimed before the named part is read, so that lists nested in the named values cannot
        // reserve the bytes the dense items need. One byte per item is the least a value can take,
        // its marker.
        Claim claim(b_, r_, dense, 1, "AMF3: array");
        // Named part first: a list until the first key, then an object.
        auto list = std::make_shared<List>();
        // Takes the slot before the items so that objects inside get higher numbers. Starting as a
        // list suits the usual case of no named keys.
        std::size_t slot = addObject(Value(list));
        std::shared_ptr<Object> obj;
        std::unique_ptr<ObjectBuilder> builder;
        for (std::string key = string(); !key.empty(); key = string()) {
            if (!obj) {
                obj = std::make_shared<Object>();
                builder = std::make_unique<ObjectBuilder>(*obj);
                // The slot must follow the change from list to object, since both later references
                // and the return value are taken from it.
                objects_[slot] = Value(obj);
            }
            builder->set(std::move(key), value());
        }
        if (obj) {
            for (std::size_t i = 0; i < dense; ++i) {
                claim.next();
                // With named keys present, the dense items join them under the keys "0", "1" and
                // so on. A named key of the same text is replaced by the dense item.
                builder->set(std::to_string(i), value());
            }
        } else {
            // The claim above has shown that at least `dense` bytes remain for the items, so a
            // made-up count cannot ask for room out of proportion to the input.
            list->items.reserve(dense);
            for (std::size_t i = 0; i < dense; ++i) {
                claim.next();
                list->items.push_back(value());
            }
        }
        finish(slot, span);
        return objects_[slot];
    }

    Value object() {
        std::uint32_t h = r_.u29();
        Value out;
        if (objectRef(h, out)) return out;
        // The header may point at known traits or announce new ones. The reference stays valid
        // while members are read, although nested objects may append to traits_.
        const Traits& t = traits(h);
        if (t.externalizable) return externalizable(t);
        Span span(b_);
        DepthGuard dg(b_);
        Claim claim(b_, r_, t.sealed.size(), 1, "AMF3: sealed members");
        auto obj = std::make_shared<Object>();
        obj->className = t.className;
        // The object copies the class name even when its traits are a reference that takes hardly
        // any input, so the copy is charged for each object. The sealed names below are charged
        // for the same reason.
        b_.countBytes(t.className.size());
        std::size_t slot = addObject(Value(obj));
        ObjectBuilder builder(*obj);
        for (const auto& name : t.sealed) {
            claim.next();
            b_.countBytes(name.size());
            builder.set(name, value());
        }
        // Dynamic members follow the sealed ones, and an empty key ends them. A dynamic key equal
        // to a sealed name replaces that value.
        if (t.dynamic)
            for (std::string key = string(); !key.empty(); key = string())
                builder.set(std::move(key), value());
        finish(slot, span);
        return Value(obj);
    }

    const Traits& traits(std::uint32_t h) {
        // Bit 0 belongs to the object, bit 1 says the traits are inline, bit 2 externalizable, bit
        // 3 dynamic, and the rest is the count of sealed names. 0x0B is therefore an inline
        // dynamic class with none, which is the header Amf3Writer sends.
        if (!(h & 2)) {
            std::size_t idx = h >> 2;
            if (idx >= traits_.size()) throw DecodeError("AMF3: traits reference out of range");
            return traits_[idx];
        }
        Traits t;
        t.externalizable = (h & 4) != 0;
        t.dynamic = (h & 8) != 0;
        std::size_t count = h >> 4;
        t.className = string();
        Claim claim(b_, r_, count, 1, "AMF3: sealed member names");
        t.sealed.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            claim.next();
            t.sealed.push_back(string());
        }
        traits_.push_back(std::move(t));
        return traits_.back();
    }

    Value externalizable(const Traits& t) {
        // The two wrappers that remoting servers commonly send; their
        // external form is the one value they wrap.
        if (t.className == "flex.messaging.io.ArrayCollection" ||
            t.className == "flex.messaging.io.ObjectProxy") {
            Span span(b_);
            DepthGuard dg(b_);
            // The wrapper takes a slot of its own ahead of the value it wraps. Without it, each
            // later object reference would point one slot too low.
            std::size_t slot = addObject(Value());
            Value inner = value();
            // A reference to the wrapper yields the inner value directly, so callers never see the
            // wrapper.
            objects_[slot] = inner;
            finish(slot, span);
            return inner;
        }
        throw DecodeError("AMF3: unknown externalizable class '" + t.className + "'");
    }

    Value byteArray() {
        std::uint32_t h = r_.u29();
        Value out;
        if (objectRef(h, out)) return out;
        Span span(b_);
        auto bytes = r_.bytes(h >> 1);
        b_.countBytes(bytes.size());
        Value v = Value::bytes(ByteArray(bytes.begin(), bytes.end()));
        finish(addObject(v), span);
        return v;
    }

    Value numberVector(std::uint8_t marker) {
        std::uint32_t h = r_.u29();
        Value out;
        if (objectRef(h, out)) return out;
        Span span(b_);
        DepthGuard dg(b_);
        std::size_t n = h >> 1;
        r_.u8();  // fixed-length flag
        // Doubles take 8 bytes and both integer kinds 4, so the claim matches the input exactly.
        std::size_t width = marker == m3::VectorDouble ? 8 : 4;
        Claim claim(b_, r_, n, width, "AMF3: vector");
        auto list = std::make_shared<List>();
        list->items.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            claim.next();
            // These items have no marker and do not pass through value(), so they are counted
            // here.
            b_.count();
            if (marker == m3::VectorInt)
                list->items.emplace_back(static_cast<std::int32_t>(r_.u32()));
            else if (marker == m3::VectorUint)
                list->items.emplace_back(r_.u32());
            else
                list->items.emplace_back(r_.f64());
        }
        Value v(list);
        finish(addObject(v), span);
        return v;
    }

    Value objectVector() {
        std::uint32_t h = r_.u29();
        Value out;
        if (objectRef(h, out)) return out;
        Span span(b_);
        DepthGuard dg(b_);
        std::size_t n = h >> 1;
        r_.u8();   // fixed-length flag
        // The type name is not used, but it must go through string() to advance the input and to
        // enter the string table.
        string();  // element type name
        Claim claim(b_, r_, n, 1, "AMF3: vector");
        auto list = std::make_shared<List>();
        std::size_t slot = addObject(Value(list));
        list->items.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            claim.next();
            list->items.push_back(value());
        }
        finish(slot, span);
        return Value(list);
    }

    Value dictionary() {
        std::uint32_t h = r_.u29();
        Value out;
        if (objectRef(h, out)) return out;
        Span span(b_);
        DepthGuard dg(b_);
        std::size_t n = h >> 1;
        r_.u8();  // weak-keys flag
        // Each entry needs at least two bytes, the marker of its key and that of its value.
        Claim claim(b_, r_, n, 2, "AMF3: dictionary");
        auto obj = std::make_shared<Object>();
        std::size_t slot = addObject(Value(obj));
        ObjectBuilder builder(*obj);
        for (std::size_t i = 0; i < n; ++i) {
            claim.next();
            Value key = value();
            std::string text;
            // An Object has text keys, so other plain keys are turned into text. Keys that become
            // equal, such as the boolean true and the text "true", share one entry, and the later
            // value wins.
            if (key.isText())
                text = key.asText();
            else if (key.isNumber())
                text = numberToText(key.asNumber());
            else if (key.isBool())
                text = key.asBool() ? "true" : "false";
            else
                throw DecodeError("AMF3: dictionary key that is not a plain value");
            builder.set(std::move(text), value());
        }
        finish(slot, span);
        return Value(obj);
    }

    Reader& r_;
    Budget& b_;
    std::vector<std::string> strings_;
    std::vector<Value> objects_;
    std::vector<bool> done_;
    std::vector<Weight> weights_;
    std::deque<Traits> traits_;  // stable references while members are read
};

// ---------------------------------------------------------------------------
// AMF0

namespace m0 {
constexpr std::uint8_t Number = 0x00, Boolean = 0x01, String = 0x02, Object = 0x03, MovieClip = 0x04,
                       Null = 0x05, Undefined = 0x06, Reference = 0x07, EcmaArray = 0x08, ObjectEnd = 0x09,
                       StrictArray = 0x0A, Date = 0x0B, LongString = 0x0C, Unsupported = 0x0D,
                       RecordSet = 0x0E, XmlDoc = 0x0F, TypedObject = 0x10, AvmPlus = 0x11;
}

// Writes one value and what it holds as AMF0. Only lists and objects enter the reference table, in
// the order in which they begin; text is repeated in full each time. Byte arrays have no AMF0
// form, so they are wrapped in a switch to AMF3.
class Amf0Writer {
  public:
    explicit Amf0Writer(Writer& w) : w_(w) {}

    void value(const Value& v) {
        switch (v.kind()) {
            case Value::Kind::Missing:
            case Value::Kind::Function:
                w_.u8(m0::Undefined);
                break;
            case Value::Kind::Null:
                w_.u8(m0::Null);
                break;
            case Value::Kind::Bool:
                w_.u8(m0::Boolean);
                w_.u8(v.asBool() ? 1 : 0);
                break;
            case Value::Kind::Number:
                w_.u8(m0::Number);
                w_.f64(v.asNumber());
                break;
            case Value::Kind::Text:
                text(v.asText());
                break;
            case Value::Kind::List:
                list(v);
                break;
            case Value::Kind::Object:
                object(v);
                break;
            case Value::Kind::Bytes:
                w_.u8(m0::AvmPlus);
                amf3(v);
                break;
            case Value::Kind::Record:
                throw EncodeError("AMF0: cannot encode a record; send a plain object");
        }
    }

  private:
    void text(const std::string& s) {
        // The short form has a 16-bit length, so 65535 bytes is the longest text it takes; longer
        // text gets the marker with a 32-bit length.
        if (s.size() <= 0xFFFF) {
            w_.u8(m0::String);
            w_.utf(s);
        } else {
            if (s.size() > 0xFFFFFFFFu) throw EncodeError("AMF0: string too long");
            w_.u8(m0::LongString);
            w_.u32(static_cast<std::uint32_t>(s.size()));
            w_.raw(s);
        }
    }

    bool reference(const void* p) {
        if (auto it = refs_.find(p); it != refs_.end()) {
            w_.u8(m0::Reference);
            w_.u16(static_cast<std::uint16_t>(it->second));
            return true;
        }
        // Indexes are 16 bits wide, so the table stops at 65535 entries. Objects met after that
        // are not registered and are written in full each time they occur.
        if (refs_.size() < 0xFFFF) refs_.emplace(p, refs_.size());
        return false;
    }

    void list(const Value& v) {
        const auto& l = v.asList();
        if (l && reference(l.get())) return;
        Depth d(*this);
        w_.u8(m0::StrictArray);
        std::size_t n = l ? l->items.size() : 0;
        if (n > 0xFFFFFFFFu) throw EncodeError("AMF0: list too long");
        w_.u32(static_cast<std::uint32_t>(n));
        if (l)
            for (const auto& item : l->items) value(item);
    }

    void object(const Value& v) {
        const auto& o = v.asObject();
        if (o && reference(o.get())) return;
        Depth d(*this);
        // Only an object with a class name needs the typed form, which puts the name between the
        // marker and the members.
        if (o && !o->className.empty()) {
            w_.u8(m0::TypedObject);
            w_.utf(o->className);
        } else {
            w_.u8(m0::Object);
        }
        if (o) {
            for (const auto& [key, val] : o->entries()) {
                if (key.empty()) continue;
                w_.utf(key);
                value(val);
            }
        }
        // A zero-length key followed by the end marker closes the object; Amf0Reader::object()
        // looks for exactly this pair.
        w_.u16(0);
        w_.u8(m0::ObjectEnd);
    }

    void amf3(const Value& v) {
        // A new writer for each switch, because the reading side also begins each switch with
        // empty tables.
        Amf3Writer a(w_);
        a.value(v);
    }

    struct Depth {
        explicit Depth(Amf0Writer& w) : w_(w) {
            if (++w_.depth_ > kMaxEncodeDepth) throw EncodeError("AMF0: nesting too deep");
        }
        ~Depth() { --w_.depth_; }
        Amf0Writer& w_;
    };

    Writer& w_;
    std::unordered_map<const void*, std::size_t> refs_;
    std::size_t depth_ = 0;
};

// Reads one AMF0 value and what it holds. It keeps the same slot tables as Amf3Reader, with one
// table for objects and lists together, and works on the shared Reader and Budget. An AMF3 value
// in the middle therefore continues at the same position and under the same limits.
class Amf0Reader {
  public:
    Amf0Reader(Reader& r, Budget& b) : r_(r), b_(b) {}

    Value value() {
        std::uint8_t marker = r_.u8();
        if (marker != m0::AvmPlus) b_.count();  // the switch itself is no value
        switch (marker) {
            case m0::Number:
                return Value(r_.f64());
            case m0::Boolean:
                return Value(r_.u8() != 0);
            case m0::String:
                return Value(text(r_.u16()));
            case m0::LongString:
            case m0::XmlDoc:
                return Value(text(r_.u32()));
            case m0::Object:
                return object("");
            case m0::TypedObject: {
                std::string cls = text(r_.u16());
                return object(std::move(cls));
            }
            case m0::Null:
                return Value();
            case m0::Undefined:
            case m0::Unsupported:
                return Value::missing();
            case m0::Reference: {
                std::size_t idx = r_.u16();
                if (idx >= refs_.size()) throw DecodeError("AMF0: reference out of range");
                if (!done_[idx]) throw DecodeError("AMF0: reference to an object still being read");
                // The marker has been counted as one value above; this adds the rest of the tree
                // the reference stands for.
                b_.countAgain(weights_[idx]);
                return refs_[idx];
            }
            case m0::EcmaArray: {
                r_.u32();  // count hint; the end marker is what counts
                return object("");
            }
            case m0::StrictArray:
                return strictArray();
            case m0::Date: {
                double ms = r_.f64();
                r_.u16();  // time zone, unused by writers
                return Value(ms);
            }
            case m0::AvmPlus: {
                Amf3Reader a(r_, b_);  // fresh AMF3 tables for each switch
                return a.value();
            }
            case m0::ObjectEnd:
                throw DecodeError("AMF0: object end outside an object");
            case m0::MovieClip:
            case m0::RecordSet:
                throw DecodeError("AMF0: reserved marker " + std::to_string(marker));
            default:
                throw DecodeError("AMF0: unknown marker " + std::to_string(marker));
        }
    }

  private:
    std::string text(std::size_t n) {
        // The length is checked against the remaining input before the string is built, so even a
        // 32-bit length cannot ask for more than the input holds.
        std::string s = r_.str(n);
        b_.countBytes(n);
        return s;
    }

    std::size_t add(Value v) {
        refs_.push_back(std::move(v));
        done_.push_back(false);
        weights_.emplace_back();
        return refs_.size() - 1;
    }

    void finish(std::size_t slot, Span& span) {
        weights_[slot] = span.done();
        done_[slot] = true;
    }

    Value object(std::string className) {
        Span span(b_);
        DepthGuard dg(b_);
        auto obj = std::make_shared<Object>();
        obj->className = std::move(className);
        std::size_t slot = add(Value(obj));
        ObjectBuilder builder(*obj);
        for (;;) {
            std::string key = text(r_.u16());
            // An empty key alone does not end the object: the next byte must be the end marker. It
            // is only peeked at, since otherwise it is the marker of a value stored under the
            // empty key.
            if (key.empty() && r_.peek() == m0::ObjectEnd) {
                r_.u8();
                break;
            }
            builder.set(std::move(key), value());
        }
        finish(slot, span);
        return Value(obj);
    }

    Value strictArray() {
        Span span(b_);
        DepthGuard dg(b_);
        std::size_t n = r_.u32();
        // The count comes straight from the input and can be as large as 4294967295; the claim
        // must accept it before reserve() below uses it.
        Claim claim(b_, r_, n, 1, "AMF0: array");
        auto list = std::make_shared<List>();
        std::size_t slot = add(Value(list));
        list->items.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            claim.next();
            list->items.push_back(value());
        }
        finish(slot, span);
        return Value(list);
    }

    Reader& r_;
    Budget& b_;
    std::vector<Value> refs_;
    std::vector<bool> done_;
    std::vector<Weight> weights_;
};

// Writes a header value or message body, which always starts in AMF0. With the AMF3 encoding, a
// list stays an AMF0 array whose items each switch to AMF3, and another value is one switch as a
// whole.
void writeBody(Writer& w, const Value& v, BodyEncoding enc) {
    if (enc == BodyEncoding::Amf0) {
        Amf0Writer(w).value(v);
        return;
    }
    if (v.isList() && v.asList()) {
        const auto& items = v.asList()->items;
        w.u8(m0::StrictArray);
        w.u32(static_cast<std::uint32_t>(items.size()));
        for (const auto& item : items) {
            w.u8(m0::AvmPlus);
            // A writer for each item, so an object shared by two items is written out in both; a
            // reference across items would not resolve in the reader's fresh tables.
            Amf3Writer(w).value(item);
        }
        return;
    }
    w.u8(m0::AvmPlus);
    Amf3Writer(w).value(v);
}

}  // namespace

ByteArray encodeAmf3(const Value& v) {
    Writer w;
    Amf3Writer(w).value(v);
    return w.take();
}

namespace {

/// Runs one decode: running out of memory on the way is bad input too, so
/// nothing but DecodeError leaves the decoder.
template <class Decode>
auto guarded(Decode&& decode) {
    // DecodeError passes through unchanged; only the two allocation failures of the standard
    // library are translated.
    try {
        return decode();
    } catch (const std::bad_alloc&) {
        throw DecodeError("AMF: out of memory while decoding");
    } catch (const std::length_error&) {
        throw DecodeError("AMF: a length beyond what memory can hold");
    }
}

/// One value that must fill `bytes` exactly.
template <class ValueReader>
Value decodeWhole(std::span<const std::uint8_t> bytes, const Limits& limits, const char* trailing) {
    return guarded([&] {
        Reader r(bytes);
        // Begins with all counters at zero, so the limits apply to one decode and not across
        // calls. It refers to `limits`, which must outlive it.
        Budget b{limits};
        Value v = ValueReader(r, b).value();
        // A complete value followed by more bytes is refused rather than cut off quietly.
        if (!r.atEnd()) throw DecodeError(trailing);
        return v;
    });
}

}  // namespace

Value decodeAmf3(std::span<const std::uint8_t> bytes, const Limits& limits) {
    return decodeWhole<Amf3Reader>(bytes, limits, "AMF3: trailing bytes after the value");
}

ByteArray encodeAmf0(const Value& v) {
    Writer w;
    Amf0Writer(w).value(v);
    return w.take();
}

Value decodeAmf0(std::span<const std::uint8_t> bytes, const Limits& limits) {
    return decodeWhole<Amf0Reader>(bytes, limits, "AMF0: trailing bytes after the value");
}

ByteArray encodePacket(const Packet& packet, BodyEncoding encoding) {
    Writer w;
    w.u16(packet.version);
    // Both counts are 16-bit fields in the envelope, so larger ones are refused before the casts
    // below could shorten them.
    if (packet.headers.size() > 0xFFFF || packet.messages.size() > 0xFFFF)
        throw EncodeError("AMF: too many headers or messages");
    w.u16(static_cast<std::uint16_t>(packet.headers.size()));
    for (const auto& h : packet.headers) {
        w.utf(h.name);
        w.u8(h.mustUnderstand ? 1 : 0);
        // The length of a body is known only once it is written, so four zero bytes hold its
        // place. If `at` is 20 and the buffer then ends at 30, the body fills bytes 24 to 29 and
        // the length is 30 - 20 - 4 = 6.
        std::size_t at = w.size();
        w.u32(0);
        writeBody(w, h.value, encoding);
        w.patchU32(at, static_cast<std::uint32_t>(w.size() - at - 4));
    }
    w.u16(static_cast<std::uint16_t>(packet.messages.size()));
    for (const auto& m : packet.messages) {
        w.utf(m.targetUri);
        w.utf(m.responseUri);
        std::size_t at = w.size();
        w.u32(0);
        writeBody(w, m.body, encoding);
        w.patchU32(at, static_cast<std::uint32_t>(w.size() - at - 4));
    }
    return w.take();
}

namespace {

/// A header value or message body: `length` bytes (or, for the "unknown"
/// length 0xFFFFFFFF, whatever one value takes), decoded as AMF0.
Value readBody(Reader& r, Budget& b) {
    std::uint32_t length = r.u32();
    if (length == 0xFFFFFFFFu) return Amf0Reader(r, b).value();
    auto span = r.bytes(length);
    // A reader of its own confines the body to its stated length, so a value that runs longer
    // fails here instead of eating into the next message. The outer reader has already moved past
    // it.
    Reader inner(span);
    Value v = Amf0Reader(inner, b).value();
    if (!inner.atEnd()) throw DecodeError("AMF: body shorter than its length");
    return v;
}

Packet readPacket(std::span<const std::uint8_t> bytes, const Limits& limits) {
    Reader r(bytes);
    // One budget for the whole packet: the values of all headers and messages add up against the
    // same limits, however they are divided among the bodies.
    Budget b{limits};
    Packet p;
    p.version = r.u16();
    // Only envelope versions 0 and 3 are accepted; the number does not change how the bodies are
    // read, since a switch to AMF3 is marked in the data itself.
    if (p.version != 0 && p.version != 3) throw DecodeError("AMF: unknown envelope version");
    std::size_t headers = r.u16();
    for (std::size_t i = 0; i < headers; ++i) {
        Header h;
        h.name = r.str(r.u16());
        h.mustUnderstand = r.u8() != 0;
        h.value = readBody(r, b);
        p.headers.push_back(std::move(h));
    }
    std::size_t messages = r.u16();
    for (std::size_t i = 0; i < messages; ++i) {
        Message m;
        m.targetUri = r.str(r.u16());
        m.responseUri = r.str(r.u16());
        m.body = readBody(r, b);
        p.messages.push_back(std::move(m));
    }
    if (!r.atEnd()) throw DecodeError("AMF: trailing bytes after the last message");
    return p;
}

}  // namespace

Packet decodePacket(std::span<const std::uint8_t> bytes, const Limits& limits) {
    return guarded([&] { return readPacket(bytes, limits); });
}

}  // namespace rt::amf

