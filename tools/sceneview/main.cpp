// The scene viewer: builds the layouts' scenes the way the game does (the
// content records, BaseScene, the container model classes, the view
// registry, the boot atlases through the asset store) and moves them with
// their own camera.
//
//   korvelo_sceneview OUT_DIR [--scale S] [SCENE_ID...]
//       one sheet per scene, OUT_DIR/<sceneId>.png: a row per zoom from
//       minZoom to maxZoom, a frame per column, each 960 × 540 drawn at
//       S of its size (0.5 unless given). Every frame is where the camera's
//       zoomAnim and columnAnim, run to their ends on the manual clock, put
//       the scene; each is checked against the resting state placed by
//       hand, and a frame that differs by more than a pixel fails the run
//   korvelo_sceneview --camera OUT_DIR [--scale S] [SCENE_ID...]
//       one strip per scene (level3 and menu unless given),
//       OUT_DIR/<sceneId>-camera.png, a frame every 0.1 s: a zoom 0 → 1 and
//       back, a zoom to -1 and back where the scene has that plane, a slide
//       0 → 1 and back where it has two columns, pans of +480, −480, +240 and
//       −240 units and back to 0, and a finger dragged 300 px to the left
//       and lifted, until the pan has come back; frames at S (0.3 unless given)
//   korvelo_sceneview --transitions OUT_DIR [--scale S] [--stagger T] [SCENE_ID...]
//       one strip per scene (menu, level3 and cabinArea3 unless given),
//       OUT_DIR/<sceneId>-transitions.png: the scene's group transitions on
//       the manual clock from the camera's resting state at zoom 0, column 0,
//       a frame every 0.1 s: all groups in (mask 14, the default timing),
//       then objects and characters out (mask 12); frames drawn at S of
//       their size (0.3 unless given), six to a row. With --stagger the
//       planes start T seconds apart, from the back plane forward coming
//       in and from the front going out.
//   korvelo_sceneview --journeys OUT_DIR [--scale S]
//       through the scene registry as the game drives it:
//       OUT_DIR/translations.png, the scene changes menu → level1 →
//       cabinArea1 → night, a frame every 0.15 s (with
//       translations-turn.png, the backdrop's turn to the cabins drawn
//       larger), and OUT_DIR/walker.png, a stand-in shopper going from
//       level1's entrance into cabin1 and back, a frame every second;
//       frames at S (0.3 unless given)
//   korvelo_sceneview --window [--size WxH] [SCENE_ID]
//       shows one scene (level1 by default) in a window, after saying what
//       runs; the scene view's own input moves the camera (the arrow keys
//       and W A S D, the wheel, a drag or flick of the mouse), N and P
//       change the scene
//
// The camera's resting state is review::ShownScene's; each scene stands
// as the scene registry leaves one that has come in, so its camera obeys
// its setters.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Args.hpp"
#include "Journeys.hpp"
#include "online/RunSummary.hpp"
#include "review/Review.hpp"
#include "review/ShownScene.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/display/Shapes.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/events/CameraEvent.hpp"
#include "scene/helpers/animation/SceneAnim.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/views/CellView.hpp"
#include "scene/views/ColumnView.hpp"
#include "scene/views/ParallaxSprite.hpp"
#include "scene/views/SceneView.hpp"

using namespace korvelo;

namespace {

using Shown = review::ShownScene;

/// Whether every id names a layout; says which one does not.
bool allKnown(review::Session& session, const std::vector<std::string>& ids) {
    for (const auto& id : ids)
        if (!session.sceneRecord(id)) {
            std::fprintf(stderr, "korvelo_sceneview: no scene '%s'\n", id.c_str());
            return false;
        }
    return true;
}

/// Runs the clock until an animation of the camera has ended.
void runOut(review::Session& session, const std::shared_ptr<rt::Timeline>& line) {
    constexpr int kLongest = 10 * 60;
    for (int frame = 0; line && !line->killed() && line->progress() < 1 && frame < kLongest; ++frame) session.advance(1);
    session.advance(1);
}

/// Slides the scene's camera to column c, then zooms it to z, each run to
/// its end.
void drive(review::Session& session, Shown& shown, int z, int c) {
    runOut(session, shown.camera().columnAnim(c));
    runOut(session, shown.camera().zoomAnim(z));
}

int sheets(const std::filesystem::path& out, const std::vector<std::string>& ids, double scale) {
    review::Session session({});
    auto root = rt::make<rt::Sprite>();
    session.stage()->scene()->addChild(root);
    if (!allKnown(session, ids)) return 1;
    std::filesystem::create_directories(out);
    int failed = 0;
    for (const auto& record : session.content().scenes) {
        if (!ids.empty() && std::find(ids.begin(), ids.end(), record->sceneId) == ids.end()) continue;
        Shown shown(session, record, root);
        review::Sheet sheet(shown.columns(), scale);
        for (int z = record->minZoom; z <= record->maxZoom; ++z) {
            for (int c = 0; c < shown.columns(); ++c) {
                const std::string where = "zoom " + std::to_string(z) + ", column " + std::to_string(c);
                drive(session, shown, z, c);
                rt::PixelMap moved = session.frame();
                shown.rest(z, c);
                if (const std::size_t apart = review::pixelsApart(moved, session.frame())) {
                    std::fprintf(stderr, "korvelo_sceneview: %s, %s: %zu pixels differ from the resting state\n",
                                 record->sceneId.c_str(), where.c_str(), apart);
                    ++failed;
                }
                sheet.add(std::move(moved), where);
            }
            sheet.newRow();
        }
        const auto file = (out / (record->sceneId + ".png")).string();
        if (!sheet.save(file, record->sceneId + " (zoom " + std::to_string(record->minZoom) + " to " +
                                  std::to_string(record->maxZoom) + ")")) {
            std::fprintf(stderr, "could not write %s\n", file.c_str());
            return 1;
        }
        std::printf("saved %s\n", file.c_str());
    }
    return failed ? 1 : 0;
}

/// Frames every 0.1 s for `seconds`, the first one at once.
void filmFor(review::Session& session, review::Sheet& sheet, double seconds, const std::string& label) {
    constexpr int kFramesPerStep = 6;
    const int steps = static_cast<int>(std::ceil(seconds / 0.1 - 1e-9));
    for (int k = 0; k <= steps; ++k) {
        if (k > 0) session.advance(kFramesPerStep, 100.0 / kFramesPerStep);
        char caption[64];
        std::snprintf(caption, sizeof caption, "%s %.1f s", label.c_str(), k * 0.1);
        sheet.add(session.frame(), caption);
    }
    sheet.newRow();
}

/// Plays a group transition to its end, a frame every 0.1 s from its start
/// to one past its end. False when the build returned nothing.
bool film(review::Session& session, review::Sheet& sheet, const std::shared_ptr<rt::Timeline>& line,
          const std::string& label) {
    if (!line) return false;
    line->play();
    filmFor(session, sheet, line->duration() + 0.1, label);
    return true;
}

/// Films a camera animation to one frame past its end.
void filmCamera(review::Session& session, review::Sheet& sheet, const std::shared_ptr<rt::Timeline>& line,
                const std::string& label) {
    if (line) filmFor(session, sheet, line->duration() + 0.1, label);
}

int cameraStrips(const std::filesystem::path& out, std::vector<std::string> ids, double scale) {
    review::Session session({});
    auto root = rt::make<rt::Sprite>();
    session.stage()->scene()->addChild(root);
    if (ids.empty()) ids = {"level3", "menu"};
    if (!allKnown(session, ids)) return 1;
    std::filesystem::create_directories(out);
    for (const auto& id : ids) {
        const auto record = session.sceneRecord(id);
        Shown shown(session, record, root);
        auto& camera = shown.camera();
        session.advance(1);
        review::Sheet sheet(6, scale);
        for (int deeper : {1, -1}) {
            if (deeper > record->maxZoom || deeper < record->minZoom) continue;
            filmCamera(session, sheet, camera.zoomAnim(deeper), "zoom 0 > " + std::to_string(deeper));
            filmCamera(session, sheet, camera.zoomAnim(0), "zoom " + std::to_string(deeper) + " > 0");
        }
        if (shown.columns() > 1) {
            filmCamera(session, sheet, camera.columnAnim(1), "slide 0 > 1");
            filmCamera(session, sheet, camera.columnAnim(0), "slide 1 > 0");
        }
        // On the 960-pixel stage a pixel of pan is a design unit.
        for (int units : {480, -480, 240, -240, 0}) {
            camera.setPan(units);
            filmFor(session, sheet, scene::CameraController::PAN_SECONDS + 0.05, "pan " + std::to_string(units));
        }
        // A finger through the scene view: 300 px to the left over 0.5 s,
        // lifted, then the reset 1250 ms later.
        const auto& stage = session.stage();
        stage->pointerDown(1, 640, 300, true);
        for (int k = 1; k <= 5; ++k) {
            session.advance(6, 100.0 / 6);
            stage->pointerMove(1, 640 - 60.0 * k, 300, true);
            char caption[64];
            std::snprintf(caption, sizeof caption, "drag %d px", -60 * k);
            sheet.add(session.frame(), caption);
        }
        stage->pointerUp(1, 340, 300, true);
        sheet.newRow();
        filmFor(session, sheet, 1.7, "lifted");
        const auto file = (out / (id + "-camera.png")).string();
        if (!sheet.save(file, id + ": the camera's zooms, slides and pans, a frame every 0.1 s")) {
            std::fprintf(stderr, "could not write %s\n", file.c_str());
            return 1;
        }
        std::printf("saved %s\n", file.c_str());
    }
    return 0;
}

int strips(const std::filesystem::path& out, std::vector<std::string> ids, double scale, double stagger) {
    review::Session session({});
    auto root = rt::make<rt::Sprite>();
    session.stage()->scene()->addChild(root);
    if (ids.empty()) ids = {"menu", "level3", "cabinArea3"};
    if (!allKnown(session, ids)) return 1;
    std::filesystem::create_directories(out);
    for (const auto& id : ids) {
        Shown shown(session, session.sceneRecord(id), root);
        shown.rest(0, 0);
        review::Sheet sheet(6, scale);
        std::optional<scene::AnimTiming> in14, out12;
        if (stagger > 0) {
            in14 = scene::AnimTiming().groupReverse(true).cellsReverse(true).cellsStagger(stagger);
            out12 = scene::AnimTiming().cellsStagger(stagger);
        }
        const bool in = film(session, sheet, shown.animation().transitionIn(14, in14), "in");
        const bool away = film(session, sheet, shown.animation().transitionOut(12, out12), "out");
        if (!in || !away) {
            std::fprintf(stderr, "korvelo_sceneview: %s has nothing to move %s\n", id.c_str(), in ? "out" : "in");
            return 1;
        }
        const auto file = (out / (id + "-transitions.png")).string();
        char planes[64] = "";
        if (stagger > 0) std::snprintf(planes, sizeof planes, ", planes %.2f s apart", stagger);
        if (!sheet.save(file, id + ": groups 2, 4, 8 in, then 8, 4 out" + planes)) {
            std::fprintf(stderr, "could not write %s\n", file.c_str());
            return 1;
        }
        std::printf("saved %s\n", file.c_str());
    }
    return 0;
}

constexpr int kNext = 'N', kPrevious = 'P';

int window(const std::string& first, int width, int height) {
    review::Session session({.width = width, .height = height, .window = "Korvelo", .clearColor = 0xFF2B2D42});
    std::printf("korvelo: %s\nkorvelo: %s\n", session.app().describe().c_str(), online::runSummary().c_str());
    std::fflush(stdout);
    const auto& scenes = session.content().scenes;
    std::size_t index = scenes.size();
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i]->sceneId == first) index = i;
    if (index == scenes.size()) {
        std::fprintf(stderr, "korvelo_sceneview: no scene '%s'\n", first.c_str());
        return 1;
    }
    auto root = rt::make<rt::Sprite>();
    root->setClipRect(rt::Rectangle{0, 0, 960, 540});
    session.stage()->scene()->addChild(root);
    auto fit = [&] {
        auto lb = rt::letterbox(session.stage()->stageWidth(), session.stage()->stageHeight());
        root->setScale(lb.scale);
        root->setPosition(lb.offsetX, lb.offsetY);
    };
    fit();
    session.stage()->addEventListener("resize", [&](rt::Event&) { fit(); });

    std::unique_ptr<Shown> shown;
    auto say = [&] {
        std::printf("%s: zoom %d, column %d\n", scenes[index]->sceneId.c_str(), shown->camera().zoom(),
                    shown->camera().columnIndex());
        std::fflush(stdout);
    };
    auto open = [&](std::size_t i) {
        shown.reset();
        index = i;
        shown = std::make_unique<Shown>(session, scenes[index], root);
        if (auto line = shown->camera().zoomAnim(std::max(0, scenes[index]->minZoom))) line->complete(false);
        for (const char* type : {scene::CameraEvent::ZOOM_CHANGED, scene::CameraEvent::COLUMN_CHANGED})
            shown->camera().addEventListener(type, [&](rt::Event&) { say(); });
        say();
    };
    open(index);
    // The scene view hears the camera's keys itself.
    session.stage()->addEventListener(rt::KeyboardEvent::KEY_DOWN, [&](rt::Event& e) {
        const int key = static_cast<rt::KeyboardEvent&>(e).keyCode;
        if (key == kNext || key == kPrevious) open((index + (key == kNext ? 1 : scenes.size() - 1)) % scenes.size());
    });
    rt::FrameLoop::instance().run(60);
    shown.reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool inWindow = false, transitions = false, cameraMoves = false, journeys = false;
    // Unset until given: the strips are drawn smaller than the sheets.
    double scale = std::nan(""), stagger = 0;
    std::string out, size;
    std::vector<std::string> ids;
    cli::Args args("korvelo_sceneview",
                   "OUT_DIR [--scale S] [SCENE_ID...]\n"
                   "       korvelo_sceneview --camera OUT_DIR [--scale S] [SCENE_ID...]\n"
                   "       korvelo_sceneview --transitions OUT_DIR [--scale S] [--stagger T] [SCENE_ID...]\n"
                   "       korvelo_sceneview --journeys OUT_DIR [--scale S]\n"
                   "       korvelo_sceneview --window [--size WxH] [SCENE_ID]");
    args.flag("--window", inWindow)
        .flag("--transitions", transitions)
        .flag("--camera", cameraMoves)
        .flag("--journeys", journeys)
        .option("--scale", scale)
        .option("--stagger", stagger)
        .option("--size", size);
    args.positional("OUT_DIR", out, false).rest(ids);
    if (auto status = args.parse(argc, argv)) return *status;
    try {
        if (inWindow && transitions) return args.fail("--transitions draws strips, not a window");
        if (inWindow && cameraMoves) return args.fail("--camera draws strips, not a window");
        if (inWindow && journeys) return args.fail("--journeys draws strips, not a window");
        if (transitions + cameraMoves + journeys > 1)
            return args.fail("--camera, --transitions and --journeys draw different strips");
        if (inWindow) {
            // The positional slot holds the scene id here.
            if (!out.empty()) ids.insert(ids.begin(), out);
            if (ids.size() > 1) return args.fail("the window shows one scene");
            int width = 960, height = 540;
            char x = 0, rest = 0;
            if (!size.empty() && (std::sscanf(size.c_str(), "%d%c%d%c", &width, &x, &height, &rest) != 3 || x != 'x' ||
                                  width <= 0 || height <= 0))
                return args.fail("--size takes WIDTHxHEIGHT in pixels, such as 1280x720, not '" + size + "'");
            return window(ids.empty() ? "level1" : ids.front(), width, height);
        }
        if (out.empty()) return args.fail("missing OUT_DIR");
        if (std::isnan(scale)) scale = transitions || cameraMoves || journeys ? 0.3 : 0.5;
        if (!(scale > 0)) return args.fail("--scale takes a factor above 0");
        if (!size.empty()) return args.fail("--size is for the window");
        if (stagger != 0 && !transitions) return args.fail("--stagger is for --transitions");
        if (stagger < 0) return args.fail("--stagger takes seconds, 0 or more");
        if (cameraMoves) return cameraStrips(out, ids, scale);
        if (journeys) {
            if (!ids.empty()) return args.fail("--journeys takes no scene ids");
            if (const int failed = sceneview::translationStrips(out, scale)) return failed;
            return sceneview::walkerStrip(out, scale);
        }
        return transitions ? strips(out, ids, scale, stagger) : sheets(out, ids, scale);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvelo_sceneview: %s\n", e.what());
        return 1;
    }
}
