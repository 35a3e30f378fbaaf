/*
 * Joins a settable root, a folder and a file name anew on each call, so a changed root affects
 * only the paths and samples made after it.
 */
#include "media/sound/SoundClass.hpp"

namespace korvelo {

namespace {

std::string& rootPath() {
    static std::string root = KORVELO_CONTENT_DIR;
    return root;
}

}  // namespace

std::string SoundClass::path() const {
    std::string p = rootPath();
    if (!p.empty() && p.back() != '/') p += '/';
    p += folder_;
    p += '/';
    p += file_;
    return p;
}

std::shared_ptr<rt::Sound> SoundClass::create() const { return rt::loadSound(path()); }

const std::string& SoundClass::root() { return rootPath(); }

void SoundClass::setRoot(std::string root) { rootPath() = std::move(root); }

}  // namespace korvelo
