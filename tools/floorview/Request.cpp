/*
 * Plays one request of a level from the customer's arrival to its departure, without a player, and
 * saves the moments worth seeing as a sheet of pictures. playRequest prepares the session, sound
 * and random numbers, then Play builds the level and works through the request by sending pointer
 * events to the stage. Waiting is done by until, which moves a manual clock and the engines that
 * depend on it, so no real time has to pass. The controllers and the game model are shared
 * instances, which is why Play clears them both while building and when it is destroyed.
 */
#include "Request.hpp"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/controllers/ModalController.hpp"
#include "app/helpers/GameClock.hpp"
#include "app/helpers/GameModel.hpp"
#include "data/db/datas/InteractionRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "floor/controllers/CharController.hpp"
#include "floor/controllers/InteractionsController.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "floor/events/InteractionEvent.hpp"
#include "floor/helpers/InteractionHandler.hpp"
#include "floor/helpers/InventoryHandler.hpp"
#include "floor/helpers/interactions/Interaction.hpp"
#include "floor/models/char/CharAI.hpp"
#include "floor/models/layout/CharContainer.hpp"
#include "floor/models/layout/CharLayer.hpp"
#include "floor/models/layout/ContainerClasses.hpp"
#include "hud/views/gui/GaugesBottom.hpp"
#include "hud/views/gui/GaugesTop.hpp"
#include "media/game/resource/CharResource.hpp"
#include "review/Review.hpp"
#include "runtime/Random.hpp"
#include "runtime/audio/FakeAudio.hpp"
#include "runtime/Time.hpp"
#include "runtime/clips/MovieClip.hpp"
#include "runtime/tween/Tween.hpp"
#include "runtime/skeleton/SkeletonFactory.hpp"
#include "runtime/text/TextField.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/helpers/animation/AnimTiming.hpp"
#include "scene/helpers/animation/CellAnim.hpp"
#include "scene/helpers/animation/ColumnAnim.hpp"
#include "scene/helpers/animation/SceneAnim.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/views/CellView.hpp"
#include "scene/views/ColumnView.hpp"
#include "scene/views/ContainerView.hpp"
#include "scene/views/LayerView.hpp"
#include "scene/helpers/animation/LayerAnim.hpp"
#include "scene/views/SceneView.hpp"
#include "support/VisiblePoint.hpp"

namespace korvelo::floorview {

namespace {

using floor::CharAI;
using floor::InteractionEvent;
using floor::InteractionsController;

// Length of one frame in milliseconds, about 16.67; a wait of 900 ms is therefore about 54 steps.
constexpr double kFrame = 1000.0 / 60;

/// The level's run as a request of the content plays it: the store floor of
/// a level on a display root scaled to the picture, the HUD bars, the
/// presenter, one customer, the player's taps and answers.
class Play {
public:
    Play(review::Session& session, std::string sceneId) : session_(session), sceneId_(std::move(sceneId)) {}

    // Returns the process's exit status. Waits that the run depends on have a time limit and end
    // it through fail; the sheet is written only at the very end, so a failed run leaves just the
    // single frames saved so far.
    int run(int requestId, const std::string& out) {
        if (!build()) return 1;
        auto customer = floor::CharController::spawnCharacter();
        if (!customer) return fail("no customer could be spawned");
        dispatcher_->createInteraction(customer, false);
        dispatcher_->activateInteraction(customer, requestId);
        // Steps of 100 ms are enough here because no picture is taken on the way; the full 90
        // seconds take 900 steps instead of 5400.
        if (!until([&] { return customer->hasInteraction(); }, 90000, 100))
            return fail("request " + std::to_string(requestId) + " never waited for the player");
        std::printf("request %d waits; the counter shows %g\n", requestId, top_->gaugeInteraction()->count());
        dispatcher_->createInteraction(customer, false);  // a fresh welcome hands over to it
        if (!tap(*customer)) return fail("the customer stays hidden");
        // The welcome is the customer's primary interaction and the request its secondary one.
        // Holding the pointer here lets the loop below follow the same request throughout.
        auto request = customer->secondaryInteraction();
        if (!until([&] { return customer->inCloseUp() && request->currentStep(); }, 10000))
            return fail(std::string("no close-up; the customer ") + (customer->isSuspended() ? "holds still" : "is free") +
                        ", its welcome " + (customer->primaryInteraction() && customer->primaryInteraction()->isActive() ? "waits" : "does not wait"));
        // A condition that never holds turns until into a plain wait, here 1500 ms for the
        // close-up to settle before the picture.
        until([] { return false; }, 1500);
        shoot("close-up, the first line");

        // The limit of 12 turns ends a conversation that keeps coming back to earlier steps; the
        // check after the loop then reports that it never completed.
        for (int turn = 0; turn < 12 && !request->isCompleted(); ++turn) {
            const auto& options = bottom_->dialogueOptions();
            // The request may finish without another question, so either outcome ends the wait.
            // The result is not tested, since completion is checked next and answer fails when
            // there is no layout.
            until([&] { return request->isCompleted() || (options->current() && options->current()->visible()); }, 30000);
            if (request->isCompleted()) break;
            until([] { return false; }, 900);
            // Remembered before answering, because the wait at the end of the turn recognises
            // progress by a changed step id.
            const int step = request->currentStep() ? request->currentStep()->stepId : 0;
            shoot("step " + std::to_string(step) + ": line, question and answers");
            if (!answer(step)) return fail("no answer offered for step " + std::to_string(step));
            // Not every answer brings a warning, so running out of time here is normal and costs
            // only 2500 simulated milliseconds.
            if (until([&] { return bottom_->instantWaring()->visible(); }, 2500)) {
                until([] { return false; }, 700);
                shoot("the answer's warning");
                click(*bottom_->instantWaring()->child("mcBtnOk"));
            }
            until([&] { return request->isCompleted() || request->currentStep()->stepId != step; }, 30000);
        }
        if (!until([&] { return request->isCompleted(); }, 30000)) return fail("the request never completed");
        until([] { return false; }, 600);
        shoot("completed: the desk goes, the zoom-out");
        // The result is ignored: the picture is taken whether or not the customer has set off by
        // then.
        until([&] { return !customer->inCloseUp() && customer->busy(); }, 5000);
        until([] { return false; }, 1200);
        shoot("on its way out with a bag");
        std::printf("completed; the counter shows %g; the customer %s a bag\n", top_->gaugeInteraction()->count(),
                    customer->hasBag() ? "carries" : "has no");
        if (!sheet_.save(out, "A request of the content on " + sceneId_)) return fail("could not write " + out);
        std::printf("saved %s\n", out.c_str());
        return 0;
    }

    // Listeners and the presenter go first, while the dispatcher and controllers they were set up
    // with still exist. garments_ is null when build stopped at an unknown scene, hence the check.
    ~Play() {
        if (garments_) garments_->unlisten();
        presenter_.reset();
        app::ModalController::killAll();
        dispatcher_->removeAllEventListeners();
        InteractionsController::clear();
        floor::CharController::resetInstance();
        app::GameClock::clear();
        scene::SceneController::resetInstance();
        floor::InventoryController::clear();
        app::GameModel::instance()->scenes().clear();
    }

private:
    // Prepares the shared state, then the level, the customers' resources, the bars and finally
    // the clock. Returns false, with the reason already printed, when the scene is unknown.
    bool build() {
        floor::registerContainerClasses();
        floor::InventoryController::clear();
        // Dropped before prepareContainers runs further down, so that rows of an earlier run do
        // not mix with this level's.
        db::DataBase::dropTable("containers");
        auto& model = *app::GameModel::instance();
        model.reset();
        // These five lists start empty, so the model does not depend on what was played before.
        model.setInteractions(rt::Value::list());
        model.setSpecialTasks(rt::Value::list());
        model.setAchievements(rt::Value::list());
        model.setMiniGames(rt::Value::list());
        model.setTimeline(rt::Value::list());
        model.setSmile(60);
        // The floor is laid out for a width of 960, so a stage 1920 wide gives a scale of 2.
        const double scale = session_.stage()->stageWidth() / 960.0;
        root_ = rt::make<rt::Sprite>();
        root_->setScale(scale);
        session_.stage()->scene()->addChild(root_);
        scene::SceneController::setDisplayRoot(root_);
        // Every scene's record is registered before the one asked for is created by its id.
        for (const auto& record : session_.content().scenes) scene::SceneController::addSceneData(record);
        level_ = scene::SceneController::createScene(sceneId_);
        if (!level_) {
            fail("no scene " + sceneId_);
            return false;
        }
        model.scenes()[sceneId_] = level_;
        floor::InventoryController::prepareContainers();
        // Marks the scene, its cells and their columns as already arrived, so the run does not
        // have to wait for their entrance animations.
        level_->view()->animation()->setState(scene::AnimTiming::IN_COMPLETE);
        for (const auto& cell : level_->cells()) {
            cell->view()->animation()->setState(scene::AnimTiming::IN_COMPLETE);
            for (const auto& column : cell->columns())
                column->view()->animation()->setState(scene::AnimTiming::IN_COMPLETE);
        }
        scene::SceneController::setCurrentScene(level_);
        floor::CharController::resetInstance();
        for (const auto& kind : CharResource::startupKinds())
            floor::CharController::addCharResource(kind.gender, kind.voicePrefix, kind.records);
        floor::CharController::setLifetime(300);

        const auto& pack = session_.clips();
        top_ = std::make_shared<GaugesTop>(pack);
        bottom_ = std::make_shared<GaugesBottom>(pack);
        // The bars go on the overlay and not under root_, so the floor's scale does not apply to
        // them.
        session_.stage()->overlay()->addChild(top_);
        session_.stage()->overlay()->addChild(bottom_);
        InteractionsController::clear();
        dispatcher_->setMinDifficulty(1);
        dispatcher_->setMaxDifficulty(3);
        // The presenter needs both bars and the garment handler needs the bottom bar's queue, so
        // the bars have to be made first.
        presenter_ = floor::InteractionHandler::create({session_.stage(), pack, top_, bottom_});
        garments_ = floor::InventoryHandler::create(bottom_->gaugeInventoryQue());
        garments_->listen();
        top_->transitionIn()->play();
        bottom_->transitionIn()->play();
        auto clock = app::GameClock::getInstance();
        clock->setDuration(600000);
        clock->setExtendedTime(60000);
        clock->reset();
        clock->start();
        return true;
    }

    /// Runs steps of `step` ms until `done` holds, at most `ms`: time, the
    /// timers (the level clock), the tweens, the clips and the figures, as a
    /// frame runs them, without drawing (shoot draws).
    template <class Done>
    bool until(Done done, double ms, double step = kFrame) {
        // The cast is unchecked: a ManualClock must be installed as the runtime clock before this
        // is called.
        auto& clock = static_cast<rt::ManualClock&>(rt::clock());
        // The condition is tested before each step and once more after the last, so one met by the
        // final step still counts. Steps are not shortened to fit: 250 ms in steps of 100 runs 300
        // ms.
        for (double spent = 0; spent < ms; spent += step) {
            if (done()) return true;
            // The clock moves first so that timers and tweens see the new time; the figures' clock
            // is handed the step directly.
            clock.advance(step);
            rt::runDueTimers();
            rt::TweenEngine::instance().update();
            rt::ClipClock::tick();
            rt::WorldClock::shared().advance(step);
        }
        return done();
    }
    // Sends a whole tap with pointer 0 at a point of the stage; no simulated time passes between
    // press and release.
    void click(double x, double y) {
        const auto& stage = session_.stage();
        stage->pointerMove(0, x, y);
        stage->pointerDown(0, x, y);
        stage->pointerUp(0, x, y);
    }
    // Taps the middle of the object's bounds: x 100 and width 40 give 120.
    void click(const rt::DisplayObject& o) {
        auto b = o.getBounds(nullptr);
        click(b.x + b.width / 2, b.y + b.height / 2);
    }
    /// A touch on a part of the customer nothing stands in front of, the
    /// camera moved to its column; waits while it walks behind the store.
    bool tap(const CharAI& customer) {
        // Makes up to 150 tries. The time spent moving the camera is not counted in waited.
        for (double waited = 0; waited < 15000; waited += 100) {
            // Read again on each try, since the customer may have walked to another column in the
            // meantime.
            const int column = static_cast<int>(customer.charLayer()->parent()->data()->index);
            auto& camera = *level_->cameraController();
            if (camera.columnIndex() != column) {
                camera.columnAnim(column);
                // Lets the camera's move play out before a visible point is looked for.
                until([] { return false; }, 900);
            }
            if (auto point = testing_support::visiblePoint(*session_.stage(), *customer.charContainer()->view())) {
                click(point->x, point->y);
                return true;
            }
            until([] { return false; }, 100);
        }
        return false;
    }
    /// Picks the answer that makes the longest road: one with a warning when
    /// there is one, else the first shown.
    bool answer(int step) {
        const auto& layout = bottom_->dialogueOptions()->current();
        if (!layout) return false;
        std::shared_ptr<rt::MovieClip> first, warned;
        auto options = db::DataBase::table("StepOptions");
        for (const char* name : OptionsView::OPTION_NAMES) {
            auto clip = layout->childAs<rt::MovieClip>(name);
            auto field = clip ? clip->childAs<rt::TextField>("mcTFControl.txtOption") : nullptr;
            if (!clip || !clip->visible()) continue;
            // The fallback is set before the text field is checked, so an answer that is only a
            // picture can still be chosen.
            if (!first) first = clip;
            if (!field) continue;  // a garment's picture only
            for (const auto& row : *options)
                if (auto r = row.recordAs<db::StepOptionData>(); r && r->stepId == step && !r->instantWarning.empty()) {
                    // Only the text before the first brace is compared, as the shown text may
                    // differ from there on: "Show me {x}" matches a field that begins with "Show
                    // me ". Without a brace the whole text has to match, and a text that starts
                    // with one is passed over, because an empty beginning would match every field.
                    const std::string head = r->text.substr(0, r->text.find('{'));
                    if (!head.empty() && field->text().rfind(head, 0) == 0 && !warned) warned = clip;
                }
        }
        auto chosen = warned ? warned : first;
        if (!chosen) return false;
        click(*chosen);
        return true;
    }
    // The full-size picture is written before the frame is moved into the sheet, as the frame
    // cannot be used afterwards.
    void shoot(const std::string& caption) {
        auto frame = session_.frame();
        if (!framesPrefix_.empty()) frame.savePng(framesPrefix_ + "-" + std::to_string(++shots_) + ".png");
        sheet_.add(std::move(frame), caption);
        std::printf("frame: %s\n", caption.c_str());
    }
    // Returns 1 so that run can report and leave in one statement; build uses it only for the
    // message.
    int fail(const std::string& why) {
        std::fprintf(stderr, "korvelo_floorview: %s\n", why.c_str());
        return 1;
    }

    // Held by reference, so the session has to outlive this object.
    review::Session& session_;
    std::string sceneId_;
    review::Sheet sheet_{3, 0.5};
    int shots_ = 0;

public:
    /// Also saves every frame at full size as PREFIX-1.png, PREFIX-2.png…
    std::string framesPrefix_;

private:
    std::shared_ptr<rt::Sprite> root_;
    std::shared_ptr<scene::BaseScene> level_;
    // Fetched when the object is made and not in build, so the destructor can use it even after a
    // failed build.
    std::shared_ptr<InteractionsController> dispatcher_ = InteractionsController::instance();
    std::shared_ptr<GaugesTop> top_;
    std::shared_ptr<GaugesBottom> bottom_;
    std::shared_ptr<floor::InteractionHandler> presenter_;
    std::shared_ptr<floor::InventoryHandler> garments_;
};

}  // namespace

// Returns 0 when the request was completed and the sheet saved, otherwise 1.
int playRequest(const std::string& sceneId, int requestId, int seed, const std::string& out) {
    review::Session session({.width = 1920, .height = 1080});
    // Heard on the manual clock: every clip lasts as its file says, or a second.
    rt::ScopedAudio audio(std::make_shared<rt::FakeAudio>());
    // Seeded before the level is built and the customer spawned, so that the same seed repeats the
    // same random choices.
    rt::seedRandom(static_cast<std::uint64_t>(seed));
    // Declared last and therefore destroyed first, while the session and the fake sound it uses
    // are still there.
    Play play(session, sceneId);
    // Cuts the extension off: "out/run.png" gives the frames "out/run-1.png", "out/run-2.png" and
    // so on.
    play.framesPrefix_ = out.substr(0, out.rfind('.'));
    return play.run(requestId, out);
}

}  // namespace korvelo::floorview
