// The painter scene: a few objects, one partly hiding another, painted with the mouse or a finger.
#pragma once

namespace cubby {
class World;
}

namespace cubby::app {

// Builds the painter scene into the world (called by the scene's builder). A board stands behind a
// crate that hides part of it, a ball beside them, all on a floor; holding the mouse button or a
// finger paints them with a soft round brush. "ColorButton" (or the C key) changes the paint,
// "SaveButton" (or the S key) writes each painted texture to the data folder as
// painted-<object>.png.
void BuildPainterScene(World& world);

}  // namespace cubby::app
