// CameraDumping: the off-screen draw, its save and the replacement-shader switch.
#include "effects/capture/CameraDumping.h"

#include "effects/capture/CapturePng.h"
#include "engine/input/InputSystem.h"
#include "engine/log/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace cubby::effects {

// Keeps an off-screen picture of one mesh and writes it to a PNG on request. Start looks up the
// camera and makes the target that Draw fills and SaveRenderTargetToFile reads back; OnDestroy
// gives it up. Key presses are handled before Draw within Update, so a save sees finished pixels
// from an earlier frame. Drawing and saving both bind the target on the current device and put the
// former one back, which keeps other rendering unaffected.
void CameraDumping::Start() {
  Camera* cam = gameObject()->GetComponent<Camera>();
  camera = cam;
  if (cam) {
    cam->nearClip = 0.01f;
    cam->SetEnabled(false);
  } else {
    Log::Warning("CameraDumping on '" + gameObject()->name() + "': no Camera beside it");
  }
  renderTarget = RenderTexture::Create(1024, 1024, 0, RenderTextureFormat::ARGB32);
}

void CameraDumping::Update() {
  const InputSystem& input = InputSystem::Of(world());
  if (input.GetKeyDown("t") && replacementShader)
    if (Camera* cam = camera.Get()) cam->SetReplacementShader(replacementShader, "RenderType");
  if (input.GetKeyDown("s"))
    SaveRenderTargetToFile(savePath.empty() ? world().Service<DataFolder>().File("save.png")
                                            : savePath);
  Draw();
}

void CameraDumping::Draw() {
  GraphicsDevice* device = GraphicsDevice::Current();
  Camera* cam = camera.Get();
  if (!device || !renderTarget) return;
  std::shared_ptr<RenderTexture> previous = device->renderTarget();
  device->SetRenderTarget(renderTarget);
  device->Clear(true, true, Color::Blue());
  // The clear above does not depend on these three, so a missing camera, mesh or material gives a
  // plain blue image, not a stale one.
  if (cam && mesh && material) {
    cam->SyncTransform();
    // With view and projection set to identity, the matrix passed to DrawMeshNow is the whole
    // transform of the mesh.
    device->SetViewProjection(Mat4(), Mat4());
    device->DrawMeshNow(*mesh, cam->ProjectionMatrix() * cam->CameraToWorldMatrix() * Mat4(),
                        *material);
  }
  device->SetRenderTarget(previous);
}

bool CameraDumping::SaveRenderTargetToFile(const std::string& filePath) {
  GraphicsDevice* device = GraphicsDevice::Current();
  if (!device || !renderTarget)
    return ReportCaptureFailure("CameraDumping", filePath, "no graphics device in this run");
  // Create is tried only when the target does not yet exist on the device.
  if (!renderTarget->IsCreated() && !renderTarget->Create())
    return ReportCaptureFailure("CameraDumping", filePath, "the device cannot make its target");
  std::shared_ptr<RenderTexture> previous = device->renderTarget();
  device->SetRenderTarget(renderTarget);
  Image img = device->ReadPixels(0, 0, renderTarget->width(), renderTarget->height());
  // Restored before the file is written, so a failed write cannot leave the capture target bound.
  device->SetRenderTarget(previous);
  return WriteCapturePng(filePath, img);
}

void CameraDumping::OnDestroy() {
  if (renderTarget) renderTarget->Release();
  renderTarget.reset();
}

}  // namespace cubby::effects
