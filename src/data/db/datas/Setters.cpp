#include "data/db/datas/Setters.hpp"

#include <algorithm>
#include <string_view>

namespace korvelo::db {

double halved(double v) {
    return v * 0.5;
}

std::string withLineBreaks(std::string s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == 'N')) {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

namespace {

// The deepest nesting of brackets outside strings.
std::size_t nestingOf(std::string_view text) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

std::optional<rt::Value> jsonValue(rt::Value v) {
    if (!v.isText()) return v;
    // Content JSON is a few levels deep; refusing deep nesting keeps hostile
    // files from exhausting the stack while the value is built or released.
    if (nestingOf(v.asText()) > kMaxJsonNesting) return std::nullopt;
    static const rt::Value kNoParse = rt::Value::object();
    rt::Value parsed = rt::parseJsonOr(v.asText(), kNoParse);
    if (parsed.same(kNoParse)) return std::nullopt;
    return parsed;
}

}  // namespace korvelo::db
