// Painter: the depth camera, the brush parameters and the per-subject texture-space passes.
#include "effects/painter/Painter.h"

#include <algorithm>

#include "effects/painter/PaintedSubject.h"
#include "engine/input/InputSystem.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace cubby::effects {

// Shared by all painters; -1 means not looked up yet.
int Painter::shaderId_BrushTex = -1;
int Painter::shaderId_DepthTex = -1;
int Painter::shaderId_PMatrix = -1;
int Painter::shaderId_BrushUVRect = -1;
int Painter::shaderId_BrushUVClamp = -1;
int Painter::shaderId_BrushColor = -1;
int Painter::shaderId_MainTex = -1;
int Painter::shaderId_MVMatrix = -1;

// All eight ids are set together, so testing the first one is enough to skip repeat lookups.
void Painter::LookUpIds() {
  if (shaderId_BrushTex >= 0) return;
  shaderId_BrushTex = Shader::PropertyToID("_BrushTex");
  shaderId_DepthTex = Shader::PropertyToID("_DepthTex");
  shaderId_PMatrix = Shader::PropertyToID("_PMatrix");
  shaderId_BrushUVRect = Shader::PropertyToID("_BrushUVRect");
  shaderId_BrushUVClamp = Shader::PropertyToID("_BrushUVClamp");
  shaderId_BrushColor = Shader::PropertyToID("_BrushColor");
  shaderId_MainTex = Shader::PropertyToID("_MainTex");
  shaderId_MVMatrix = Shader::PropertyToID("_MVMatrix");
}

// With pointer (10, 300), s = 50 and a 1000 x 500 screen, rect is (-0.015, 0.55, 0.05, 0.1) and
// clamp is (0, 0.55, 0.035, 0.65). rect stays uncut so that the brush shape is cropped at the
// screen's edge, not squeezed into the visible part.
BrushRects BrushRects::For(Vec2 pointer, float s, int w, int h) {
  // A screen size of zero is raised to 1 to avoid dividing by zero.
  const float W = static_cast<float>(std::max(w, 1));
  const float H = static_cast<float>(std::max(h, 1));
  const float left = (pointer.x - s * 0.5f) / W;
  const float bottom = (pointer.y - s * 0.5f) / H;
  const float sw = s / W, sh = s / H;
  return {{left, bottom, sw, sh},
          {std::max(0.0f, left), std::max(0.0f, bottom), std::min(1.0f, left + sw),
           std::min(1.0f, bottom + sh)}};
}

void Painter::Awake() {
  LookUpIds();
  log_.Forward(OnPainted, "painted", [](PaintedSubject& s) {
    return Json{{"subject", s.gameObject()->name()}};
  });
  depthTexture = RenderTexture::Create(textureSize, textureSize, 16, RenderTextureFormat::RFloat);
  // Only the front entry is tested, because its layer is needed below. Returning early leaves
  // ready_ false, which makes PaintAt do nothing.
  PaintedSubject* first = subjects.empty() ? nullptr : subjects.front().Get();
  if (!first) {
    Log::Warning("Painter on '" + gameObject()->name() +
                 "': no subjects to paint; the painter does nothing");
    return;
  }
  Camera* main = Camera::main(world());
  Camera* cam = gameObject()->AddComponent<Camera>();
  camera = cam;
  cam->targetTexture = depthTexture;
  if (main) {
    main->SyncTransform();
    transform()->SetPositionAndRotation(main->position, main->rotation);
    cam->nearClip = main->nearClip;
    cam->farClip = main->farClip;
    cam->fieldOfView = main->fieldOfView;
    // The depth image is square but stands for the screen: the same aspect keeps a point's place
    // in the image where it is on the screen, which is what the brush square is measured on.
    cam->aspect = main->ActualAspect();
  } else {
    Log::Warning("Painter on '" + gameObject()->name() +
                 "': no main camera to copy; painting from the painter's own pose");
  }
  cam->clearFlags = CameraClear::SolidColor;
  // The depth image keeps only the red channel, and red is 0 in this blue. The paint shader takes
  // 0 as nothing there, so empty background never hides a texel.
  cam->backgroundColor = Color{0, 0, 1, 1};
  // Objects on other layers are missing from the depth image, so they do not block paint even when
  // they stand in front of a subject.
  cam->cullingMask = Layers::MaskOf(first->gameObject()->layer());
  std::shared_ptr<Shader> depthShader =
      depthReplacementShader ? depthReplacementShader : Shader::Find("Cubby/Depth");
  cam->SetReplacementShader(depthShader, "");
  cam->SetEnabled(false);
  ready_ = true;
}

bool Painter::Pointer(Vec2& pixel) const {
  const InputSystem& input = InputSystem::Of(world());
  // The mouse wins over touches. pixel is written only when the result is true.
  if (input.GetMouseButton(0)) {
    pixel = input.mousePosition();
    return true;
  }
  for (int i = 0; i < input.touchCount(); ++i) {
    const Touch& t = input.GetTouch(i);
    // A finger being lifted no longer counts, so the stroke can end in the same frame.
    if (t.phase == TouchPhase::Ended) continue;
    pixel = t.position;
    return true;
  }
  return false;
}

void Painter::Update() {
  Vec2 pixel;
  if (Pointer(pixel)) {
    PaintAt(pixel);
  } else {
    // Release ends the stroke; the next press may report the same subjects again.
    reachedThisStroke_.clear();
  }
}

void Painter::Paint() {
  Vec2 pixel;
  if (Pointer(pixel)) PaintAt(pixel);
}

void Painter::RenderToDepthTexture() {
  Camera* cam = camera.Get();
  GraphicsDevice* device = GraphicsDevice::Current();
  if (!cam || !device) return;
  // Rendering changes the active target, so it is saved here and put back for whatever was drawing
  // before.
  std::shared_ptr<RenderTexture> previous = device->renderTarget();
  device->SetRenderTarget(depthTexture);
  cam->Render();
  device->SetRenderTarget(previous);
}

void Painter::PaintAt(Vec2 pixel) {
  Camera* cam = camera.Get();
  if (!ready_ || !cam || !uvSpaceMaterial || !GraphicsDevice::Current()) return;
  // One depth image serves every subject in this step: the passes below change only colour
  // textures, not the surfaces the camera sees.
  RenderToDepthTexture();
  const BrushRects brush =
      BrushRects::For(pixel, brushSize, RenderCamera::ScreenWidth(), RenderCamera::ScreenHeight());
  Material& m = *uvSpaceMaterial;
  m.SetTexture(shaderId_BrushTex, brushTexture);
  m.SetTexture(shaderId_DepthTex, depthTexture);
  // This must come from the same camera that rendered the depth image, since the shader uses the
  // projected point both to place the brush and to look up the stored depth.
  m.SetMatrix(shaderId_PMatrix, cam->ProjectionMatrix());
  m.SetVector(shaderId_BrushUVRect, brush.rect);
  m.SetVector(shaderId_BrushUVClamp, brush.clamp);
  m.SetColor(shaderId_BrushColor, color);
  const Mat4 view = cam->WorldToCameraMatrix();
  for (const Ref<PaintedSubject>& ref : subjects) {
    PaintedSubject* s = ref.Get();
    if (!s) continue;
    // The material is shared by all subjects, so these two values must be set again just before
    // each subject's draw.
    m.SetTexture(shaderId_MainTex, s->mainTexture);
    m.SetMatrix(shaderId_MVMatrix, view * s->transform()->LocalToWorldMatrix());
    s->RenderUVSpace(m);
  }
  // Reported after all the passes, so handlers run once the paint is already in the textures.
  ReportReached(brush);
}

void Painter::ReportReached(const BrushRects& brush) {
  Camera* cam = camera.Get();
  // Cutting a square that lies wholly outside the screen turns its corners around: a span from
  // -0.125 to -0.075 becomes 0 to -0.075, so the lower corner exceeds the upper.
  if (brush.clamp.x > brush.clamp.z || brush.clamp.y > brush.clamp.w) return;  // off screen
  std::vector<PaintedSubject*> reached;
  for (const Ref<PaintedSubject>& ref : subjects) {
    PaintedSubject* s = ref.Get();
    // A subject has no mesh until its Start finds a renderer; such a subject was not painted and
    // is not reported.
    if (!s || !s->mesh || reachedThisStroke_.count(s)) continue;
    const Bounds b = s->mesh->bounds();
    const Mat4 toWorld = s->transform()->LocalToWorldMatrix();
    // Starting inside out lets the first corner set both limits.
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    bool behind = false;
    for (int i = 0; i < 8; ++i) {
      // The three bits of i pick min or max per axis: i = 5 gives max.x, min.y, max.z.
      Vec3 corner{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
      Vec3 v = cam->WorldToViewportPoint(toWorld.MultiplyPoint3x4(corner));
      if (v.z <= 0.0f) behind = true;
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
    }
    // A box reaching behind the camera projects past every edge: count it as reached.
    bool overlaps = behind || (lo.x <= brush.clamp.z && hi.x >= brush.clamp.x &&
                               lo.y <= brush.clamp.w && hi.y >= brush.clamp.y);
    if (overlaps) reached.push_back(s);
  }
  // Handlers run only after the loop over subjects has finished, so they may change that list
  // without disturbing it. Each subject is marked before its signal, so a handler that paints
  // again does not report that subject a second time.
  for (PaintedSubject* s : reached) {
    reachedThisStroke_.insert(s);
    OnPainted.Emit(*s);
  }
}

void Painter::OnDestroy() {
  // The camera's reference is dropped only if it still points at this texture; a target set by
  // someone else is left alone.
  if (Camera* cam = camera.Get(); cam && cam->targetTexture == depthTexture)
    cam->targetTexture.reset();
  if (depthTexture) depthTexture->Release();
  depthTexture.reset();
}

}  // namespace cubby::effects
