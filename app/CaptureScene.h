// The capture scene: the developer capture tools placed over a small scene.
#pragma once

namespace cubby {
class World;
}

namespace cubby::app {

// Builds the capture scene into the world (called by the scene's builder). A camera at the origin
// looks along +z at a few lit blocks and a translucent ghost. The "DumpCamera" object carries
// CameraDumping (a ring of blocks drawn off screen every frame, shown in the corner; S saves it as
// save.png), SaveRenderTarget on that object's camera (space saves its 1080 x 1920 view as
// SavedScreen.png) and Demo. T switches the dump camera to the capture view shader by
// "RenderType": opaque surfaces in their normals' colours, transparent ones as a magenta film.
// Files go to the data folder.
void BuildCaptureScene(World& world);

}  // namespace cubby::app
