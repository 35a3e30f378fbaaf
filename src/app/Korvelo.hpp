#pragma once
// The document class: the first display object of the program, on the
// stage's overlay. It takes the game from an empty window to the menu, in
// the order the runtime delivers the events:
//   1. made: the asset store (scale 1, mipmaps on), the back key heard, the
//      device description traced, the preloader pack read;
//   2. on the stage: the preloader shown, "resize" heard, the layout pass;
//      the program itself is loaded before it runs, so its own progress is
//      one report of ratio 1;
//   3. the main queue (the clip pack, then que.xml with its data and layout
//      files), its raw progress as the second part of the bar;
//      "deactivate" heard from now on;
//   4. at its completion the documents kept, the loaders released, and the
//      renderer created with the root;
//   5. with the root there: drawing on, the layout pass (the viewport, and
//      the root fitted before anything goes on it), the eleven atlases
//      through the asset store as the third part of the bar;
//   6. at the store's report of exactly 1: the preloader off, the root's
//      initGame, the layout pass once more; the root signs in and shows the
//      menu once the sign-in has answered.
//
// Progress: step k with ratio r > 0 stands for ((k − 1)/3 + r/3) × 100 %
// (McPreloader::report).
//
// The back key quits at once until the root has started; from then on the
// root's handler runs first and quits only in the menu. Deactivation does
// nothing before the renderer exists; from then on it stops drawing (and
// the root mutes and pauses once started), and activation starts drawing
// again.
//
// Layout pass, on a window of w × h: the preloader covers it, the root fits
// inside it (LayoutPass.hpp), and the renderer's viewport and stage size
// become w × h once the renderer exists.
//
// Faults: a listed file that did not load (the clip pack, que.xml or any of
// its rows) stops start-up when the main queue completes, before initGame,
// with a trace line naming each; so does an error of initGame (a data file
// whose root element names no table: "Not Found any providers for " + name).
// The shell then asks the frame loop to quit and exitStatus() is 1.

#include <memory>
#include <string>
#include <vector>

#include "app/KorveloRoot.hpp"
#include "app/McPreloader.hpp"
#include "app/ShellServices.hpp"
#include "runtime/display/Shapes.hpp"
#include "runtime/display/Stage.hpp"

namespace korvelo {
class AssetManager;
}

namespace korvelo::app {

class Korvelo : public rt::Sprite {
    struct Token {};

public:
    struct Services {
        std::shared_ptr<IStartupLoader> loader;
        std::shared_ptr<IShellRenderer> renderer;
        KorveloRoot::Services root;
        /// The preloader's pack; read from the content folder when null.
        std::shared_ptr<const rt::ClipLibrary> preloaderPack;
    };

    enum class Phase : std::uint8_t { Constructed, MainQueue, Renderer, Atlases, Started, Stopped };

    /// The atlases, in load order.
    static const std::vector<std::string>& atlasNames();

    /// Makes the shell and puts it on the stage's overlay, which starts the
    /// loading. Throws rt::ClipError when the preloader pack does not load.
    static std::shared_ptr<Korvelo> create(const std::shared_ptr<rt::Stage>& stage, Services services);
    Korvelo(Token, Services services);
    ~Korvelo() override;

    [[nodiscard]] Phase phase() const { return phase_; }
    /// 0, or 1 once start-up stopped on a fault.
    [[nodiscard]] int exitStatus() const { return exitStatus_; }
    /// Shown from the stage until the atlases are loaded; null otherwise.
    [[nodiscard]] const std::shared_ptr<McPreloader>& preloader() const { return preloader_; }
    /// Made when the main queue completed; null before.
    [[nodiscard]] const std::shared_ptr<KorveloRoot>& root() const { return root_; }
    /// The clip pack the main queue loaded (null before, or when it failed).
    [[nodiscard]] const std::shared_ptr<const rt::ClipLibrary>& clips() const { return clips_; }

    /// The layout pass on the stage's current size.
    void layout();

    void dispose() override;

private:
    void onAddedToStage();
    void onBackKey(rt::Event& event);
    void startMainQueue();
    void onMainQueue(MainQueueContent content);
    void onRootCreated();
    void onAtlasProgress(double ratio);
    void onDeactivate();
    void onActivate();
    void report(int step, double ratio);
    void stopStartup(const std::string& why);
    void removeStageListeners();

    Services services_;
    std::weak_ptr<rt::Stage> stage_;
    std::shared_ptr<AssetManager> assets_;
    std::shared_ptr<const rt::ClipLibrary> preloaderPack_;
    std::shared_ptr<McPreloader> preloader_;
    std::shared_ptr<KorveloRoot> root_;
    std::shared_ptr<const rt::ClipLibrary> clips_;
    std::vector<StartupDocument> datas_, layouts_;
    rt::ListenerId backKey_ = 0, resize_ = 0, deactivate_ = 0, activate_ = 0;
    Phase phase_ = Phase::Constructed;
    int exitStatus_ = 0;
};

}  // namespace korvelo::app
