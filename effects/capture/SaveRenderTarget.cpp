// SaveRenderTarget: the one-off camera render and its PNG.
#include "effects/capture/SaveRenderTarget.h"

#include <string>

#include "effects/capture/CapturePng.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/World.h"

namespace cubby::effects {

// Renders a camera once, on demand, into a private target and saves the result as a PNG. Awake
// makes the target, Update waits for the key, and SaveTexture checks what it needs, borrows the
// camera for one render and passes the pixels through toImage to WriteCapturePng. Both the
// camera's own target and the device's active one are put back.
void SaveRenderTarget::Awake() {
  renderTarget = RenderTexture::Create(width, height, 32, RenderTextureFormat::ARGB32);
}

void SaveRenderTarget::Update() {
  if (InputSystem::Of(world()).GetKeyDown("space")) SaveTexture();
}

Image SaveRenderTarget::toImage(const std::shared_ptr<RenderTexture>& rTex) {
  GraphicsDevice* device = GraphicsDevice::Current();
  // The empty image returned here makes WriteCapturePng report a failure instead of writing a
  // file.
  if (!device || !rTex) return {};
  std::shared_ptr<RenderTexture> previous = device->renderTarget();
  device->SetRenderTarget(rTex);
  // ToRGB drops the alpha channel, so transparency left in the target does not reach the PNG.
  Image img = device->ReadPixels(0, 0, rTex->width(), rTex->height()).ToRGB();
  device->SetRenderTarget(previous);
  return img;
}

bool SaveRenderTarget::SaveTexture() {
  // Resolved before the checks so that each failure report can name the file.
  const std::string path =
      savePath.empty() ? world().Service<DataFolder>().File("SavedScreen.png") : savePath;
  Camera* cam = camera.Get();
  if (!cam) return ReportCaptureFailure("SaveRenderTarget", path, "no camera set");
  if (!GraphicsDevice::Current() || !renderTarget)
    return ReportCaptureFailure("SaveRenderTarget", path, "no graphics device in this run");
  if (!renderTarget->IsCreated() && !renderTarget->Create())
    return ReportCaptureFailure("SaveRenderTarget", path,
                                "the device cannot make a " + std::to_string(width) + " x " +
                                    std::to_string(height) + " render target");
  // The camera's own target, which may be null, is held here for the one render; without putting
  // it back, the camera would go on drawing into the capture target.
  std::shared_ptr<RenderTexture> own = cam->targetTexture;
  cam->targetTexture = renderTarget;
  cam->Render();
  cam->targetTexture = own;
  return WriteCapturePng(path, toImage(renderTarget));
}

void SaveRenderTarget::OnDestroy() {
  if (renderTarget) renderTarget->Release();
  renderTarget.reset();
}

}  // namespace cubby::effects
