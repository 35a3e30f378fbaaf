/*
 * Turns a depth index into edges, rectangles, guide lines and scales. Each query reads the public
 * fields afresh: insetX and insetY multiply the reference size by a power of ratio, the edge
 * getters add or mirror that inset, and everything else is built on the edges. Only the powers are
 * remembered between calls.
 */
#include "scene/models/utils/PhiMatrix.hpp"

#include <algorithm>
#include <cmath>

namespace korvelo::scene {

const std::shared_ptr<PhiMatrix>& PhiMatrix::getInstance() {
    static const std::shared_ptr<PhiMatrix> grid = std::make_shared<PhiMatrix>();
    return grid;
}

double PhiMatrix::power(int index) const {
    if (index < kLowest || index > kHighest) return std::pow(ratio, index);
    // The table is refilled when ratio differs from the one it was built for. powersOf_ starts at
    // 0, so the default ratio fills it on the first call.
    if (powersOf_ != ratio) {
        for (int i = kLowest; i <= kHighest; ++i) powers_[i - kLowest] = std::pow(ratio, i);
        powersOf_ = ratio;
    }
    return powers_[index - kLowest];
}

double PhiMatrix::insetX(int index) const { return refWidth - refWidth * power(index); }
double PhiMatrix::insetY(int index) const { return refHeight - refHeight * power(index); }

double PhiMatrix::getLeft(int index) const { return insetX(index); }
double PhiMatrix::getTop(int index) const { return insetY(index); }
double PhiMatrix::getRight(int index) const { return width - insetX(index); }
double PhiMatrix::getBottom(int index) const { return height - insetY(index); }

rt::Rectangle PhiMatrix::getRectangle(int index) const {
    const double l = getLeft(index), t = getTop(index);
    return {l, t, getRight(index) - l, getBottom(index) - t};
}

double PhiMatrix::getScaleX(int scaleIndex, int startIndex, std::optional<bool> keep) const {
    const double sx = getRectangle(scaleIndex).width / getRectangle(startIndex).width;
    if (!keep.value_or(keepRatio)) return sx;
    // Taking the smaller ratio makes both axes agree. With the default fields, from depth 0 to 1
    // the width gives 832.412 / 960 = 0.867 and the height 466.656 / 540 = 0.864, so 0.864 is
    // returned.
    return std::min(sx, getRectangle(scaleIndex).height / getRectangle(startIndex).height);
}

double PhiMatrix::getScaleY(int scaleIndex, int startIndex, std::optional<bool> keep) const {
    const double sy = getRectangle(scaleIndex).height / getRectangle(startIndex).height;
    if (!keep.value_or(keepRatio)) return sy;
    return std::min(sy, getRectangle(scaleIndex).width / getRectangle(startIndex).width);
}

Line PhiMatrix::getTopLine(int index) const { return {{0, getTop(index)}, {width, getTop(index)}}; }
Line PhiMatrix::getBottomLine(int index) const { return {{0, getBottom(index)}, {width, getBottom(index)}}; }
Line PhiMatrix::getLeftLine(int index) const { return {{getLeft(index), 0}, {getLeft(index), height}}; }
Line PhiMatrix::getRightLine(int index) const { return {{getRight(index), 0}, {getRight(index), height}}; }

}  // namespace korvelo::scene
