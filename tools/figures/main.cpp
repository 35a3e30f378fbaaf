// Writes the eighteen customer figure packs: six customers, each seen from
// the front, the back and the side. Deterministic: the same sources give the
// same bytes.
//
//   korvelo_figures [content dir]     (default: the source tree's content/)
//   korvelo_figures --check [content dir]
//
// --check writes the packs to a scratch folder and fails when any file
// differs from the committed one.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "Args.hpp"
#include "Figures.hpp"
#include "Pack.hpp"
#include "runtime/skeleton/Armature.hpp"

using namespace figures;

namespace {

std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool writeText(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text << '\n';
    return static_cast<bool>(out);
}

/// Keeps the figure standing on the floor in the poses that do not walk: the
/// lower ankle goes where it is when standing, by moving the Hip up or down.
void plantFeet(Json& skeleton) {
    const auto data = std::make_shared<rt::SkeletonData>(rt::SkeletonData::parse(skeleton.dump()));
    Json& main = skeleton["armatures"][0];
    const std::string name = main["name"];
    const double standing = rt::Armature::build(data, nullptr, name)->bone("Foot_L")->world.ty;
    for (Json& anim : main["animations"]) {
        const std::string animName = anim["name"];
        if (animName.rfind("walking", 0) == 0) continue;  // walks lift their feet by design
        auto a = rt::Armature::build(data, nullptr, name);
        a->play(animName);
        const double lowest = std::max(a->bone("Foot_L")->world.ty, a->bone("Foot_R")->world.ty);
        const double drop = tidy(standing - lowest);
        if (drop == 0) continue;
        Json* hip = nullptr;
        for (Json& t : anim["bones"])
            if (t["name"] == "Hip") hip = &t;
        if (!hip) {
            anim["bones"].push_back({{"name", "Hip"}, {"translate", Json::array({{{"frame", 0}, {"x", 0}, {"y", 0}}})}});
            hip = &anim["bones"].back();
        }
        if (!hip->contains("translate")) (*hip)["translate"] = Json::array({{{"frame", 0}, {"x", 0}, {"y", 0}}});
        for (Json& k : (*hip)["translate"]) k["y"] = tidy(k.value("y", 0.0) + drop);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::string contentDir = KORVELO_CONTENT_DIR;
    cli::Args args("korvelo_figures", "[--check] [CONTENT_DIR]");
    args.flag("--check", check).positional("CONTENT_DIR", contentDir, false);
    if (auto status = args.parse(argc, argv)) return *status;
    const std::filesystem::path committed = contentDir;
    if (std::error_code ec; !std::filesystem::is_directory(committed, ec))
        return args.fail("no content folder " + committed.string());
    const std::filesystem::path content =
        check ? std::filesystem::temp_directory_path() / ("korvelo_figures_check_" + std::to_string(::getpid())) : committed;
    struct ViewInfo {
        View view;
        const char* name;
        double scale, textureScale;
    };
    // Front views are drawn at twice the scene's size and shown at half.
    const ViewInfo views[] = {{View::Front, "Front", 2, 0.75}, {View::Back, "Back", 1, 1}, {View::Side, "Side", 1, 1}};
    int written = 0;
    for (const Customer& c : customers()) {
        const std::string gender = c.female ? "Female" : "Male";
        for (const ViewInfo& v : views) {
            const std::string pack = gender + v.name + "_" + std::to_string(c.number);
            const std::string armature = std::string("Character_") + v.name + "_Anim_" + gender + "_" + std::to_string(c.number);
            const std::filesystem::path dir = content / "characters" / pack;
            std::filesystem::create_directories(dir);
            PackWriter w(v.scale, v.textureScale);
            Json skeleton = buildSkeleton(c, v.view, armature, w);
            plantFeet(skeleton);
            const Json atlas = w.writeAtlas(dir.string(), "texture.png");
            if (!writeText(dir / "skeleton.json", skeleton.dump(1)) || !writeText(dir / "atlas.json", atlas.dump(1))) {
                std::fprintf(stderr, "korvelo_figures: cannot write %s\n", dir.string().c_str());
                return 1;
            }
            ++written;
        }
    }
    if (check) {
        int differing = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(content / "characters")) {
            if (!entry.is_regular_file()) continue;
            const auto relative = std::filesystem::relative(entry.path(), content);
            if (readBytes(entry.path()) != readBytes(committed / relative)) {
                std::fprintf(stderr, "korvelo_figures: differs from the generator: %s\n", relative.string().c_str());
                ++differing;
            }
        }
        std::filesystem::remove_all(content);
        std::printf("%d packs checked, %d files differ\n", written, differing);
        return differing == 0 ? 0 : 1;
    }
    std::printf("wrote %d packs under %s\n", written, (content / "characters").string().c_str());
    return 0;
}
