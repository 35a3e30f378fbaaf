/*
 * Drives the scene registry on a manual clock and saves what it shows as sheets of captioned
 * frames. Each public function opens its own session and then a Registry on that session's stage,
 * creates the scenes it needs, and only then asks for scene changes. One films the timelines that
 * the changes return; the other puts a figure into a column of level1, lets a path finder move it
 * between two scenes and makes the camera catch up with it four times a second. Frames show
 * whatever the clock has reached, so each advance and each shot depend on their order. Both return
 * 1 when a scene, a change, the entrance or a saved file fails.
 */
#include "Journeys.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "data/db/tables/DataBase.hpp"
#include "review/Review.hpp"
#include "runtime/display/Shapes.hpp"
#include "runtime/tween/Tween.hpp"
#include "scene/components/BackgroundRotator.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/events/NavigationEvent.hpp"
#include "scene/helpers/ModelFactory.hpp"
#include "scene/helpers/PathFinder.hpp"
#include "scene/helpers/animation/AnimTiming.hpp"
#include "scene/helpers/animation/SceneAnim.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseContainer.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/models/utils/PhiLayout.hpp"
#include "scene/views/LayerView.hpp"
#include "scene/views/SceneView.hpp"

namespace korvelo::sceneview {

namespace {

using scene::SceneController;

/// The registry on a clipped root of the session's stage, every layout
/// registered, as the shell and the game's start-up set it up.
class Registry {
public:
    // The "containers" table and the registry are reached through static calls and outlive one
    // strip, so the table is dropped before the records are added; rowOf in walkerStrip would
    // otherwise search rows left by an earlier run.
    explicit Registry(review::Session& session) : root_(rt::make<rt::Sprite>()) {
        root_->setClipRect(rt::Rectangle{0, 0, 960, 540});
        session.stage()->scene()->addChild(root_);
        db::DataBase::dropTable("containers");
        SceneController::setDisplayRoot(root_);
        for (const auto& record : session.content().scenes) SceneController::addSceneData(record);
    }
    // Declared after the session in both functions, the registry is destroyed before it, so the
    // root still has a stage to leave. The scenes go first, then the table, then the root they
    // were shown in.
    ~Registry() {
        SceneController::resetInstance();
        db::DataBase::dropTable("containers");
        root_->removeFromParent(true);
    }
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

private:
    std::shared_ptr<rt::Sprite> root_;
};

std::string seconds(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", t);
    return text;
}

/// Frames of a running timeline every `every` seconds from its start to
/// one frame past its end; the frames from `closeFrom` for `closeFor`
/// seconds also go, every `every` / 3 seconds, to `close`.
void film(review::Session& session, review::Sheet& sheet, const rt::Timeline& line, const std::string& label,
          double every, review::Sheet* close = nullptr, double closeFrom = 0, double closeFor = 0) {
    // The clock moves in thirds of `every`, with one whole step added past the end. A line of 1 s
    // at 0.15 gives ceil(6.67) + 1 = 8 steps, so k runs from 0 to 24 and the last frame stands at
    // 1.2 s.
    const int frames = 3 * (static_cast<int>(std::ceil(line.duration() / every)) + 1);
    for (int k = 0; k <= frames; ++k) {
        // No advance before k = 0, so the first frame shows the timeline's start.
        if (k > 0) session.advance(1, every * 1000 / 3);
        const double at = k * every / 3;
        // The tolerance keeps a frame whose time rounds to just under `closeFrom`. The end is
        // exclusive: 0.6 s in steps of 0.05 s gives about twelve frames, two rows of the
        // six-column sheet.
        if (close && at >= closeFrom - 1e-9 && at < closeFrom + closeFor) close->add(session.frame(), seconds(at));
        if (k % 3 == 0) sheet.add(session.frame(), label + " " + seconds(at));
    }
    sheet.newRow();
}

bool save(const review::Sheet& sheet, const std::filesystem::path& file, const std::string& title) {
    if (!sheet.save(file.string(), title)) {
        std::fprintf(stderr, "could not write %s\n", file.string().c_str());
        return false;
    }
    std::printf("saved %s\n", file.string().c_str());
    return true;
}

/// A shopper's stand-in: a figure of 44 × 150 units, head, body and legs,
/// drawn from its feet.
std::shared_ptr<rt::Texture> standIn() {
    constexpr int w = 44, h = 150;
    rt::PixelMap p(w, h, 0x00000000);
    // Fills the half-open box x0..x1, y0..y1, with corners of radius r. Later calls paint over
    // earlier ones, so the order of the parts matters.
    auto fill = [&](int x0, int y0, int x1, int y1, std::uint32_t argb, double r = 0) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // The pixel's centre is clamped into the box shrunk by r, and its distance to that
                // point exceeds r only in the corners. For the head, pixel (13, 0) has centre
                // (13.5, 0.5), clamps to (22, 9) and lies 12.02 away, beyond 9, so it stays clear.
                // r may be at most half the shorter side, or the clamp's bounds cross; the head,
                // 18 wide with r = 9, is just at that limit.
                const double cx = std::clamp<double>(x + 0.5, x0 + r, x1 - r), cy = std::clamp<double>(y + 0.5, y0 + r, y1 - r);
                if (r > 0 && std::hypot(x + 0.5 - cx, y + 0.5 - cy) > r) continue;
                p.setPixel32(x, y, argb);
            }
    };
    fill(13, 0, 31, 20, 0xFFE8B894, 9);     // head
    fill(6, 22, 38, 84, 0xFFD9435A, 8);     // coat
    fill(10, 84, 20, 144, 0xFF2E3A59, 3);   // legs
    fill(24, 84, 34, 144, 0xFF2E3A59, 3);
    // The shoes begin at 142 while the legs end at 144, so they must be drawn after them to cover
    // the overlap.
    fill(7, 142, 21, 150, 0xFF1B1B1B, 3);   // shoes
    fill(23, 142, 37, 150, 0xFF1B1B1B, 3);
    return rt::Texture::fromSource(rt::TextureSource::fromPixels(std::move(p)));
}

}  // namespace

int translationStrips(const std::filesystem::path& out, double scale) {
    review::Session session({});
    Registry registry(session);
    // All four scenes are created up front, because the loop below fetches them with getScene in a
    // different order.
    for (const char* id : {"menu", "night", "level1", "cabinArea1"})
        if (!SceneController::createScene(id)) {
            std::fprintf(stderr, "korvelo_sceneview: no scene '%s'\n", id);
            return 1;
        }
    std::filesystem::create_directories(out);
    review::Sheet sheet(10, scale);
    // The close-up keeps its own size of 0.5, whatever `scale` the main sheet has.
    review::Sheet turn(6, 0.5);
    const char* previous = "start";
    for (const char* id : {"menu", "level1", "cabinArea1", "night"}) {
        auto line = SceneController::translateScene(SceneController::getScene(id));
        if (!line) {
            std::fprintf(stderr, "korvelo_sceneview: no change to '%s'\n", id);
            return 1;
        }
        const std::string label = std::string(previous) + " > " + id;
        if (std::string(id) == "cabinArea1") {
            // The turn starts at the mark of the old scene's last plane.
            const auto marks = SceneController::getScene("level1")->cells().size();
            // Labels count from zero, so a level1 of four cells gives "cell3". The close-up takes
            // the frames between the main ones, 0.05 s apart.
            film(session, sheet, *line, label, 0.15, &turn, line->labelTime("cell" + std::to_string(marks - 1)), 0.6);
        } else {
            film(session, sheet, *line, label, 0.15);
        }
        previous = id;
    }
    // A failed first save skips the second.
    const bool ok = save(sheet, out / "translations.png", "scene changes, a frame every 0.15 s") &&
                    save(turn, out / "translations-turn.png", "the backdrop turning from level1 to cabinArea1");
    return ok ? 0 : 1;
}

int walkerStrip(const std::filesystem::path& out, double scale) {
    review::Session session({});
    Registry registry(session);
    // The name must equal the "src" of the walker's asset below.
    session.assets().addTexture("walkerStandIn", standIn());
    auto level = SceneController::createScene("level1");
    auto cabins = SceneController::createScene("cabinArea1");
    if (!level || !cabins) {
        std::fprintf(stderr, "korvelo_sceneview: the first level's scenes are missing\n");
        return 1;
    }
    auto change = SceneController::translateScene(level);
    // Runs the opening change unfilmed to two frames past its end, counted at 60 a second: 1.5 s
    // makes 92 frames.
    session.advance(static_cast<int>(std::ceil(change->duration() * 60)) + 2);

    auto entrance = level->findContainer("tagscanners");
    if (!entrance) {
        std::fprintf(stderr, "korvelo_sceneview: level1 has no store entrance\n");
        return 1;
    }
    scene::ContainerOptions feet;
    feet.y = "bottom-=24";
    feet.pivotX = "center";
    feet.pivotY = "bottom";
    auto walker = scene::ModelFactory::createLayer(
        {.animIn = "PopUp", .animOut = "PopDown", .animGroup = 2},
        scene::ModelFactory::createContainer(feet, scene::ModelFactory::createAsset({rt::Object{{"src", "walkerStandIn"}}})));
    // Up from the entrance container to its layer and then to the column, where the walker becomes
    // one more layer. It has to be there before its x is set and before follow can climb from it.
    entrance->parent()->parent()->addLayer(walker);
    walker->view()->coordinate()->setAbsoluteX(entrance->parent()->view()->x() + 120);
    auto finder = std::make_shared<scene::PathFinder>(walker);
    std::string doing = "entrance";
    // The listeners capture `finder` and `doing` by reference, so they don't keep the finder alive
    // through itself, but they're valid only while these locals are.
    finder->addEventListener(scene::NavigationEvent::ON_NAVIGATED, [&](rt::Event& e) {
        const auto& action = static_cast<scene::NavigationEvent&>(e).action;
        doing = action == scene::NavigationEvent::WALKED && finder->currentPath() ? finder->currentPath()->containerName
                                                                                  : action;
    });
    finder->addEventListener(scene::NavigationEvent::ON_TELEPORTED, [&](rt::Event&) { doing = "teleported"; });

    // Looks for both the name and the scene, since a container name alone need not be unique
    // across scenes. Null when no row matches.
    auto rowOf = [](const std::string& name, const std::string& sceneId) -> std::shared_ptr<db::NavPathData> {
        for (const auto& v : db::DataBase::table("containers")->rows()->items)
            if (auto r = v.recordAs<db::NavPathData>(); r && r->containerName == name && r->sceneId == sceneId) return r;
        return nullptr;
    };
    // The camera follows the walker: its scene, its plane, its column.
    auto follow = [&] {
        // Climbed afresh at each call, because the walker changes parents on its way. A gap in the
        // chain means there is nothing to follow yet.
        auto column = walker->parent();
        auto cell = column ? column->parent() : nullptr;
        auto home = cell ? cell->parent() : nullptr;
        if (!home) return;
        if (home != SceneController::currentScene()) {
            SceneController::translateScene(home);
            return;
        }
        const auto& camera = home->cameraController();
        // During a scene change the camera is left alone; later calls catch up once the scene has
        // come in.
        if (!camera || home->view()->animation()->state() != scene::AnimTiming::IN_COMPLETE) return;
        // The comparisons keep a camera that is already there from being started again every
        // quarter second.
        if (camera->zoom() != cell->data()->phiIndex) camera->zoomAnim(cell->data()->phiIndex);
        if (camera->columnIndex() != column->data()->index) camera->columnAnim(column->data()->index);
    };
    review::Sheet sheet(10, scale);
    double t = 0;
    for (const auto& [to, sceneId] : {std::pair{"cabin1", "cabinArea1"}, std::pair{"tagscanners", "level1"}}) {
        finder->followPath(rowOf(to, sceneId));
        // One pass is 4 × 15 frames of 1/60 s, thus one second. The limit of 400 passes stops a
        // leg that doesn't finish from looping forever.
        for (int s = 0; s < 400 && finder->busy(); ++s) {
            sheet.add(session.frame(), seconds(t) + " " + doing);
            for (int k = 0; k < 4; ++k) {
                session.advance(15, 1000.0 / 60);
                follow();
            }
            t += 1;
        }
        sheet.add(session.frame(), seconds(t) + " reached " + to);
        sheet.newRow();
    }
    // Stops the finder while the captured locals, the registry and the session still exist.
    finder->kill();
    std::filesystem::create_directories(out);
    return save(sheet, out / "walker.png", "a walker from level1's entrance into cabin1 and back, a frame every second")
               ? 0
               : 1;
}

}  // namespace korvelo::sceneview
