// The two stand-alone scenes of the view cone's family: the ray fan (RadarController) and the
// depth-camera rig with its depth image on screen (DepthTest).
#pragma once

namespace cubby {
class World;
}

namespace cubby::app {

// A turning target among walls and a door, with the ray fan riding it (object "RadarFan"), seen
// from above by the main camera.
void BuildRadarFanScene(World& world);

// A turning depth camera among walls and a door (object "DepthTest"), the cone it sees drawn on
// the floor, and its depth image in a corner of the screen (object "DepthImage").
void BuildDepthTestScene(World& world);

}  // namespace cubby::app
