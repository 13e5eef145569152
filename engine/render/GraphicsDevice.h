// The renderer's GL state: targets, clears, drawing renderers through cameras, immediate draws,
// read-back.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"

namespace cubby {

class Material;
class MaterialPropertyBlock;
class RenderCamera;
class RenderTexture;
class Shader;

// One renderer's contribution to a camera's frame: the mesh is drawn once per material. With
// bounded set, bounds is the world box that holds everything the item draws, and cameras whose
// view volume misses it skip the item; without it (shapes a shader moves past the mesh's own
// vertices, such as billboards) the item is drawn by every camera whose mask lets it through.
struct DrawItem {
  Mesh* mesh = nullptr;
  Mat4 model;
  std::span<const std::shared_ptr<Material>> materials;
  const MaterialPropertyBlock* block = nullptr;  // per-renderer overrides, may be null
  int layer = 0;
  bool bounded = false;
  Bounds bounds;
};

// Counters of the last frame (reset by BeginFrame), summed over its cameras: draw calls made,
// items a camera's culling mask left out, items outside a camera's view volume.
struct RenderStats {
  int drawCalls = 0;
  int culled = 0;
  int outsideFrustum = 0;
  int cameras = 0;
};

// Wraps the GL ES 3.0 context that is current on this thread (the Window made it). There is one
// device at a time; Current() finds it. Everything runs on the main thread.
class GraphicsDevice {
 public:
  // Takes over the current context. Null (and error set) when there is none or it is not GL ES 3.
  static std::unique_ptr<GraphicsDevice> Create(std::string* error = nullptr);
  static GraphicsDevice* Current();
  ~GraphicsDevice();
  GraphicsDevice(const GraphicsDevice&) = delete;
  GraphicsDevice& operator=(const GraphicsDevice&) = delete;

  // What the driver offers.
  const std::string& rendererName() const { return renderer_; }
  bool floatTargets() const { return floatTargets_ && !forceDepthFallback_; }
  bool floatLinear() const { return floatLinear_; }
  // Makes RFloat targets created from now on use the depth-texture fallback (to test that path).
  void ForceDepthFallback(bool on) { forceDepthFallback_ = on; }

  // Starts a frame: resets the statistics and the time uniform.
  void BeginFrame(float timeSeconds);
  const RenderStats& stats() const { return stats_; }
  // Waits until the GPU has carried out every command issued so far (benchmarks time with it).
  void Finish();

  // The active target: a render texture, or null for the screen. Draws, clears and read-backs
  // below go to it. Cameras set it for their own render and restore it afterwards.
  void SetRenderTarget(std::shared_ptr<RenderTexture> target);
  const std::shared_ptr<RenderTexture>& renderTarget() const { return target_; }
  int targetWidth() const;
  int targetHeight() const;

  void Clear(bool depth, bool color, Color c = Color::Clear());

  // Renders the items that pass camera.cullingMask and, when bounded, touch the camera's view
  // volume through the camera into its target (texture or screen): clears as the camera says,
  // draws opaque queues first, then transparent ones back to front. The active target is restored
  // afterwards.
  void Render(const RenderCamera& camera, std::span<const DrawItem> items,
              const RenderSettings& settings);

  // The view and projection used by DrawMeshNow (identity until set).
  void SetViewProjection(const Mat4& view, const Mat4& projection);
  // Draws mesh at once into the active target with the given model matrix and material.
  void DrawMeshNow(Mesh& mesh, const Mat4& model, const Material& material,
                   const MaterialPropertyBlock* block = nullptr);

  // The active target's pixels (RGBA8) in the rectangle (bottom-left origin). An RFloat target
  // reads its red channel clamped to [0, 1]; use ReadDepthPixels for its values.
  Image ReadPixels(int x, int y, int width, int height);
  Image ReadPixels();
  // The red channel of an RFloat target as floats (row by row from the bottom), or empty with a
  // warning when the active target is not a readable float target.
  std::vector<float> ReadFloatPixels(int x, int y, int width, int height);

  // Copies the whole of src into dst, scaling when the sizes differ. dst null means the screen.
  void Blit(RenderTexture& src, RenderTexture* dst);

 private:
  GraphicsDevice() = default;
  void BindTarget(RenderTexture* target);
  void Draw(Mesh& mesh, const Mat4& model, const Material& material,
            const MaterialPropertyBlock* block, Shader* replacement, const Mat4& view,
            const Mat4& proj, Vec3 cameraPos, const RenderSettings& settings,
            const MaterialPropertyBlock* fallback = nullptr);

  std::string renderer_;
  bool floatTargets_ = false;
  bool floatLinear_ = false;
  bool forceDepthFallback_ = false;
  std::shared_ptr<RenderTexture> target_;
  Mat4 immediateView_, immediateProj_;
  RenderSettings immediateSettings_;
  float time_ = 0;
  RenderStats stats_;
};

}  // namespace cubby
