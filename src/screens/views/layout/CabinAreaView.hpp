#pragma once
// The scene view of every fitting-cabin area. From its set-up on, for its
// whole life and whether or not the scene is enabled, it hears the exit
// sign's "exitClick" on itself; with the action "levelArea" it asks the
// level flow (ILevelFlow) for the way back to the level's first store floor
// (backToLevel), which the flow refuses during an interaction. Any other
// action does nothing.

#include "runtime/Events.hpp"
#include "scene/views/SceneView.hpp"

namespace korvelo::screens {

class CabinAreaView : public scene::SceneView {
public:
    using SceneView::SceneView;
    /// Stops hearing the sign, then disposes the view.
    void dispose() override;

protected:
    void initDisplayList() override;

private:
    rt::ListenerId sign_ = 0;
};

}  // namespace korvelo::screens
