#pragma once
// What the scene framework's transition builders read of a scene's camera:
// the depth plane it looks at (its zoom) and the column in front. A scene
// without a camera counts as zoom 0, column 0.

namespace korvelo::scene {

class ICamera {
public:
    virtual ~ICamera() = default;
    /// The zoom level: the depth index of the plane at full size.
    [[nodiscard]] virtual int zoom() const = 0;
    /// The column of every cell that is in front.
    [[nodiscard]] virtual int columnIndex() const = 0;
};

}  // namespace korvelo::scene
