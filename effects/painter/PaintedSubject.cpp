// PaintedSubject: its textures, the texture-space draw and the copy back into the shown texture.
#include "effects/painter/PaintedSubject.h"

#include "engine/log/Log.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace cubby::effects {

namespace {

// The zero passed to Create asks for no depth buffer, which the flattened draws do not need.
std::shared_ptr<RenderTexture> MakeTexture(int size) {
  auto t = RenderTexture::Create(size, size, 0, RenderTextureFormat::ARGB32);
  t->SetWrapMode(WrapMode::Repeat);
  return t;
}

}  // namespace

void PaintedSubject::Awake() {
  mainTexture = MakeTexture(textureSize);
  targetTexture1 = MakeTexture(textureSize);
  targetTexture2 = MakeTexture(textureSize);
  // The textures exist even without a device, but then mainTexture is not cleared here.
  if (GraphicsDevice* device = GraphicsDevice::Current()) {
    std::shared_ptr<RenderTexture> previous = device->renderTarget();
    device->SetRenderTarget(mainTexture);
    device->Clear(false, true, Color::White());
    device->SetRenderTarget(previous);
  }
}

void PaintedSubject::Start() {
  auto* renderer = gameObject()->GetComponent<MeshRenderer>();
  if (!renderer) {
    Log::Warning("PaintedSubject on '" + gameObject()->name() +
                 "': no MeshRenderer beside it; the object cannot be painted");
    return;
  }
  // Until this is set RenderUVSpace returns early, so a paint step before Start leaves the subject
  // untouched.
  mesh = renderer->mesh;
  if (std::shared_ptr<Material> shared = renderer->sharedMaterial()) {
    std::shared_ptr<Material> own = shared->Clone();
    own->SetMainTexture(mainTexture);
    // Only the first slot gets the copy; the object's other materials stay as they were.
    std::vector<std::shared_ptr<Material>> materials = renderer->sharedMaterials();
    materials.front() = own;
    renderer->SetSharedMaterials(std::move(materials));
  }
}

void PaintedSubject::RenderUVSpace(const Material& material) {
  GraphicsDevice* device = GraphicsDevice::Current();
  if (!device || !mesh || !mainTexture || !targetTexture1) return;
  // The paint shader reads mainTexture as _MainTex, and a texture cannot be reliably read while it
  // is the draw target. The pass therefore draws into targetTexture1 and copies back at the end.
  device->Blit(*mainTexture, targetTexture1.get());
  std::shared_ptr<RenderTexture> previous = device->renderTarget();
  device->SetRenderTarget(targetTexture1);
  // Identity matrices suffice: the vertex shader places vertices by a_uv alone, and the object's
  // real pose arrives in _MVMatrix, set by Painter::PaintAt.
  device->SetViewProjection(Mat4(), Mat4());
  device->DrawMeshNow(*mesh, Mat4(), material);
  device->SetRenderTarget(previous);
  device->Blit(*targetTexture1, mainTexture.get());
}

void PaintedSubject::OnDestroy() {
  for (auto* t : {&mainTexture, &targetTexture1, &targetTexture2}) {
    if (*t) (*t)->Release();
    t->reset();
  }
}

}  // namespace cubby::effects
