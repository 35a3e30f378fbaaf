#pragma once
// The camera of one scene: which depth plane is shown full size (the zoom),
// which column is in front (the column index) and a small sideways parallax
// of every plane (the pan), each changed with an animation.
//
// Geometry, on the perspective grid (PhiMatrix): width(i) is the width of
// depth rectangle i; the column centre of column c is (1110·c + 480, 270) in
// a cell's coordinates; the plane scale of a cell of depth p at zoom z is
// s(p, z) = width(p − z) / width(p). At rest each cell view has scale s and
// position (cx·(1 − s), cy·(1 − s)) about the current column's centre, the
// planes in front of the zoom are hidden (`show` 0), the scene view stands at
// x −floor(1110·column), only the current column of each cell shows and each
// parallax wrapper stands at the pan's offset for its plane.
//
// Requests:
//   zoomAnim(value, ignoreDirection, force)  clamped to the scene record's
//       minZoom..maxZoom; nothing while locked (unless forced) or for the
//       current zoom. Stores the zoom at once, brings a running zoom to its
//       end (its "zoomChanged" raised then), finishes the re-centring of a
//       slide in progress, then scales every cell over 0.5 s through
//       "canvasAroundPoint" and sends the objects and characters of the
//       plane just passed away (or brings those of the plane that comes full
//       size back; with ignoreDirection, of every plane). Returns the playing
//       timeline; at its end "zoomChanged", then the effect "ZoomChange".
//   columnAnim(value)  nothing while locked; clamped to the columns of the
//       first cell. A new index: "columnChanged" and the effect
//       "ColumnChange" at once, then the scene view and the cells slide over
//       0.85 s; at the end the other columns hide and the pan goes back to 0
//       through its setter. The same index: an empty timeline, nothing raised.
//   updatePan(time, force)  tweens every parallax wrapper to the offset of
//       the stored pan; nothing while locked unless forced.
//   setZoom, setColumnIndex, setPan  the requests of the scene view: refused
//       while locked or while the scene is not fully in (its transition
//       builder's state is not "STATE_IN_C"). The pan arrives in screen
//       pixels, is clamped to half the stage width either way and stored in
//       design units (× 960 / stage width).
//
// Refused requests are silent. The lock is the callers' flag (pop-ups,
// manager messages, interactions); the camera never changes it, and it does
// not stop an animation already running.
//
// Life: one camera per key in a registry; BaseScene makes its own under its
// sceneId followed by a fresh GUID and disposes it with itself. Making a
// camera registers the pivot tween properties "canvasAroundPoint" and
// "canvasAroundCenter". Direct construction throws std::logic_error.

#include <memory>
#include <string>
#include <vector>

#include "runtime/Events.hpp"
#include "runtime/display/Geometry.hpp"
#include "runtime/tween/Tween.hpp"
#include "scene/interfaces/ICamera.hpp"

namespace korvelo::scene {

class BaseScene;
class CellView;

class CameraController : public rt::EventDispatcher, public ICamera {
public:
    static constexpr double ZOOM_SECONDS = 0.5;
    static constexpr double SLIDE_SECONDS = 0.85;
    static constexpr double PAN_SECONDS = 0.35;
    /// The groups a zoom moves: objects and characters.
    static constexpr unsigned ZOOM_GROUPS = 4 | 8;
    static constexpr const char* ZOOM_EFFECT = "ZoomChange";
    static constexpr const char* COLUMN_EFFECT = "ColumnChange";

    /// Reachable only through getInstance; a direct construction throws.
    explicit CameraController(const std::shared_ptr<BaseScene>& scene);
    ~CameraController() override;

    /// The camera registered under `key`, made for `scene` on first use.
    static std::shared_ptr<CameraController> getInstance(const std::string& key,
                                                         const std::shared_ptr<BaseScene>& scene = nullptr);

    std::shared_ptr<rt::Timeline> zoomAnim(int value, bool ignoreDirection = false, bool force = false);
    std::shared_ptr<rt::Timeline> columnAnim(int value);
    void updatePan(double time = PAN_SECONDS, bool force = false);

    [[nodiscard]] int zoom() const override { return zoom_; }
    void setZoom(int value);
    [[nodiscard]] int columnIndex() const override { return column_; }
    void setColumnIndex(int value);
    /// In design units.
    [[nodiscard]] double pan() const { return pan_; }
    /// `pixels` in screen pixels. A stage of width 0 (a minimised window)
    /// leaves the pan as it is.
    void setPan(double pixels);

    [[nodiscard]] bool lock() const { return lock_; }
    void setLock(bool lock) { lock_ = lock; }
    /// Stored; a different value calls updateFocus, which has no effect.
    [[nodiscard]] double focus() const { return focus_; }
    void setFocus(double value);
    void updateFocus(bool cache = false);

    [[nodiscard]] std::shared_ptr<BaseScene> scene() const { return scene_.lock(); }
    /// Stops the zoom and the slide in progress, leaves the registry and
    /// forgets the scene.
    void dispose();

    /// The centre of column `column` in a cell's coordinates.
    [[nodiscard]] static rt::Point columnCentre(int column);
    /// s(p, z): the scale of the plane of depth `depth` at zoom `zoom`.
    [[nodiscard]] static double planeScale(int depth, int zoom);
    /// The parallax offset of the plane of depth `depth` for a pan (design
    /// units) at zoom `zoom`.
    [[nodiscard]] static double panOffset(int depth, int zoom, double pan);

private:
    /// Requests of the setters pass only while unlocked and the scene is in.
    [[nodiscard]] bool obeys() const;
    void zoomEnded(const rt::Timeline* line);
    void slideEnded(const rt::Timeline* line);
    /// Jumps the cells of a slide in progress to where it re-centres them.
    void finishRecentring();
    void setColumnsShown(bool all);

    std::weak_ptr<BaseScene> scene_;
    std::string key_;
    int zoom_ = 0;
    int column_ = 0;
    double pan_ = 0;
    bool lock_ = false;
    double focus_ = 0;
    std::shared_ptr<rt::Timeline> zoomLine_;
    std::shared_ptr<rt::Timeline> slideLine_;
    struct Recentring {
        std::weak_ptr<CellView> cell;
        rt::Point end;
    };
    std::vector<Recentring> recentring_;
};

}  // namespace korvelo::scene
