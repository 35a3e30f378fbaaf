#pragma once
// What tweens can animate on display objects.
//
// Properties of every display object (registered on DisplayObject, so they
// serve every subclass):
//   x, y, scaleX, scaleY, scale (both axes), rotation (radians),
//   rotationDegrees, skewX, skewY, pivotX, pivotY, width, height, alpha,
//   autoAlpha (alpha, hidden at 0), visible and touchable (Booleans),
//   brightness, saturation and tintAmount of the colour filter.
//
// Plugins:
//   "tint": a colour 0xRRGGBB that the object is tinted towards (amount 1),
//     or null to fade an existing tint out.
//   "transformAroundPoint": {point: {x, y}, <property>: end, ...}; the
//     properties (rotation, scale, ...) change while the point, given in the
//     parent's coordinates, keeps its place on the object.
//   "shortRotation": {<angle property>: end, ...} for any target; each angle
//     (radians) turns the shorter way round to its end.

namespace rt {

/// The signed turn from `from` to the angle `to` the shorter way, in
/// (-π, π] (radians).
double shortRotationDelta(double from, double to);


/// Names of the plugins.
inline constexpr const char* TINT_PLUGIN = "tint";
inline constexpr const char* TRANSFORM_AROUND_POINT_PLUGIN = "transformAroundPoint";
inline constexpr const char* SHORT_ROTATION_PLUGIN = "shortRotation";

}  // namespace rt
