#pragma once
// The model of a scene (the menu, the night street, a store floor, a
// fitting-cabin area), built from its layout record: cells, columns,
// layers, containers and assets, each with its view. The whole view tree is
// built and laid out when the scene's view reaches the stage.
//
// Its view is the class it is given (the game's scene views) or SceneView.
// It makes its own camera (`cameraController`), registered under its sceneId
// followed by a fresh GUID, so two scenes of one id never share a camera;
// the transition builders read its zoom and column, and dispose disposes it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/db/datas/LayoutRecords.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/models/layout/BaseModel.hpp"
#include "scene/views/ViewClasses.hpp"

namespace korvelo::scene {

class BaseCell;
class BaseContainer;

class BaseScene : public BaseModel {
public:
    BaseScene(Key key, std::shared_ptr<db::SceneData> data, SceneViewClass viewClass = {});

    [[nodiscard]] const std::shared_ptr<db::SceneData>& data() const { return data_; }
    /// A different record raises "dataChange"; nothing is rebuilt.
    void setData(std::shared_ptr<db::SceneData> data);

    /// Wraps each cell view in a ParallaxSprite at the bottom of the scene
    /// view, cell after cell, so the first cell (the front plane) is on top.
    void buildView() override;
    [[nodiscard]] std::shared_ptr<SceneView> view() const;
    [[nodiscard]] const std::vector<std::shared_ptr<BaseCell>>& cells() const { return cells_; }
    /// The scene's camera (null once disposed).
    [[nodiscard]] const std::shared_ptr<CameraController>& cameraController() const { return camera_; }

    /// Depth first through cells, columns, layers and containers in list
    /// order: the first container whose record's containerName is `name`.
    [[nodiscard]] std::shared_ptr<BaseContainer> findContainer(std::string_view name) const;

    /// Disposes the camera, the cells, then the view; a second time does
    /// nothing.
    void dispose() override;

    /// True at construction. Writing it calls the view's initListeners
    /// (true) or removeListeners (false) and makes the view touchable or not.
    [[nodiscard]] bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    /// "[object BaseScene](sceneId:" id ")".
    [[nodiscard]] std::string toString() const;

protected:
    void construct() override;
    void forgetChild(const BaseModel& child) override;

private:
    std::shared_ptr<db::SceneData> data_;
    SceneViewClass viewClass_;
    std::vector<std::shared_ptr<BaseCell>> cells_;
    std::shared_ptr<CameraController> camera_;
    bool enabled_ = true;
};

}  // namespace korvelo::scene
