#pragma once
// What the two HUD bars share: a content container that holds every child
// and that the transitions move, the pointer switch, and the set-up flag.

#include <functional>
#include <memory>

#include "hud/views/gui/HudClip.hpp"
#include "kit/ui/components/ACSprite.hpp"
#include "runtime/tween/Tween.hpp"

namespace korvelo {

class HudBar : public ACSprite {
public:
    static constexpr double DESIGN_WIDTH = 960, SLIDE_SECONDS = 0.35;

    /// The container the transitions move (null before set-up).
    [[nodiscard]] const std::shared_ptr<rt::Sprite>& content() const { return content_; }
    [[nodiscard]] bool isSetUp() const { return setUp_; }
    /// The bar and its children take pointer input, or none.
    void takeInput(bool on);
    void dispose() override;

protected:
    explicit HudBar(ClipPack pack) : pack_(std::move(pack)) {}
    /// Makes the content container and adds it.
    void makeContent();
    /// Puts the content at y `from`, stops whatever moved it and returns a
    /// new paused slide to y `to`; `atEnd` runs at its end.
    std::shared_ptr<rt::Tween> slide(double from, double to, std::function<void(HudBar&)> atEnd);

    ClipPack pack_;
    bool setUp_ = false;
    std::shared_ptr<rt::Sprite> content_;
};

}  // namespace korvelo
