// A developer tool: the space key saves one image of a camera as a PNG file.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace cubby {
class Camera;
class RenderTexture;
struct Image;
}  // namespace cubby

namespace cubby::effects {

// Awake makes renderTarget, width x height RGBA8 with a depth buffer. When the space key goes down,
// SaveTexture() renders camera once into renderTarget and writes it to savePath as an 8-bit RGB
// PNG (WriteCapturePng: whole or not at all; a failure is logged and the game goes on).
class SaveRenderTarget : public Component {
 public:
  Ref<Camera> camera;
  int width = 1080;
  int height = 1920;
  std::shared_ptr<RenderTexture> renderTarget;
  // Where SaveTexture writes; empty means "SavedScreen.png" in the world's data folder.
  std::string savePath;

  // Renders camera into renderTarget (its own target is put back afterwards) and writes the PNG.
  // False when nothing was written: no camera, no graphics device, or the write failed.
  bool SaveTexture();
  // renderTarget's pixels as an 8-bit RGB image of its size; the previously active target is
  // active again afterwards, so the rest of the frame draws where it did.
  static Image toImage(const std::shared_ptr<RenderTexture>& rTex);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace cubby::effects
