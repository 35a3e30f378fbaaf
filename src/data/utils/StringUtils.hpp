#pragma once
// Text helpers.

#include <string>
#include <string_view>

namespace korvelo::utils {

class StringUtils {
  public:
    StringUtils() = delete;
    /// The first letter in upper case, all others in lower case: "tshirt"
    /// and "TSHIRT" give "Tshirt". Letters outside ASCII are left as they are.
    static std::string upperCaseFirst(std::string_view str);
};

class MathUtils {
  public:
    MathUtils() = delete;
    /// False for 0; otherwise whether x and x - 1, cut to 32-bit integers,
    /// share no bit (1, 2, 4, 8 … give true).
    static bool is2Power(double x);
};

}  // namespace korvelo::utils
