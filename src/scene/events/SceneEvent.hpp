#pragma once
// The notices of the scene registry: a scene change has been built and is
// about to run ("transitionBegin"), has ended ("transitionEnd"), and a
// scene played in or out on its own has arrived ("sceneShown") or gone
// ("sceneHidden"). `newScene` is the scene arriving or concerned, `oldScene`
// the scene left (none for a show, a hide or the first scene change).

#include <memory>

#include "runtime/Events.hpp"

namespace korvelo::scene {

class BaseScene;

class SceneEvent : public rt::Event {
public:
    static constexpr const char* TRANSITION_BEGIN = "transitionBegin";
    static constexpr const char* TRANSITION_END = "transitionEnd";
    static constexpr const char* SCENE_SHOWN = "sceneShown";
    static constexpr const char* SCENE_HIDDEN = "sceneHidden";

    SceneEvent(std::string type, std::shared_ptr<BaseScene> arriving, std::shared_ptr<BaseScene> left = nullptr)
        : rt::Event(std::move(type)), newScene(std::move(arriving)), oldScene(std::move(left)) {}
    [[nodiscard]] std::shared_ptr<rt::Event> clone() const override { return std::make_shared<SceneEvent>(*this); }

    std::shared_ptr<BaseScene> newScene;
    std::shared_ptr<BaseScene> oldScene;
};

}  // namespace korvelo::scene
