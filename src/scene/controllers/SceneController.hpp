#pragma once
// The one registry of scenes: the scene record of every layout under its
// scene id, the scenes built from them under their creation ids, the
// navigation table "containers", the current scene, and the changes from
// one scene to another over the turning backdrop.
//
// A creation id is a scene id, optionally followed by "::" and a suffix, so
// that one layout can give several scenes. The operations are class-level:
// each goes through `instance()`, which makes the registry on first use and,
// once the display root is given, puts the backdrop at the bottom of the
// root whenever it is not on the stage (so the backdrop's textures,
// "background0" and "background1", must be in the asset store by then).
//
// Display root: the scene tree's root that the shell scales, given once.
// It holds the backdrop at the bottom and the scene views above it: a scene
// is built hidden at the bottom of the root (below the backdrop), a scene
// change brings the old and then the new scene's view to the top, and takes
// the old one off the root when it ends.
//
// Navigation table: one NavPathData row per container record each time a
// scene is built (a re-creation with override included), in record order
// (cells, their columns, their layers as the record lists them, their
// containers), carrying the creation id as `sceneId`. Only clearData
// empties it.
//
// Ownership: the registry owns its scenes and releases (disposes) them in
// killScene, clearData and on override; a scene disposed
// elsewhere too is harmless, dispose being idempotent.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "data/db/datas/LayoutRecords.hpp"
#include "runtime/Events.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/tween/Tween.hpp"
#include "scene/views/ViewClasses.hpp"

namespace korvelo::scene {

class BackgroundRotator;
class BaseColumn;
class BaseContainer;
class BaseScene;

class SceneController : public rt::EventDispatcher {
    struct Token {};

public:
    /// Fails with "This is a singleton class, you should use getInstance method!".
    SceneController();
    explicit SceneController(Token);
    ~SceneController() override;

    /// The registry, made on first use (with its backdrop); see above.
    static std::shared_ptr<SceneController> instance();
    /// Gives the display root. It is given once: another root later fails
    /// with std::logic_error (the same root again changes nothing).
    static void setDisplayRoot(std::shared_ptr<rt::DisplayObjectContainer> root);
    [[nodiscard]] static std::shared_ptr<rt::DisplayObjectContainer> displayRoot();
    /// Stops every scene change, releases every scene and the backdrop and
    /// forgets the root and the records (shutdown, tests). The navigation
    /// table is left as it is.
    static void resetInstance();

    /// Registers a record under its sceneId, replacing one of that id.
    static void addSceneData(std::shared_ptr<db::SceneData> record);
    /// The record registered under a scene id, or none.
    [[nodiscard]] static std::shared_ptr<db::SceneData> sceneData(std::string_view sceneId);

    /// The scene of a creation id, built from the record of the part before
    /// "::" when override is set or none is registered under the id (one
    /// registered already is released first), its rows appended. In every
    /// case its view goes to the bottom of the root, hidden, and the scene
    /// is disabled. None, with one trace line, when no record is registered
    /// for the id.
    static std::shared_ptr<BaseScene> createScene(const std::string& sceneId, SceneViewClass viewClass = {},
                                                  bool override = false);
    /// The scene registered under a creation id, or none.
    [[nodiscard]] static std::shared_ptr<BaseScene> getScene(std::string_view sceneId);
    /// The first container of that name over the registered scenes, or none.
    [[nodiscard]] static std::shared_ptr<BaseContainer> findContainer(std::string_view containerName);
    [[nodiscard]] static std::shared_ptr<BaseScene> currentScene();
    /// Makes a scene current at once, as a change leaves the scene it arrives
    /// at (its view on top of the display root, shown, the scene enabled), but
    /// without the change's animation and notices: tools and tests that look
    /// at one scene at rest. None leaves no current scene.
    static void setCurrentScene(std::shared_ptr<BaseScene> scene);
    /// The column the current scene's camera looks at: the cell at the
    /// camera's zoom, its column at the camera's column index. None without
    /// a current scene, at a negative zoom or outside the scene's cells.
    [[nodiscard]] static std::shared_ptr<BaseColumn> currentView();
    [[nodiscard]] static std::shared_ptr<BackgroundRotator> background();

    /// Plays a scene's groups in on their own: its view to the top, floors
    /// (0.15 s apart), objects (back to front, 0.15 s apart) and characters
    /// one after another; at the end the scene is shown and enabled and
    /// "sceneShown" is raised. A show still running is first jumped to its
    /// end. None when nothing moves (the scene keeps its state).
    static std::shared_ptr<rt::Timeline> showScene(const std::shared_ptr<BaseScene>& scene);
    /// Plays a scene's groups out: characters and objects at once, then the
    /// floors; at the end the view is hidden, the scene disabled and
    /// "sceneHidden" is raised. None when nothing moves.
    static std::shared_ptr<rt::Timeline> hideScene(const std::shared_ptr<BaseScene>& scene);
    /// Goes from the current scene to `scene` over the backdrop's turn and
    /// returns the running timeline (callers add to its end and may restart
    /// it); none when `scene` is none or already current. Both cameras'
    /// pans go back to 0 at once; the new camera jumps to zoom 0 silently.
    /// From 0 s the old characters and objects leave, plane by plane from
    /// the back; from 0.35 s the floors change plane by plane 0.15 s apart
    /// (mark "cell" + k for the old plane k); the backdrop turns from the
    /// mark of the old scene's last plane; then the new objects come in,
    /// deepest first, each from 15 % of the one before, and the
    /// characters. Without a current scene the new scene's floors, objects
    /// and characters come in one after another and the backdrop stays.
    /// The new scene is current, shown and enabled from the first advance.
    /// "transitionBegin" is raised before that, "transitionEnd" at the end,
    /// when the new scene's state becomes "STATE_IN_C" and the old one is
    /// left "STATE_OUT_C", hidden, disabled and off the root (released with
    /// destroyOld). A change asked for during another is not queued: the
    /// running one is jumped to its end first (its notices and its callers'
    /// callbacks run then), and the new one starts from the scene it left
    /// current.
    static std::shared_ptr<rt::Timeline> translateScene(const std::shared_ptr<BaseScene>& scene,
                                                        bool destroyOld = false);
    /// Removes a scene from the registry and releases it; the current scene
    /// is then none when it was this one.
    static void killScene(const std::shared_ptr<BaseScene>& scene);
    /// Empties the navigation table and releases every scene whose record is
    /// neither "menu" nor "night"; when the current scene is among them
    /// there is then no current scene.
    static void clearData();

private:
    static SceneController* existing();
    void putBackdrop();
    void releaseScene(const std::shared_ptr<BaseScene>& scene);
    void appendRows(const BaseScene& scene, const std::string& sceneId) const;
    /// A change from a current scene: the old scene out plane by plane, the
    /// new one in over the backdrop's turn.
    void changeOver(rt::Timeline& line, BaseScene& old, BaseScene& arriving);
    void translationEnded(const std::shared_ptr<BaseScene>& arriving, const std::shared_ptr<BaseScene>& old,
                          bool destroyOld);

    std::weak_ptr<rt::DisplayObjectContainer> root_;
    std::shared_ptr<BackgroundRotator> backdrop_;
    std::map<std::string, std::shared_ptr<db::SceneData>, std::less<>> records_;
    std::map<std::string, std::shared_ptr<BaseScene>, std::less<>> scenes_;
    std::shared_ptr<BaseScene> current_;
    std::shared_ptr<rt::Timeline> showLine_;
    std::shared_ptr<rt::Timeline> hideLine_;
    std::shared_ptr<rt::Timeline> translation_;
};

}  // namespace korvelo::scene
