#include "data/db/datas/Setters.hpp"

namespace korvelo::db {

double halved(double v) {
    return v * 0.5;
}

std::string withLineBreaks(std::string s) {
    std::size_t to = s.find('\\');
    if (to == std::string::npos) return s;
    for (std::size_t from = to; from < s.size(); ++from, ++to) {
        if (s[from] == '\\' && from + 1 < s.size() && (s[from + 1] == 'n' || s[from + 1] == 'N')) {
            s[to] = '\n';
            ++from;
        } else {
            s[to] = s[from];
        }
    }
    s.resize(to);
    return s;
}

namespace {

std::optional<rt::Value> jsonText(std::string_view text) {
    if (text.empty()) return std::nullopt;  // the content's "none", and no JSON
    // Content JSON is a few levels deep; refusing deep nesting keeps hostile
    // files from exhausting the stack while the value is built or released.
    return rt::tryParseJson(text, kMaxJsonNesting);
}

}  // namespace

std::optional<rt::Value> JsonValue::operator()(rt::Value v) const {
    if (!v.isText()) return v;
    return jsonText(v.asText());
}

std::optional<rt::Value> JsonValue::operator()(AttributeText attribute) const {
    return jsonText(attribute.text);
}

}  // namespace korvelo::db
