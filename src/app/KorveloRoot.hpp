#pragma once
// The root of the scene tree: the shell hands it the loaded data and layout
// documents once the atlases are in, and it fills the tables, registers the
// scene records, wires the game controller and signs in; the menu is shown
// when the sign-in has answered, whatever its outcome. From then on it owns
// the skeleton clock's advance, the back key's rule and the pause while the
// application is in the background.
//
// initGame, in order: the layout widgets' view classes; the 21 table and 33
// record types (db::registerContentTypes); the tables filled from the data
// documents in queue order (a root element naming no table stops it with
// "Not Found any providers for " + name, thrown as db::DataError, and
// nothing after it runs); each layout converted into its SceneData and
// given to the scene registry, whose display root this becomes; then start:
// the interaction dispatcher installed (the interaction lock, the spawner's
// hand-over, the stage its mini-games open on), the game controller made and
// initialised, the sign-in with the stored
// credentials whose answer shows the menu, the back-key handler (ahead of
// the shell's) and the frame handler.
//
// Before start, suspendApp, resumeApp and both handlers do nothing.

#include <functional>
#include <memory>
#include <vector>

#include "app/ShellServices.hpp"
#include "app/interfaces/IGameController.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/display/Shapes.hpp"
#include "runtime/display/Stage.hpp"

namespace korvelo::app {

/// Makes (or finds) the game controller; it gets the game's clip pack.
using GameControllerMaker =
    std::function<std::shared_ptr<IGameController>(const std::shared_ptr<const rt::ClipLibrary>& clips)>;
/// Signs in and calls `answered` once the server answered, whatever the
/// outcome (refused, a remote error or a transport time limit included).
using SignIn = std::function<void(std::function<void()> answered)>;

/// UserObject::authentication with the stored credentials.
SignIn storedCredentialsSignIn();

class KorveloRoot : public rt::Sprite {
    struct Token {};

public:
    struct Services {
        GameControllerMaker gameController;
        SignIn signIn = storedCredentialsSignIn();
    };

    /// Hears the back key on `stage`; the frame handler advances the
    /// skeleton clock only while `renderer` draws.
    static std::shared_ptr<KorveloRoot> create(Services services, std::weak_ptr<rt::Stage> stage,
                                               std::weak_ptr<const IShellRenderer> renderer,
                                               std::shared_ptr<const rt::ClipLibrary> clips);
    KorveloRoot(Token, Services services, std::weak_ptr<rt::Stage> stage,
                std::weak_ptr<const IShellRenderer> renderer, std::shared_ptr<const rt::ClipLibrary> clips);
    ~KorveloRoot() override;

    /// See the header comment. Called once.
    void initGame(const std::vector<StartupDocument>& datas, const std::vector<StartupDocument>& layouts);
    /// The application went to the background: the mixer muted and, in a
    /// running level, the level paused with its pause menu open.
    void suspendApp();
    /// Back in the foreground: the mixer's volume 1 unless the sound is
    /// muted; a paused level stays paused.
    void resumeApp();

    /// Null before start.
    [[nodiscard]] const std::shared_ptr<IGameController>& gameController() const { return gameController_; }
    /// Whether the sign-in has answered (and the menu was asked for).
    [[nodiscard]] bool menuShown() const { return menuShown_; }
    [[nodiscard]] const std::shared_ptr<const rt::ClipLibrary>& clips() const { return clips_; }

    void dispose() override;

private:
    void start();
    void onBackKey(rt::Event& event);
    void onFrame(double dtMs);

    Services services_;
    std::weak_ptr<rt::Stage> stage_;
    std::weak_ptr<const IShellRenderer> renderer_;
    std::shared_ptr<const rt::ClipLibrary> clips_;
    std::shared_ptr<IGameController> gameController_;
    rt::ListenerId backKey_ = 0;
    rt::ScopedHook frame_;
    bool initialised_ = false;
    bool menuShown_ = false;
};

}  // namespace korvelo::app
