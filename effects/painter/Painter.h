// The texture painter: while the pointer is held, a brush of fixed screen size paints into the
// textures of a set of objects, only where the camera sees their surfaces.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/EventLogBridge.h"
#include "engine/scene/Object.h"
#include "engine/scene/Signal.h"

namespace cubby {
class Camera;
class Material;
class RenderTexture;
class Shader;
class Texture;
}  // namespace cubby

namespace cubby::effects {

class PaintedSubject;

// The brush square in normalised screen coordinates for a pointer at pixel (mx, my), a brush s
// pixels wide and a screen W x H: rect = (L, B, s / W, s / H) with L = (mx - s/2) / W and
// B = (my - s/2) / H, the lower-left corner and size; clamp = the same square cut to [0, 1]
// (lower-left and upper-right corners).
struct BrushRects {
  Vec4 rect;
  Vec4 clamp;
  static BrushRects For(Vec2 pointer, float brushSize, int screenWidth, int screenHeight);
};

// Set the fields, then activate the object (Awake reads them). Awake makes depthTexture
// (textureSize square, one float channel, 16-bit depth) and a camera on this object that renders
// into it: the main camera's position, rotation, clipping planes, field of view and aspect,
// copied once; cleared to blue (no depth there); culling only the first subject's layer; drawing
// every object with depthReplacementShader (the engine's "Cubby/Depth" when unset, since the paint
// pass needs depth); disabled, so it renders only when Paint asks.
//
// Every frame while the primary mouse button or a finger is held, Paint() runs at the pointer: the
// depth image is rendered, the brush parameters go to uvSpaceMaterial, and each subject in list
// order draws itself through it in texture space (see PaintUVSpaceShader for what a texel gets).
// A held, unmoving pointer paints the same spot again every frame.
//
// OnPainted is raised once per stroke (press to release) for each subject the brush reaches on
// screen: the brush square overlaps the subject's projected bounds. That is a screen test, not the
// per-texel one: a subject wholly hidden behind another is reported but not painted. The event
// log gets "painted" {subject: the object's name}. Without a graphics device nothing is drawn and
// nothing is reported.
class Painter : public Component {
 public:
  // Draws a subject's mesh in texture space and applies the brush (MakeUVSpaceMaterial()).
  std::shared_ptr<Material> uvSpaceMaterial;
  // Kept with the painter's settings; no pass draws with it.
  std::shared_ptr<Material> fixUVIslandMaterial;
  // Brush width and height in screen pixels.
  float brushSize = 50.0f;
  Color color = Color::White();
  // The objects that can be painted; must not be empty when the painter wakes.
  std::vector<Ref<PaintedSubject>> subjects;
  std::shared_ptr<RenderTexture> depthTexture;
  int textureSize = 1024;
  // The brush shape: its alpha weights the paint across the square (null: the whole square).
  std::shared_ptr<Texture> brushTexture;
  std::shared_ptr<Shader> depthReplacementShader;
  Ref<Camera> camera;

  Signal<PaintedSubject&> OnPainted;

  static int shaderId_BrushTex, shaderId_DepthTex, shaderId_PMatrix, shaderId_BrushUVRect,
      shaderId_BrushUVClamp, shaderId_BrushColor, shaderId_MainTex, shaderId_MVMatrix;

  // One paint step at the pointer's current position (the held mouse or the first finger); does
  // nothing when neither is down.
  void Paint();
  // One paint step with the pointer at pixel (bottom-left origin) of the screen.
  void PaintAt(Vec2 pixel);
  // Renders the painter's camera into depthTexture now; the active target is restored.
  void RenderToDepthTexture();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static void LookUpIds();
  // Whether the pointer is down and where.
  bool Pointer(Vec2& pixel) const;
  // Raises OnPainted for the subjects the brush reaches for the first time in this stroke.
  void ReportReached(const BrushRects& brush);

  bool ready_ = false;
  std::set<const PaintedSubject*> reachedThisStroke_;
  EventLogBridge log_;
};

}  // namespace cubby::effects
