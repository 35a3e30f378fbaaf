#pragma once
// What the level flow holds of a level's scene model: the game model keeps
// the level's store and cabin scenes by name and disposes them when the
// level is left or replayed. The scene framework's scene model is the one
// that implements it.

namespace korvelo::app {

class ILevelScene {
public:
    virtual ~ILevelScene() = default;
    /// Releases the scene's views, listeners and textures. Several owners
    /// dispose a scene (the game model and the scene registry), so a second
    /// call does nothing.
    virtual void dispose() = 0;
};

}  // namespace korvelo::app
