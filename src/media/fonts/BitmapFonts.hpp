#pragma once
// The three bitmap fonts the scene layer draws text in: a numeric bold, a
// second numeric bold and an alphanumeric face with the Turkish letters.
// Each is built on its first request from its picture and its BMFont
// description, registered under the face name the description gives, and
// kept for the rest of the run; callers make text fields by the font's name.

#include <memory>
#include <string>

#include "media/Resource.hpp"
#include "runtime/text/BitmapFont.hpp"

namespace korvelo {

class BitmapFonts {
public:
    static constexpr Resource ArialNumericTexture{"fonts/ArailNumericBold.png"};
    static constexpr Resource ArailNumericXML{"fonts/ArailNumericBold.xml"};
    static constexpr Resource BerlinNumericTexture{"fonts/BerlinNumericBold.png"};
    static constexpr Resource BerlinNumericXML{"fonts/BerlinNumericBold.xml"};
    static constexpr Resource TektonAlphaNumericTexture{"fonts/Tekton.png"};
    static constexpr Resource TektonAlphaNumericXML{"fonts/Tekton.xml"};

    /// Digits (the special-task flag's count). Throws std::runtime_error when
    /// the font's files cannot be read.
    static std::shared_ptr<rt::BitmapFont> getArialNumeric();
    /// Digits (the customers' countdown).
    static std::shared_ptr<rt::BitmapFont> getBerlinNumeric();
    /// Letters with the Turkish ones, digits and blanks (the sign-out badge).
    static std::shared_ptr<rt::BitmapFont> getTekton();

private:
    static std::shared_ptr<rt::BitmapFont> get(const std::string& key, Resource picture, Resource description);
};

}  // namespace korvelo
