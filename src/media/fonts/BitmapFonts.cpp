/*
 * Builds bitmap fonts on demand and keeps them in one cache shared by the whole program. The
 * public getters each pass a fixed key and a pair of resources to get, which returns the cached
 * font or loads the picture, then the description, joins them into a font, registers it with the
 * runtime and stores it. A failed load throws before anything is registered or cached, so a later
 * call tries again.
 */
#include "media/fonts/BitmapFonts.hpp"

#include <map>
#include <stdexcept>

#include "runtime/io/Files.hpp"

namespace korvelo {

namespace {
std::map<std::string, std::shared_ptr<rt::BitmapFont>>& fonts() {
    static std::map<std::string, std::shared_ptr<rt::BitmapFont>> cache;
    return cache;
}
}  // namespace

std::shared_ptr<rt::BitmapFont> BitmapFonts::get(const std::string& key, Resource picture, Resource description) {
    // The key alone decides a hit: on a second call with the same key, the picture and description
    // are not looked at.
    if (auto it = fonts().find(key); it != fonts().end()) return it->second;
    auto source = rt::TextureSource::fromFile(rt::io::resolve(picture.path));
    if (!source) throw std::runtime_error("bitmap font: cannot load the picture '" + std::string(picture.path) + "'");
    std::string error;
    auto xml = rt::io::readText(description.path, &error);
    if (!xml) throw std::runtime_error("bitmap font: " + error);
    auto font = std::make_shared<rt::BitmapFont>(*xml, std::vector{rt::Texture::fromSource(std::move(source))});
    rt::BitmapFont::registerFont(font);
    fonts()[key] = font;
    return font;
}

std::shared_ptr<rt::BitmapFont> BitmapFonts::getArialNumeric() {
    return get("arial", ArialNumericTexture, ArailNumericXML);
}

std::shared_ptr<rt::BitmapFont> BitmapFonts::getBerlinNumeric() {
    return get("berlin", BerlinNumericTexture, BerlinNumericXML);
}

std::shared_ptr<rt::BitmapFont> BitmapFonts::getTekton() {
    return get("tekton", TektonAlphaNumericTexture, TektonAlphaNumericXML);
}

}  // namespace korvelo
