#pragma once
// Writes one figure pack: renders parts into atlas regions, collects the
// skeleton description, packs the regions into one picture.

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Figures.hpp"
#include "Paint.hpp"

namespace figures {

using Json = nlohmann::ordered_json;

/// Rounds to thousandths so the descriptions stay tidy and stable.
double tidy(double v);

class PackWriter {
public:
    /// `scale`: pack units per scene unit; `textureScale`: pixels per pack unit.
    PackWriter(double scale, double textureScale) : scale_(scale), textureScale_(textureScale) {}

    [[nodiscard]] double scale() const { return scale_; }
    /// Scene units to pack units.
    [[nodiscard]] double u(double sceneUnits) const { return tidy(sceneUnits * scale_); }

    /// Renders a part under a region name (once per name) and answers the
    /// display that shows it centred where it was drawn.
    Json image(const std::string& region, const Part& part, double scaleX = 1);

    /// Packs the regions into one picture; writes `texture.png` and answers
    /// the atlas description.
    Json writeAtlas(const std::string& dir, const std::string& imageName) const;

private:
    struct Region {
        paint::Canvas canvas;
        double cx, cy;  // centre in scene units
    };
    double scale_, textureScale_;
    std::map<std::string, Region> regions_;
};

/// The skeleton description of one customer in one view.
Json buildSkeleton(const Customer& c, View v, const std::string& armatureName, PackWriter& w);

}  // namespace figures
