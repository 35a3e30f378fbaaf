// The clip pack's own atlases, written beside the pack's symbol files in
// content/clips/, and the garment picture clips generated from the garments
// data (clips/garments.xml): one frame per garment, so that every garment id
// has its label in every garment picture clip.

#include "PackAtlases.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "Pack.hpp"

namespace atlas {

namespace {

struct Garment {
    int id = 0;
    std::string name, type;
};

std::vector<Garment> readGarments(const fs::path& content) {
    std::vector<Garment> rows;
    pugi::xml_document doc;
    if (!doc.load_file((content / "datas" / "garments.xml").c_str())) return rows;
    for (auto g : doc.document_element().children("GarmentData"))
        rows.push_back({g.attribute("garmentId").as_int(), g.attribute("garmentName").as_string(),
                        g.attribute("garmentType").as_string()});
    return rows;
}

const char* const kTypes[][2] = {{"shirt", "Shirt"}, {"tshirt", "Tshirt"}, {"sweatshirt", "Sweatshirt"}, {"pants", "Pants"}};

// One picture clip: a frame per garment, labelled garmentID<id>.
void pictureClip(std::ostream& os, const std::string& symbol, const std::string& prefix, const std::vector<Garment>& rows) {
    os << "  <symbol name=\"" << symbol << "\" frames=\"" << rows.size() << "\">\n";
    for (std::size_t i = 0; i < rows.size(); ++i)
        os << "    <label name=\"garmentID" << rows[i].id << "\" frame=\"" << i + 1 << "\"/>\n";
    os << "    <layer name=\"picture\">\n";
    for (std::size_t i = 0; i < rows.size(); ++i)
        os << "      <key frame=\"" << i + 1 << "\"><image src=\"garmentIcons:" << prefix << rows[i].name
           << "\" scale=\"0.5\"/></key>\n";
    os << "    </layer>\n  </symbol>\n";
}

std::string garmentClips(const std::vector<Garment>& rows) {
    std::ostringstream os;
    os << R"(<?xml version="1.0" encoding="utf-8"?>
<!--
  Garment pictures for every view. Written by korvelo_atlas from datas/garments.xml: do not edit.
  McGarmentPicture: one frame per garment, labelled garmentID<id>, the garment face on (a mannequin
  shows the outfit it wears). McGarmentFoldedPicture: the same frames, the garment folded on a tile.
  Both are 72 x 72 from their top left corner.
  McGarmentTypeSet: a garment type set with mcShirt, mcTshirt, mcSweatshirt and mcPants. Each type
  holds the grey silhouette of its type, mcTexture (McGarmentPicture) under the mask mcTextureMask
  and mcTextureNext (McGarmentFoldedPicture) under mcTextureMaskNext; both masks are 72 x 72 and
  open at y 0, closed at y 72.
-->
<clips>
  <atlas id="garmentIcons" file="garmentIcons.xml"/>

)";
    pictureClip(os, "McGarmentPicture", "icon_", rows);
    os << "\n";
    pictureClip(os, "McGarmentFoldedPicture", "folded_", rows);
    for (const auto& [type, cls] : kTypes) {
        os << "\n  <symbol name=\"McGarment" << cls << "\">\n"
           << "    <layer name=\"silhouette\"><key frame=\"1\"><image src=\"garmentIcons:silhouette_" << type
           << "\" scale=\"0.5\"/></key></layer>\n"
           << "    <layer name=\"textureMask\" mask=\"true\"><key frame=\"1\"><rect name=\"mcTextureMask\" width=\"72\" "
              "height=\"72\" color=\"#000000\"/></key></layer>\n"
           << "    <layer name=\"texture\" maskedBy=\"textureMask\"><key frame=\"1\"><clip name=\"mcTexture\" "
              "symbol=\"McGarmentPicture\" playing=\"false\"/></key></layer>\n"
           << "    <layer name=\"nextMask\" mask=\"true\"><key frame=\"1\"><rect name=\"mcTextureMaskNext\" width=\"72\" "
              "height=\"72\" color=\"#000000\"/></key></layer>\n"
           << "    <layer name=\"next\" maskedBy=\"nextMask\"><key frame=\"1\"><clip name=\"mcTextureNext\" "
              "symbol=\"McGarmentFoldedPicture\" playing=\"false\"/></key></layer>\n"
           << "  </symbol>\n";
    }
    os << "\n  <symbol name=\"McGarmentTypeSet\">\n    <layer><key frame=\"1\">\n";
    for (const auto& [type, cls] : kTypes)
        os << "      <clip name=\"mc" << cls << "\" symbol=\"McGarment" << cls << "\"/>\n";
    os << "    </key></layer>\n  </symbol>\n</clips>\n";
    return os.str();
}

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Packs and writes (or checks) one atlas of the pack; returns the failures.
int writeAtlas(const fs::path& dir, const std::string& name, const std::vector<std::string>& textures,
               const std::function<std::optional<rt::PixelMap>(const std::string&)>& painter, bool check) {
    std::vector<Piece> pieces;
    int failures = 0;
    for (const auto& t : textures) {
        auto pm = painter(t);
        if (!pm) {
            std::fprintf(stderr, "korvelo_atlas: no painter for '%s'\n", t.c_str());
            ++failures;
            continue;
        }
        pieces.push_back({t, std::move(*pm), false});
    }
    auto page = pack(pieces);
    std::string png = name + ".png", xml = describe(page, png, false);
    if (check) {
        auto committed = rt::PixelMap::load((dir / png).string());
        bool same = committed && committed->width() == page.pixels.width() && committed->height() == page.pixels.height() &&
                    committed->bytes() == page.pixels.bytes() && readText(dir / (name + ".xml")) == xml;
        std::printf("%-20s %s\n", ("clips/" + name).c_str(), same ? "up to date" : "DIFFERS from the generator");
        return failures + (same ? 0 : 1);
    }
    fs::create_directories(dir);
    if (!page.pixels.savePng((dir / png).string())) {
        std::fprintf(stderr, "korvelo_atlas: cannot write %s\n", png.c_str());
        return failures + 1;
    }
    std::ofstream(dir / (name + ".xml"), std::ios::binary) << xml;
    std::printf("%-20s %4dx%-4d %3zu textures\n", ("clips/" + name).c_str(), page.pixels.width(), page.pixels.height(),
                page.regions.size());
    return failures;
}

}  // namespace

int writePackAtlases(const fs::path& content, const std::map<std::string, GarmentLook>& stock, bool check) {
    const fs::path dir = content / "clips";
    auto rows = readGarments(content);
    if (rows.empty()) {
        std::fprintf(stderr, "korvelo_atlas: no garments in %s\n", (content / "datas" / "garments.xml").c_str());
        return 1;
    }
    std::vector<std::string> icons;
    for (const auto& g : rows) {
        icons.push_back("icon_" + g.name);
        icons.push_back("folded_" + g.name);
    }
    for (const auto& [type, cls] : kTypes) icons.push_back(std::string("silhouette_") + type);
    int failures = writeAtlas(dir, "garmentIcons", icons, [&](const std::string& n) { return paintGarmentIcon(n, stock); }, check);
    failures += writeAtlas(dir, "hudArt", hudArtNames(), paintHud, check);

    std::string clips = garmentClips(rows);
    if (check) {
        bool same = readText(dir / "garments.xml") == clips;
        std::printf("%-20s %s\n", "clips/garments.xml", same ? "up to date" : "DIFFERS from the generator");
        return failures + (same ? 0 : 1);
    }
    std::ofstream(dir / "garments.xml", std::ios::binary) << clips;
    return failures;
}

}  // namespace atlas
