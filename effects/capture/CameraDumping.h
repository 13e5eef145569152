// A developer tool: a mesh drawn into an off-screen image every frame, saved on the S key; the T
// key switches the camera to a replacement shader chosen by "RenderType".
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace cubby {
class Camera;
class Material;
class Mesh;
class RenderTexture;
class Shader;
}  // namespace cubby

namespace cubby::effects {

// Sits on an object with a Camera. Start takes that camera, sets its near plane to 0.01 and
// disables it (it renders only when something asks), and makes renderTarget (1024 x 1024 RGBA8,
// no depth). Each frame, in this order:
//   1. T down with a replacementShader: the camera draws with it from then on, each object with
//      the sub-shader matching its material's "RenderType" (Camera::SetReplacementShader).
//   2. S down: SaveRenderTargetToFile(savePath), which holds the previous frame's draw.
//   3. renderTarget is cleared blue (colour and depth) and mesh is drawn into it with material at
//      the matrix camera projection x camera-to-world (the active target is restored).
// So S and T in one frame save before the shader change can show.
class CameraDumping : public Component {
 public:
  std::shared_ptr<Shader> replacementShader;
  std::shared_ptr<RenderTexture> renderTarget;
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
  Ref<Camera> camera;
  // Kept with the tool's settings; nothing reads it.
  bool drawNow = false;
  // Where the S key saves; empty means "save.png" in the world's data folder.
  std::string savePath;

  // renderTarget's whole area as an RGBA PNG at filePath (whole or not at all; a failure is logged
  // and the game goes on). The active target is restored. False when nothing was written.
  bool SaveRenderTargetToFile(const std::string& filePath);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Draw();
};

}  // namespace cubby::effects
