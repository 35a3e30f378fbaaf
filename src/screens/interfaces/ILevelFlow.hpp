#pragma once
// What the scene screens ask of the level flow: the cabin sign's change of
// scene, the exit sign's way back to the store floor and the start of the
// level chosen in the menu. The game controller implements it and installs
// itself once at start-up; with nothing installed the screens' requests are
// traced and go nowhere.

#include <memory>
#include <string>

#include "runtime/tween/Tween.hpp"

namespace korvelo::db {
class LevelData;
}

namespace korvelo::screens {

class ILevelFlow {
public:
    virtual ~ILevelFlow() = default;

    /// Moves to the running level's scene of that id. Returns the playing
    /// transition, or null when it refuses (an interaction is in progress)
    /// or that scene is already shown.
    virtual std::shared_ptr<rt::Animation> gotoScene(const std::string& sceneId) = 0;
    /// gotoScene with the level's first store scene.
    virtual std::shared_ptr<rt::Animation> backToLevel() = 0;
    /// Starts the level of that record.
    virtual void newGame(const std::shared_ptr<db::LevelData>& level) = 0;

    /// Installs the one level flow (null: none).
    static void install(std::shared_ptr<ILevelFlow> flow);
    /// The installed level flow, or null.
    [[nodiscard]] static const std::shared_ptr<ILevelFlow>& installed();
};

}  // namespace korvelo::screens
