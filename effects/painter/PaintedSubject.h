// An object the Painter can paint: it owns the texture its material shows and redraws it from its
// mesh laid out in texture space.
#pragma once

#include <memory>

#include "engine/scene/Component.h"

namespace cubby {
class Material;
class Mesh;
class RenderTexture;
}  // namespace cubby

namespace cubby::effects {

// Sits beside a MeshRenderer whose mesh has texture coordinates that do not overlap (each surface
// point its own texel). In Awake it makes its textures, textureSize square, RGBA8, no depth,
// repeating; mainTexture starts white so the object first shows its material's own colour. In
// Start it takes the renderer's mesh and gives the renderer a copy of its material showing
// mainTexture as "_MainTex" (a copy, so subjects sharing one material each show their own paint).
class PaintedSubject : public Component {
 public:
  // The painted texture shown by the object.
  std::shared_ptr<RenderTexture> mainTexture;
  int textureSize = 512;
  // The object's own mesh (from its MeshRenderer in Start).
  std::shared_ptr<Mesh> mesh;
  // Where a paint pass draws; copied into mainTexture afterwards.
  std::shared_ptr<RenderTexture> targetTexture1;
  // Made and released with the others; no pass draws into it.
  std::shared_ptr<RenderTexture> targetTexture2;

  // Draws mesh into targetTexture1 with material (the paint shader, its parameters set by the
  // caller for this subject), vertices at their texture coordinates, and copies the result into
  // mainTexture. targetTexture1 first receives mainTexture, so texels outside the mesh's texture
  // islands keep their colour too. The active target is restored. Without a graphics device, or
  // without a mesh, nothing happens.
  void RenderUVSpace(const Material& material);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace cubby::effects
