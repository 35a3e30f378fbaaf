#pragma once
// The scene view of every store floor. From its set-up on, for its whole
// life and whether or not the scene is enabled, it hears the cabin sign's
// "cabinClick" on itself; with the action "cabinArea" it asks the level flow
// (ILevelFlow) to go to the scene the sign's params name as `target`.
//
// Any other action, a sign without params or without a target, does
// nothing. A target that names no scene of the registry is traced and
// ignored. The level flow refuses a change during an interaction; nothing
// then changes.

#include <memory>

#include "runtime/Events.hpp"
#include "scene/views/SceneView.hpp"

namespace korvelo::screens {

class WidgetEvent;

class LevelView : public scene::SceneView {
public:
    using SceneView::SceneView;
    /// Stops hearing the sign, then disposes the view.
    void dispose() override;

protected:
    void initDisplayList() override;

private:
    void onCabinClick(const WidgetEvent& event);
    rt::ListenerId sign_ = 0;
};

}  // namespace korvelo::screens
