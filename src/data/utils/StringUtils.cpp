/*
 * Changes letter case by ASCII arithmetic and tests for powers of two with bit operations.
 */
#include "data/utils/StringUtils.hpp"

#include "data/db/engine/Values.hpp"

namespace korvelo::utils {

std::string StringUtils::upperCaseFirst(std::string_view str) {
    std::string out(str);
    for (std::size_t i = 0; i < out.size(); ++i) {
        char& c = out[i];
        if (i == 0 && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (i > 0 && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool MathUtils::is2Power(double x) {
    // Without this, 0 & -1 would give 0 and count as a power.
    if (x == 0) return false;
    // 8 & 7 is 0, while 6 & 5 leaves 4.
    return (db::toInt32(x) & db::toInt32(x - 1)) == 0;
}

}  // namespace korvelo::utils
