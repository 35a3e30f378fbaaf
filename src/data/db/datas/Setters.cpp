#include "data/db/datas/Setters.hpp"

namespace korvelo::db {

double halved(double v) { return v * 0.5; }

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

rt::Value jsonValue(rt::Value v) {
    if (!v.isText()) return v;
    return rt::parseJson(v.asText());
}

}  // namespace korvelo::db
