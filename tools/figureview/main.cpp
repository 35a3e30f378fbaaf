// Renders a figure pack's animations offscreen to PNG, so anyone can look at
// them: a contact sheet with one row per body animation (frames spread over
// one loop), a row of faces and a row of both skins, and optionally every
// frame of every animation as its own picture.
//
//   korvelo_figureview <pack dir> <sheet.png> [--zoom Z] [--columns N] [--frames DIR]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Args.hpp"
#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/skeleton/SkeletonFactory.hpp"

namespace {

/// The file's text; none when it cannot be read.
std::optional<std::string> readText(const std::filesystem::path& p) {
    // Binary mode keeps the bytes as they are on disk. An empty file gives an empty string rather
    // than none, so it gets past the caller's check and is left for the parsers to judge.
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Names of the child armatures that carry clothing. dress looks each one up on the figure and
// passes over those it does not have.
const char* kClothing[] = {"Arm_L_U", "Arm_R_U", "Arm_L", "Arm_R", "Leg_L_U", "Leg_R_U", "Leg_L",
                           "Leg_R",   "Foot_L",  "Foot_R", "Skirt", "Body",  "skirtTop", "skirtBottom"};

// Switches the clothing parts to the pose named by skin and leaves the rest of the figure alone,
// so face and body animation go on as they were.
void dress(rt::Armature& a, const char* skin) {
    for (const char* bone : kClothing)
        if (auto sub = a.childArmature(bone)) sub->showPose(skin);
}

// One animation name for each of the four face parts that makeFace drives.
struct Face {
    const char *eyes, *eyeBalls, *brows, *lips;
};

// The parts play independently, so a face can mix moods, such as neutral eyes under angry brows. A
// figure without one of these child armatures just skips it.
void makeFace(rt::Armature& a, const Face& f) {
    const std::pair<const char*, const char*> parts[] = {
        {"Eyes_Anim", f.eyes}, {"EyeBalls_Anim", f.eyeBalls}, {"Eyebrow_Anim", f.brows}, {"Lips_Anim", f.lips}};
    for (const auto& [bone, anim] : parts)
        if (auto sub = a.childArmature(bone)) sub->play(anim);
}

}  // namespace

// Loads the pack, fills one large stage with a figure per cell, and renders that stage once for
// the sheet. The single frames come afterwards, on a second, cell-sized stage, so a failure there
// still leaves the finished sheet on disk.
int main(int argc, char** argv) {
    std::string packDir, sheet, framesDir;
    double zoom = 1.5;
    int columns = 8;
    cli::Args args("korvelo_figureview", "PACK_DIR SHEET.png [--zoom Z] [--columns N] [--frames DIR]");
    args.positional("PACK_DIR", packDir).positional("SHEET.png", sheet);
    args.option("--zoom", zoom).option("--columns", columns).option("--frames", framesDir);
    if (auto status = args.parse(argc, argv)) return *status;
    // columns divides the loop time below, and both values size the stage, so zero or less has to
    // be turned away here.
    if (zoom <= 0 || columns < 1) return args.fail("--zoom must be above 0 and --columns at least 1");

    const std::filesystem::path dir = std::filesystem::path(packDir).lexically_normal();
    const auto skeletonText = readText(dir / "skeleton.json");
    const auto atlasText = readText(dir / "atlas.json");
    if (!skeletonText || !atlasText) {
        std::fprintf(stderr, "korvelo_figureview: no figure pack in %s (it needs skeleton.json and atlas.json)\n",
                     dir.string().c_str());
        return 1;
    }
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    // A path ending in a slash has an empty file name even after normalizing, so the folder's name
    // then comes from its parent path: for "packs/A/" that is "A".
    const std::string pack = (dir.has_filename() ? dir : dir.parent_path()).filename().string();
    // The atlas is parsed here as well as handed to the factory as text, because the image's file
    // name and texture scale are needed first to load the texture.
    rt::AtlasData atlasInfo;
    try {
        atlasInfo = rt::AtlasData::parse(*atlasText);
    } catch (const rt::PackError& e) {
        std::fprintf(stderr, "korvelo_figureview: %s\n", e.what());
        return 1;
    }
    const double textureScale = atlasInfo.textureScale;
    auto source = rt::TextureSource::fromFile((dir / atlasInfo.image).string(), textureScale);
    if (!source) {
        std::fprintf(stderr, "korvelo_figureview: cannot read %s\n", (dir / atlasInfo.image).string().c_str());
        return 1;
    }
    rt::SkeletonFactory factory;
    try {
        factory.addPack(pack, *skeletonText, *atlasText, textureScale, rt::Texture::fromSource(source));
    } catch (const rt::PackError& e) {
        std::fprintf(stderr, "korvelo_figureview: %s\n", e.what());
        return 1;
    }
    const rt::SkeletonData& skeleton = *factory.pack(pack)->skeleton;
    const rt::ArmatureData& main = skeleton.armatures.front();
    // Front packs are drawn at twice the scene's size and shown at half.
    const double packScale = pack.find("Front") != std::string::npos ? 2 : 1;

    // At the default zoom of 1.5 a cell is 195 by 375 pixels. The two extra rows are the faces and
    // the second skin.
    const int cellW = static_cast<int>(130 * zoom), cellH = static_cast<int>(250 * zoom);
    const int rows = static_cast<int>(main.animations.size()) + 2;
    auto stage = rt::Stage::create(cellW * columns, cellH * rows);
    // Adds a new figure to the given cell, centred across it, with its origin 12 zoomed units
    // above the cell's lower edge: at zoom 1.5 the first row's origin is at y = 375 - 18 = 357.
    // Dividing by packScale makes front packs come out as large as the others.
    auto place = [&](int row, int col) {
        auto d = factory.buildArmatureDisplay(main.name, pack);
        d->setScale(zoom / packScale);
        d->setPosition(cellW * (col + 0.5), cellH * (row + 1) - 12 * zoom);
        stage->scene()->addChild(d);
        return d;
    };
    for (std::size_t r = 0; r < main.animations.size(); ++r) {
        const auto& anim = main.animations[r];
        // Duration is counted in frames, so 24 frames at a rate of 24 make a loop of 1000 ms.
        const double loopMs = anim.duration * 1000 / skeleton.frameRate;
        for (int col = 0; col < columns; ++col) {
            auto d = place(static_cast<int>(r), col);
            d->armature()->play(anim.name);
            // Dividing by columns, not columns - 1, keeps the loop's end, which repeats its start,
            // off the sheet. With 8 columns and 1000 ms, column 3 shows 375 ms and the last one
            // 875 ms.
            d->armature()->advance(loopMs * col / columns);
        }
    }
    const Face faces[] = {{"Neutral", "Neutral", "Neutral", "Neutral"},   {"Happy", "Happy", "Happy", "HappyTeeth"},
                          {"Impatient", "Impatient", "Impatient", "Impatient"}, {"Neutral", "Neutral", "Surprized", "Lips_Talk"},
                          {"Neutral", "Neutral", "Angry", "Impatient"},   {"Blink", "Neutral", "Neutral", "Neutral"}};
    const int faceRow = rows - 2;
    // There are six faces, so wider sheets leave the remaining cells empty and narrower ones drop
    // the last faces.
    for (int col = 0; col < columns && col < 6; ++col) {
        auto d = place(faceRow, col);
        d->armature()->play("idle");
        makeFace(*d->armature(), faces[col]);
        // Column 3 plays Lips_Talk, which is moved on by 130 ms so that the picture does not show
        // its very first frame.
        if (col == 3) d->armature()->childArmature("Lips_Anim") ? d->armature()->childArmature("Lips_Anim")->advance(130) : void();
    }
    for (int col = 0; col < columns; ++col) {
        auto d = place(rows - 1, col);
        // The animations repeat when there are more columns than animations: with five of them,
        // column 7 shows number 2, counted from zero.
        d->armature()->play(main.animations[static_cast<std::size_t>(col) % main.animations.size()].name);
        d->armature()->advance(200);
        dress(*d->armature(), "Clothing2");
    }

    auto renderer = rt::SdlRenderer::offscreen(stage->stageWidth(), stage->stageHeight());
    if (!renderer) {
        std::fprintf(stderr, "korvelo_figureview: no offscreen renderer: %s\n", SDL_GetError());
        return 1;
    }
    stage->render(*renderer, 0xFFEFE8DE);
    auto pixels = renderer->readPixels();
    if (!pixels || !pixels->savePng(sheet)) {
        std::fprintf(stderr, "korvelo_figureview: cannot write %s\n", sheet.c_str());
        return 1;
    }

    if (!framesDir.empty()) {
        // Every frame of every animation at 24 frames per second, one picture each.
        if (std::error_code ec; !std::filesystem::create_directories(framesDir, ec) && ec) {
            std::fprintf(stderr, "korvelo_figureview: cannot make %s: %s\n", framesDir.c_str(), ec.message().c_str());
            return 1;
        }
        // A texture belongs to one renderer at a time.
        renderer->forget(*source);
        renderer.reset();
        auto single = rt::Stage::create(cellW, cellH);
        auto one = rt::SdlRenderer::offscreen(cellW, cellH);
        for (const auto& anim : main.animations) {
            auto d = factory.buildArmatureDisplay(main.name, pack);
            d->setScale(zoom / packScale);
            d->setPosition(cellW * 0.5, cellH - 12 * zoom);
            single->scene()->addChild(d);
            d->armature()->play(anim.name);
            // Drawing comes before advancing, so picture 00 shows the animation's start, and a
            // duration of 24 gives pictures 00 to 23.
            for (int f = 0; f < static_cast<int>(anim.duration); ++f) {
                single->render(*one, 0xFFEFE8DE);
                char name[256];
                std::snprintf(name, sizeof name, "%s/%s_%02d.png", framesDir.c_str(), anim.name.c_str(), f);
                auto px = one->readPixels();
                if (!px || !px->savePng(name)) {
                    std::fprintf(stderr, "korvelo_figureview: cannot write %s\n", name);
                    return 1;
                }
                d->armature()->advance(1000.0 / skeleton.frameRate);
            }
            // The stage is shared by all animations, so this figure has to leave before the next
            // one is added.
            d->removeFromParent();
        }
    }
    std::printf("%s: %zu animations -> %s\n", main.name.c_str(), main.animations.size(), sheet.c_str());
    return 0;
}
