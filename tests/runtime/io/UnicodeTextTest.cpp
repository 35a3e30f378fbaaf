// Unicode text of the files that must be Unicode: UTF-8 with or without its
// mark, UTF-16 with its mark; other encodings and broken sequences refused
// with the line.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/io/UnicodeText.hpp"

using rt::io::unicodeXmlText;

TEST(UnicodeXmlText, RefusesWhatIsNoUnicodeText) {
    struct Case {
        std::string bytes;
        const char* message;  // empty: accepted
    };
    using namespace std::string_literals;
    for (const Case& c : {
             Case{"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a b=\"ğüşıöç\"/>", ""},
             Case{"<?xml version='1.0' encoding = 'UTF-8' ?><a/>", ""},
             Case{"<a b=\"\xF0\x9F\x91\x95\"/>", ""},                                   // four bytes: a shirt
             Case{"<a>\n\xC3</a>", "byte 0xC3 at line 2 is not UTF-8 text"},            // cut short
             Case{"<a>\xC0\xAF</a>", "byte 0xC0 at line 1 is not UTF-8 text"},          // overlong
             Case{"<a>\xED\xA0\x80</a>", "byte 0xED at line 1 is not UTF-8 text"},      // surrogate
             Case{"<a>\xF4\x90\x80\x80</a>", "byte 0xF4 at line 1 is not UTF-8 text"},  // above U+10FFFF
             Case{"<a b=\"x\x00y\"/>"s, "byte 0x00 at line 1 is not UTF-8 text"},       // cuts a value
             Case{"<\0?\0x\0m\0l\0"s, "byte 0x00 at line 1 is not UTF-8 text"},         // UTF-16, no mark
             Case{"\xFF\xFE<\0a\0/\0>\0"s, ""},
             Case{"\xFF\xFE<\0\x00\xD8/\0>\0"s, "a lone surrogate in the UTF-16 text at line 1"},
             Case{"\xFE\xFF\0<\0a\0"s, "a byte left over at the end in the UTF-16 text at line 1"},
             Case{"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>",
                  "the XML declaration at line 1 names the encoding \"UTF-16\""},
         }) {
        std::string why;
        const std::optional<std::string> text = unicodeXmlText(c.bytes, &why);
        EXPECT_EQ(text.has_value(), !*c.message) << testing::PrintToString(c.bytes);
        EXPECT_EQ(why, c.message) << testing::PrintToString(c.bytes);
    }
    EXPECT_EQ(unicodeXmlText("\xEF\xBB\xBF<a/>"), "<a/>") << "the mark goes";
    EXPECT_EQ(unicodeXmlText("\xFE\xFF\0<\x01\x1F\xD8\x3D\xDC\x55"s), "<ğ\xF0\x9F\x91\x95")
        << "UTF-16 with a surrogate pair, as UTF-8";
}
