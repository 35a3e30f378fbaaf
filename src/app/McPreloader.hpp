#pragma once
// The preloader: the editor-drawn clip "McPreloader" of the preloader pack
// (content/preloader.xml), shown from the program's start until the atlases
// are loaded, with the frame scripts the program gives it:
//   - frame 1 stops the bar `mcProgress` and sets `progressPercent` to 0;
//   - frame 3 goes back to the label "loop1" while `progressPercent` is
//     below 99, so frames 2 and 3 loop while loading;
//   - frame 4 stops the clip and raises "PreloaderDone".
//
// Start-up reports its progress in three steps (the program file, the main
// queue, the atlases), each with a ratio r from 0 to 1; step k stands for
// p = ((k − 1)/3 + r/3) × 100 percent, so step 1 fills 0 to 33.3, step 2
// 33.3 to 66.7 and step 3 66.7 to 100. A report with r not above 0 changes
// nothing.
//
// Drawing: the bottom layers "backdrop" and "card" hold the same shapes for
// the whole of the preloader's life, and most of the drawing. They are drawn
// as one picture, made at the scale they are shown at (again when that
// changes); when it is opaque it is copied without blending. The layers above
// them draw as usual.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/clips/MovieClip.hpp"

namespace korvelo::app {

class McPreloader : public rt::MovieClip {
public:
    static constexpr const char* SYMBOL = "McPreloader";
    /// The pack it comes in, relative to the content folder.
    static constexpr const char* PACK = "preloader.xml";
    static constexpr const char* PRELOADER_DONE = "PreloaderDone";
    static constexpr int STEPS = 3;

    /// Registers the frame scripts; ClipLibrary::createAs builds the clip.
    McPreloader();

    /// A preloader from a pack holding its symbol (ClipError otherwise).
    static std::shared_ptr<McPreloader> create(const rt::ClipLibrary& pack);

    /// The percentage that a report of step `step` (1 to STEPS) with ratio
    /// `ratio` stands for; none when the ratio is not above 0.
    [[nodiscard]] static std::optional<double> percentFor(int step, double ratio);

    /// A start-up report: when it stands for a percentage p, the bar shows
    /// it, `progressPercent` becomes p and p is written to the debug trace.
    /// Returns p, or none when the report changed nothing.
    std::optional<double> report(int step, double ratio);
    /// The bar at the whole part of `percent` (frame 1 below 1, at most 100),
    /// and `progressPercent` set to it.
    void showPercent(double percent);

    /// The last progress in percent; 0 from the first frame on.
    [[nodiscard]] double progressPercent() const { return progressPercent_; }
    void setProgressPercent(double percent) { progressPercent_ = percent; }
    /// The bar `mcProgress`, whose frame is the percentage; null when the
    /// symbol has none.
    [[nodiscard]] std::shared_ptr<rt::MovieClip> progressBar() const;

    /// The layers drawn as one picture, from the bottom.
    static const std::vector<std::string>& stillLayers();
    /// Whether the last render drew them from the picture.
    [[nodiscard]] bool drewStillPicture() const { return drewStill_; }

    void render(const rt::RenderContext& ctx) override;

private:
    struct StillPicture {
        double scale = 0;
        rt::Rectangle area;
        std::shared_ptr<rt::Texture> picture;
        bool opaque = false;
    };
    void noteStillParts();
    bool stillPartsInPlace() const;
    bool makeStillPicture(double scale);

    double progressPercent_ = 0;
    /// The instances of the still layers: the clip's first children.
    std::vector<std::weak_ptr<rt::DisplayObject>> still_;
    StillPicture picture_;
    /// The scale the still parts' shapes were last drawn at: 0 before they
    /// ever were, −1 when they were last drawn shape by shape.
    double partsDrawnAt_ = 0;
    bool drewStill_ = false;
};

}  // namespace korvelo::app
