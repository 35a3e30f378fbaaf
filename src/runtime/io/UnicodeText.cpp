/*
 * Turns the raw bytes of an XML file into checked UTF-8. unicodeXmlText() picks the path by the
 * byte-order mark: UTF-16 is converted by fromUtf16(), a UTF-8 mark is cut off, and other bytes
 * are taken as they are. All three paths then meet in the same two tests, first the encoding that
 * the XML declaration names, then a scan for the first byte that is not well-formed UTF-8. A
 * refusal carries a text with a line number, so the line breaks before the fault are counted.
 */
#include "runtime/io/UnicodeText.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace rt::io {

namespace {

// Lines count from 1: an offset before the first line break gives 1, and a break at the offset
// itself is not counted yet.
std::size_t lineOf(std::string_view text, std::size_t offset) {
    const auto end = std::min(offset, text.size());
    return 1 + static_cast<std::size_t>(
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The lead byte tells the length and each further byte carries six bits. U+011F takes the second
// branch: 0x11F >> 6 is 4, giving 0xC4, and the low six bits 0x1F give 0x9F.
void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// UTF-16 (after its byte-order mark) as UTF-8, or none (`why` set) for a
// lone surrogate, a NUL character or an odd byte at the end.
std::optional<std::string> fromUtf16(std::string_view bytes, bool bigEndian, std::string& why) {
    // Reads bytes i and i + 1, so the odd-length test below has to come before the first call.
    auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<std::uint32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    std::string out;
    out.reserve(bytes.size() / 2 + bytes.size() / 8);
    std::size_t line = 1;
    auto refuse = [&](const char* what) {
        why = std::string(what) + " in the UTF-16 text at line " + std::to_string(line);
        return std::nullopt;
    };
    if (bytes.size() % 2) return refuse("a byte left over at the end");
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        std::uint32_t c = unit(i);
        // A high surrogate counts only together with a low one right after it. The pair D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A low surrogate that comes first, or a
        // high one at the end of the text, falls to the next branch.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            // Steps over the low half; the loop's own step then passes the high half.
            i += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return refuse("a lone surrogate");
        }
        if (c == 0) return refuse("a NUL character");
        if (c == '\n') ++line;
        appendUtf8(out, c);
    }
    return out;
}

// Where the first byte is that starts no well-formed UTF-8 sequence (or is
// NUL, which would cut a value short), or npos.
std::size_t firstBadUtf8Byte(std::string_view s) {
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        // Markup is mostly ASCII: eight bytes at a time.
        if (i + 8 <= n) {
            // memcpy reads the word at any alignment. The first mask finds bytes of 0x80 and
            // above. The second is nonzero exactly when one of the eight bytes is zero. A word
            // that fails either test is walked from its first byte below, so the exact position is
            // still found.
            std::uint64_t word;
            std::memcpy(&word, s.data() + i, 8);
            const bool ascii = (word & 0x8080808080808080ull) == 0;
            const bool hasNul = ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
            if (ascii && !hasNul) {
                i += 8;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == 0) return i;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The ranges of well-formed sequences: no overlong forms, no
        // surrogates, nothing above U+10FFFF.
        std::size_t length = 0;
        // Only the second byte has a range that depends on the lead byte. For example, ED A0 80
        // would encode the surrogate U+D800, and the limit 0x9F after 0xED stops it.
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF)
            length = 3, low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        else if (c >= 0xF0 && c <= 0xF4)
            length = 4, low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        else
            return i;
        // A sequence cut off by the end of the text is reported at its lead byte; this test also
        // keeps the reads below inside the text.
        if (i + length > n) return i;
        const auto second = static_cast<unsigned char>(s[i + 1]);
        if (second < low || second > high) return i;
        for (std::size_t k = 2; k < length; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return i;
        i += length;
    }
    return std::string_view::npos;
}

// The encoding an XML declaration at the start of `text` names, if any.
std::string declaredEncoding(std::string_view text) {
    // The blank after "<?xml" matters: "<?xml-stylesheet" begins with the same five letters but is
    // no declaration.
    if (!startsWith(text, "<?xml") || text.size() < 6 || !std::strchr(" \t\r\n", text[5])) return {};
    // Cutting at "?>" keeps the search from finding an "encoding" attribute further down in the
    // document.
    const std::string_view decl = text.substr(0, text.find("?>"));
    std::size_t at = decl.find("encoding");
    if (at == std::string_view::npos) return {};
    at += 8;
    auto skipBlanks = [&] {
        while (at < decl.size() && std::strchr(" \t\r\n", decl[at])) ++at;
    };
    skipBlanks();
    if (at >= decl.size() || decl[at] != '=') return {};
    ++at;
    skipBlanks();
    if (at >= decl.size() || (decl[at] != '"' && decl[at] != '\'')) return {};
    const char quote = decl[at++];
    const std::size_t end = decl.find(quote, at);
    return std::string(decl.substr(at, end == std::string_view::npos ? decl.size() - at : end - at));
}

// Encoding names are compared without regard to case, so "utf-8" and "UTF-8" are the same.
bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::optional<std::string> unicodeXmlText(std::string bytes, std::string* why) {
    std::string reason;
    auto refuse = [&](std::string what) -> std::optional<std::string> {
        if (why) *why = std::move(what);
        return std::nullopt;
    };
    std::string text;
    bool fromSixteen = false;
    if (startsWith(bytes, "\xEF\xBB\xBF")) {
        text = bytes.substr(3);
    } else if (startsWith(bytes, "\xFF\xFE") || startsWith(bytes, "\xFE\xFF")) {
        std::optional<std::string> converted =
            fromUtf16(std::string_view(bytes).substr(2), bytes[0] == '\xFE', reason);
        if (!converted) return refuse(reason);
        text = std::move(*converted);
        fromSixteen = true;
    } else {
        text = std::move(bytes);
    }
    // The declaration is judged before the bytes, so a file that names ISO-8859-9 is refused for
    // that name even when its content is plain ASCII. No declaration, or one without an encoding,
    // passes on to the byte scan.
    const std::string declared = declaredEncoding(text);
    if (!declared.empty() && !sameLetters(declared, "UTF-8") &&
        !(fromSixteen && sameLetters(declared, "UTF-16")))
        return refuse("the XML declaration at line 1 names the encoding \"" + declared + "\"");
    if (const std::size_t bad = firstBadUtf8Byte(text); bad != std::string_view::npos) {
        static const char* hex = "0123456789ABCDEF";
        const auto b = static_cast<unsigned char>(text[bad]);
        return refuse(std::string("byte 0x") + hex[b >> 4] + hex[b & 15] + " at line " +
                      std::to_string(lineOf(text, bad)) + " is not UTF-8 text");
    }
    return text;
}

}  // namespace rt::io
