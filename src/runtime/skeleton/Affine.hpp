#pragma once
// A 2D affine matrix in the screen's convention (y points down, positive
// angles turn clockwise on screen):
//
//   | a  c  tx |      x' = a*x + c*y + tx
//   | b  d  ty |      y' = b*x + d*y + ty
//
// `p * q` applies q first, then p (so a bone's world matrix is
// parent.world * bone.local).

#include <cmath>

namespace rt {

struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    [[nodiscard]] static Affine translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    [[nodiscard]] static Affine scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

    /// Translate by (x, y), turn by `rotationDeg`, lean the y axis by a
    /// further `skewDeg`, scale by (sx, sy), applied right to left:
    /// the x axis points at rotation, the y axis at rotation + 90 + skew.
    [[nodiscard]] static Affine compose(double x, double y, double rotationDeg, double skewDeg, double sx,
                                        double sy) {
        constexpr double kDeg = 3.14159265358979323846 / 180.0;
        const double r = rotationDeg * kDeg;
        const double k = (rotationDeg + skewDeg) * kDeg;
        return {sx * std::cos(r), sx * std::sin(r), -sy * std::sin(k), sy * std::cos(k), x, y};
    }

    [[nodiscard]] Affine operator*(const Affine& q) const {
        return {a * q.a + c * q.b,         b * q.a + d * q.b,         a * q.c + c * q.d,
                b * q.c + d * q.d,         a * q.tx + c * q.ty + tx,  b * q.tx + d * q.ty + ty};
    }

    [[nodiscard]] double mapX(double x, double y) const { return a * x + c * y + tx; }
    [[nodiscard]] double mapY(double x, double y) const { return b * x + d * y + ty; }
};

}  // namespace rt
