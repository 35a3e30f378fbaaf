#pragma once
// The scene backdrop: two faces on one canvas that turns half a turn to
// show the next scene's background.
//
// The top face fills (0, 0)–(1110, 650), the grid's maximum size; the
// bottom face, turned half a turn (both scales negative), fills the band
// from 650 to 1300 upside down. The canvas pivots about the middle of the
// seam, (555, 650), and stands there, so at rotation 0 the top face shows
// and at half a turn the bottom face shows the right way up. When the
// backdrop first reaches the stage the top face takes the asset store's
// "background0" and the bottom face "background1" (faces a turn has filled
// already keep theirs).
//
// Window cover: the registry puts the backdrop at y −100 of the display
// root. When the window does not fit the root's 960 × 540 exactly, the root
// leaves strips of the window bare; on arriving on the stage and on every
// "resize" of the stage (after the shell has placed the root) the backdrop
// grows and moves, as little as it can, until it covers the whole window
// in its parent's space, so nothing shows and no touch passes beside it.
// Where its resting rectangle covers the window already (960 × 540), it
// keeps it.

#include <memory>
#include <string>

#include "runtime/Events.hpp"
#include "runtime/display/PixelMap.hpp"
#include "runtime/display/Shapes.hpp"
#include "runtime/tween/Tween.hpp"
#include "scene/views/AbstractSprite.hpp"

namespace korvelo::scene {

class BackgroundRotator : public AbstractSprite {
public:
    static constexpr double DURATION = 1.35;

    /// A backdrop with its canvas and two empty faces.
    static std::shared_ptr<BackgroundRotator> create();
    ~BackgroundRotator() override;

    /// Turns to the asset store's texture of that name (sized with the
    /// store's scale factor): in state 0 the bottom face takes it, in state
    /// 1 the top face; a turn still running is stopped, the canvas set to 0
    /// (state 0) or half a turn (state 1), the state toggles and the
    /// returned tween turns the canvas a further half turn with an elastic
    /// ease-out. A name the store lacks leaves the face empty (one trace
    /// line) and still turns.
    std::shared_ptr<rt::Tween> nextBackground(const std::string& textureName, double duration = DURATION);
    /// The same with a texture made from a picture (sized with factor 1);
    /// the backdrop releases it when the face takes another.
    std::shared_ptr<rt::Tween> nextBackground(rt::PixelMap image, double duration = DURATION);

    /// 0 at first (the top face shows); toggled by each turn.
    [[nodiscard]] int state() const { return state_; }
    [[nodiscard]] const std::shared_ptr<rt::Sprite>& canvas() const { return canvas_; }
    [[nodiscard]] const std::shared_ptr<rt::Image>& topFace() const { return faces_[0].image; }
    [[nodiscard]] const std::shared_ptr<rt::Image>& bottomFace() const { return faces_[1].image; }

    /// Stops the turn and releases the textures the backdrop made.
    void dispose() override;

protected:
    BackgroundRotator();
    void initDisplayList() override;

private:
    struct Face {
        std::shared_ptr<rt::Image> image;
        /// Made by the backdrop from a picture, so released by it.
        bool owned = false;
    };
    std::shared_ptr<rt::Tween> turn(std::shared_ptr<rt::Texture> texture, double factor, bool owned, double duration);
    /// Gives a face its texture, sized to the grid's maximum size.
    void dress(int face, std::shared_ptr<rt::Texture> texture, double factor, bool owned);
    void followStage();
    void cover();

    std::shared_ptr<rt::Sprite> canvas_;
    Face faces_[2];
    int state_ = 0;
    std::shared_ptr<rt::Tween> turn_;
    rt::ScopedListener resize_;
};

}  // namespace korvelo::scene
