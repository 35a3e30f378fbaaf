/*
 * Loads the skeleton text, picture and atlas text of character packs and groups the resulting
 * records into customer kinds. Constructing a record reads all three files through the setters,
 * but the picture stays in its checked, undecoded form until textureData is first called. The kind
 * template turns three pack holders into three records, and startupKinds calls it once per figure.
 */
#include "media/game/resource/CharResource.hpp"

#include <stdexcept>

#include "media/game/resource/CharPacks.hpp"
#include "runtime/io/Files.hpp"

namespace korvelo {

namespace {

std::string loadText(Resource r) {
    std::string error;
    auto text = rt::io::readText(r.path, &error);
    if (!text) throw std::runtime_error("character pack: " + error);
    return std::move(*text);
}

// A failed read skips the check, so the error text comes from whichever step failed: readBytes for
// the file, PictureFile::check for its content.
std::shared_ptr<const rt::PictureFile> loadPicture(Resource r) {
    std::string error;
    auto bytes = rt::io::readBytes(r.path, &error);
    auto picture = bytes ? rt::PictureFile::check(std::move(*bytes), std::string(r.path), &error) : nullptr;
    if (!picture) throw std::runtime_error("character pack: " + error);
    return picture;
}

// The holders serve only as types that supply the resource paths. The title and number form the
// record name: "Female" and 1 give "Character_Front_Anim_Female_1" for the front view.
template <class Front, class Back, class Side>
CharResource::Kind kind(const std::string& gender, const std::string& title, int n, const std::string& prefix) {
    std::string suffix = title + "_" + std::to_string(n);
    auto make = [&](const char* view, const std::string& state, auto holder, double scale, double textureScale) {
        using H = decltype(holder);
        return std::make_shared<CharResource>(std::string("Character_") + view + "_Anim_" + suffix, state,
                                              H::skeletonJSON, H::texture, H::textureJSON, scale, textureScale);
    };
    return {gender,
            prefix,
            {make("Front", "front", Front{}, 2, 0.75), make("Back", "back", Back{}, 1, 1),
             make("Side", "side", Side{}, 1, 1)}};
}

}  // namespace

CharResource::CharResource(std::string name_, std::string viewState_, Resource skeleton, Resource texture,
                           Resource textureJSON, double scale_, double textureScale_)
    : name(std::move(name_)), viewState(std::move(viewState_)), scale(scale_), textureScale(textureScale_) {
    setSkeletonData(skeleton);
    setTextureData(texture);
    setTextureJSONData(textureJSON);
}

void CharResource::setSkeletonData(Resource r) { skeletonData_ = loadText(r); }
// The new file is loaded first, so a throw leaves the old picture in place. Dropping the decoded
// pixels then makes the next textureData call decode the new file instead of returning the old
// image.
void CharResource::setTextureData(Resource r) {
    picture_ = loadPicture(r);
    textureData_.reset();
}

// Decodes inside a const method through the mutable members. The file bytes are released only
// after decoding has succeeded, so if decode throws, the picture is still there for another
// attempt.
const std::shared_ptr<const rt::PixelMap>& CharResource::textureData() const {
    if (!textureData_ && picture_) {
        textureData_ = std::make_shared<const rt::PixelMap>(picture_->decode());
        picture_.reset();
    }
    return textureData_;
}
void CharResource::setTextureJSONData(Resource r) { textureJSONData_ = loadText(r); }

// Each call builds new records and reads their files again: six kinds of three records with three
// files each, 54 reads. One unreadable file throws out of the whole call.
std::vector<CharResource::Kind> CharResource::startupKinds() {
    return {
        kind<FemaleFront_1, FemaleBack_1, FemaleSide_1>("female", "Female", 1, "F01_"),
        kind<FemaleFront_2, FemaleBack_2, FemaleSide_2>("female", "Female", 2, "F02_"),
        kind<FemaleFront_3, FemaleBack_3, FemaleSide_3>("female", "Female", 3, "F03_"),
        kind<MaleFront_1, MaleBack_1, MaleSide_1>("male", "Male", 1, "M01_"),
        kind<MaleFront_2, MaleBack_2, MaleSide_2>("male", "Male", 2, "M02_"),
        kind<MaleFront_3, MaleBack_3, MaleSide_3>("male", "Male", 3, "M03_"),
    };
}

}  // namespace korvelo
