#pragma once
// The perspective grid every scene is laid out on.
//
// The design space is `width` × `height` units. Each depth index i has a
// rectangle nested in it, with the centre of the design space as its
// centre: with k = refWidth · ratio^i and m = refHeight · ratio^i,
//   left = refWidth − k,   right  = width − refWidth + k,
//   top  = refHeight − m,  bottom = height − refHeight + m.
// Index 0 is the whole design space; deeper indices converge on the inner
// frame (refWidth, refHeight)–(width − refWidth, height − refHeight), and
// negative ones reach beyond the design space (the camera's planes in front
// of the one it shows full size).
//
// The scale between two depths is the ratio of their rectangles' widths
// (or heights); keep-ratio takes the smaller of the two for both axes.

#include <memory>
#include <optional>

#include "runtime/display/Geometry.hpp"

namespace korvelo::scene {

/// A guide line along one edge of a depth rectangle.
struct Line {
    rt::Point start;
    rt::Point end;
    bool operator==(const Line&) const = default;
};

class PhiMatrix {
public:
    /// The one grid the scenes share (made on first use).
    static const std::shared_ptr<PhiMatrix>& getInstance();

    double width = 960;
    double height = 540;
    /// Width of one column of a scene; the columns of a cell stand this far apart.
    double maxWidth = 1110;
    /// Height of the scene backdrop.
    double maxHeight = 650;
    double refWidth = 167;
    double refHeight = 96;
    double ratio = 0.618;
    /// Default of the scale queries: one uniform scale.
    bool keepRatio = true;

    [[nodiscard]] double getLeft(int index) const;
    [[nodiscard]] double getTop(int index) const;
    [[nodiscard]] double getRight(int index) const;
    [[nodiscard]] double getBottom(int index) const;
    /// Left, top, width and height of the depth rectangle.
    [[nodiscard]] rt::Rectangle getRectangle(int index) const;

    /// The scale that turns a length designed at depth `startIndex` into the
    /// same length at depth `scaleIndex`: the width ratio (getScaleX) or the
    /// height ratio (getScaleY), or with keep-ratio the smaller of both.
    /// `keep` defaults to `keepRatio`.
    [[nodiscard]] double getScaleX(int scaleIndex, int startIndex, std::optional<bool> keep = std::nullopt) const;
    [[nodiscard]] double getScaleY(int scaleIndex, int startIndex, std::optional<bool> keep = std::nullopt) const;

    /// Guide lines across the whole design space: the top and bottom lines
    /// run from x 0 to `width` at that edge's y, the left and right lines
    /// from y 0 to `height` at that edge's x.
    [[nodiscard]] Line getTopLine(int index) const;
    [[nodiscard]] Line getBottomLine(int index) const;
    [[nodiscard]] Line getLeftLine(int index) const;
    [[nodiscard]] Line getRightLine(int index) const;

private:
    /// ratio^index, remembered for the indices the scenes use.
    [[nodiscard]] double power(int index) const;
    [[nodiscard]] double insetX(int index) const;
    [[nodiscard]] double insetY(int index) const;

    static constexpr int kLowest = -8, kHighest = 24;
    mutable double powers_[kHighest - kLowest + 1] = {};
    mutable double powersOf_ = 0;
};

}  // namespace korvelo::scene
