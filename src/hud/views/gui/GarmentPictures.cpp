/*
 * Turns a garment type and id into visible clip frames. A GarmentTypeSet looks up its four
 * children once, when constructed; show then picks one and passes its picture layers to
 * showGarmentPicture, whose result decides whether a layer is visible. Missing clips are skipped.
 */
#include "hud/views/gui/GarmentPictures.hpp"

#include "runtime/Trace.hpp"

namespace korvelo {

namespace {
// Paired by index with GarmentTypeSet::TYPES, so both lists must keep the same order: "pants" is
// index 3 and finds mcPants.
const char* const kChildNames[] = {"mcShirt", "mcTshirt", "mcSweatshirt", "mcPants"};
}

std::string garmentPictureLabel(int garmentId) { return "garmentID" + std::to_string(garmentId); }

bool showGarmentPicture(rt::MovieClip& clip, int garmentId) {
    const std::string label = garmentPictureLabel(garmentId);
    if (!clip.hasLabel(label)) {
        rt::traceLine(clip.symbolName() + ": no garment picture " + label);
        clip.stop();
        return false;
    }
    clip.gotoAndStop(label);
    return true;
}

GarmentTypeSet::GarmentTypeSet(const std::shared_ptr<rt::MovieClip>& set) {
    for (std::size_t i = 0; i < TYPES.size(); ++i)
        children_[i] = set ? set->childAs<rt::MovieClip>(kChildNames[i]) : nullptr;
}

std::shared_ptr<rt::MovieClip> GarmentTypeSet::child(std::string_view type) const {
    for (std::size_t i = 0; i < TYPES.size(); ++i)
        if (TYPES[i] == type) return children_[i];
    return nullptr;
}

void GarmentTypeSet::hideAll() const {
    for (const auto& c : children_)
        if (c) c->setVisible(false);
}

std::shared_ptr<rt::MovieClip> GarmentTypeSet::show(std::string_view type, int garmentId, bool next) const {
    hideAll();
    auto c = child(type);
    if (!c) return nullptr;
    c->setVisible(true);
    // A layer without the garment's label is hidden, since its clip would otherwise go on showing
    // the frame it stopped on.
    if (auto tex = c->childAs<rt::MovieClip>("mcTexture")) tex->setVisible(showGarmentPicture(*tex, garmentId));
    if (auto nx = c->childAs<rt::MovieClip>("mcTextureNext")) {
        if (next) nx->setVisible(showGarmentPicture(*nx, garmentId));
        else nx->setVisible(false);
    }
    return c;
}

void GarmentTypeSet::clear() {
    children_ = {};
}

}  // namespace korvelo
