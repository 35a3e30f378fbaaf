/*
 * Checks that traced lines are cut to a bound, whether the length comes from a text, a key or a
 * list.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/Trace.hpp"

TEST(Trace, LinesAreCutToABoundWhateverTheyHold) {
    std::string longText;
    // Both letters take two bytes in UTF-8, so this makes 400,000 bytes.
    for (int i = 0; i < 100000; ++i) longText += "ğü";
    auto wide = std::make_shared<rt::List>();
    // Twenty bytes are ten whole letters, so the items themselves hold no split character.
    for (int i = 0; i < 100000; ++i) wide->items.emplace_back(longText.substr(0, 20));

    rt::TraceCapture trace;
    rt::trace("code", ":", rt::Value("Server.Error"), 3);
    rt::trace("description", ":", rt::Value(longText));
    rt::trace(std::string("key ") + longText, ":", rt::Value(wide));
    ASSERT_EQ(trace.lines().size(), 3u);
    EXPECT_EQ(trace.lines()[0], "code : Server.Error 3") << "a short line stays as it is";
    for (std::size_t i = 1; i < 3; ++i) {
        const std::string& line = trace.lines()[i];
        EXPECT_LE(line.size(), rt::kMaxTraceLine + std::string_view("\u2026").size()) << i;
        EXPECT_TRUE(line.ends_with("\u2026")) << i;
        // The cut never splits a character: what comes before the ellipsis
        // is whole two-byte letters after the key's prefix.
        const std::size_t head = i == 1 ? std::string("description : ").size() : std::string("key ").size();
        // The 3 is the ellipsis in UTF-8 bytes; an odd remainder would mean half a letter was
        // left.
        EXPECT_EQ((line.size() - 3 - head) % 2, 0u) << i;
    }
}
