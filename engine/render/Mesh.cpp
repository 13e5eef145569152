// Mesh data, validation and upload into interleaved GL buffers.
#include "engine/render/Mesh.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/render/Gl_internal.h"
#include "engine/render/GraphicsDevice.h"

namespace cubby {

namespace {
// position 3, normal 3, colour 4, uv 2
constexpr int kFloatsPerVertex = 12;
}  // namespace

std::shared_ptr<Mesh> Mesh::Create(std::string name) {
  // The constructor is private, so std::make_shared could not call it.
  std::shared_ptr<Mesh> m(new Mesh());
  m->name_ = std::move(name);
  return m;
}

// Starts both corners at the translation and adds one term per input axis, which avoids
// transforming eight corners. An x range of -1 to 2 under a scale of -3 and a shift of 5 adds
// min(3, -6) and max(3, -6), giving -1 to 8.
Bounds Bounds::Transformed(const Mat4& m) const {
  // Each output axis takes, per input axis, the smaller and the larger of the two products.
  Bounds out{{m.m[3][0], m.m[3][1], m.m[3][2]}, {m.m[3][0], m.m[3][1], m.m[3][2]}};
  const float lo[3] = {min.x, min.y, min.z}, hi[3] = {max.x, max.y, max.z};
  float* omin[3] = {&out.min.x, &out.min.y, &out.min.z};
  float* omax[3] = {&out.max.x, &out.max.y, &out.max.z};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      float a = m.m[col][row] * lo[col], b = m.m[col][row] * hi[col];
      *omin[row] += std::min(a, b);
      *omax[row] += std::max(a, b);
    }
  return out;
}

// A visible point has -w <= x <= w in clip space, so w + x >= 0 is the left plane and w - x >= 0
// the right one; y and z work alike. Each clip coordinate is a matrix row dotted with the point,
// so sums of rows are the planes. They are not normalised: good for sign tests, not for distances.
Frustum Frustum::FromViewProjection(const Mat4& vp) {
  auto row = [&](int r) { return Vec4{vp.m[0][r], vp.m[1][r], vp.m[2][r], vp.m[3][r]}; };
  auto add = [](Vec4 a, Vec4 b, float s) {
    return Vec4{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w};
  };
  const Vec4 x = row(0), y = row(1), z = row(2), w = row(3);
  Frustum f;
  f.planes[0] = add(w, x, 1);   // left
  f.planes[1] = add(w, x, -1);  // right
  f.planes[2] = add(w, y, 1);   // bottom
  f.planes[3] = add(w, y, -1);  // top
  f.planes[4] = add(w, z, 1);   // near
  f.planes[5] = add(w, z, -1);  // far
  return f;
}

bool Frustum::Intersects(const Bounds& b) const {
  for (const Vec4& p : planes) {
    // The corner furthest along the plane's normal: if even it is outside, the box is.
    Vec3 far{p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y,
             p.z >= 0 ? b.max.z : b.min.z};
    // With normal (1, 0, 0) and w 2, a box from x -5 to -3 is tested at -3; -3 + 2 is negative, so
    // it is rejected.
    if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0) return false;
  }
  return true;
}

Mesh::Mesh() = default;

Mesh::~Mesh() {
  // GL names belong to the context that made them, so they are deleted only if GlAlive accepts the
  // generation recorded at creation.
  if (gpu_ && GlAlive(gpu_->generation)) {
    glDeleteVertexArrays(1, &gpu_->vao);
    glDeleteBuffers(1, &gpu_->vbo);
    glDeleteBuffers(1, &gpu_->ibo);
  }
}

// The array setters and Clear end here, so the next Prepare validates and uploads again and may
// warn again.
void Mesh::Changed() {
  dirty_ = true;
  warned_ = false;
}

void Mesh::SetVertices(std::vector<Vec3> v) {
  vertices_ = std::move(v);
  if (vertices_.empty()) {
    bounds_ = {};
  } else {
    bounds_ = {vertices_[0], vertices_[0]};
    for (const Vec3& p : vertices_) {
      bounds_.min = {std::min(bounds_.min.x, p.x), std::min(bounds_.min.y, p.y),
                     std::min(bounds_.min.z, p.z)};
      bounds_.max = {std::max(bounds_.max.x, p.x), std::max(bounds_.max.y, p.y),
                     std::max(bounds_.max.z, p.z)};
    }
  }
  Changed();
}
void Mesh::SetNormals(std::vector<Vec3> n) {
  normals_ = std::move(n);
  Changed();
}
void Mesh::SetColors(std::vector<Color> c) {
  colors_ = std::move(c);
  Changed();
}
void Mesh::SetUVs(std::vector<Vec2> uv) {
  uvs_ = std::move(uv);
  Changed();
}
void Mesh::SetTriangles(std::vector<uint32_t> i) {
  indices_ = std::move(i);
  Changed();
}

// gpu_ stays, so a refilled mesh can reuse its GL objects.
void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  colors_.clear();
  uvs_.clear();
  indices_.clear();
  bounds_ = {};
  Changed();
}

void Mesh::RecalculateNormals() {
  std::vector<Vec3> n(vertices_.size());
  for (size_t t = 0; t + 2 < indices_.size(); t += 3) {
    uint32_t a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
    // Indices are validated only in Prepare, so bad ones can still occur here.
    if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
    // Clockwise front faces: this cross product points out of the front.
    Vec3 face = Vec3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    // The cross product is twice the triangle's area long; adding it unnormalised is what weights
    // by area.
    n[a] += face;
    n[b] += face;
    n[c] += face;
  }
  // Vertices that no triangle uses, or whose faces cancel out, have no direction and get up.
  for (Vec3& v : n) v = v.SqrLength() > 0 ? v.Normalized() : Vec3::Up();
  SetNormals(std::move(n));
}

GpuMesh* Mesh::Prepare() {
  if (!GraphicsDevice::Current()) return nullptr;
  // The old GL names are useless in a new generation, but the CPU arrays remain, so everything is
  // built again from them.
  if (gpu_ && !GlAlive(gpu_->generation)) {
    gpu_.reset();
    dirty_ = true;
  }
  // valid_ remembers the last outcome, so a rejected mesh is not scanned again until it changes.
  if (!dirty_) return valid_ ? gpu_.get() : nullptr;
  dirty_ = false;
  valid_ = false;
  size_t n = vertices_.size();
  if (n == 0 || indices_.size() < 3) return nullptr;
  for (uint32_t i : indices_) {
    if (i >= n) {
      if (!warned_)
        Log::Warning("Mesh '" + name_ + "': index " + std::to_string(i) + " is past the " +
                     std::to_string(n) + " vertices; not drawn");
      warned_ = true;
      return nullptr;
    }
  }
  // An array is used only if its size equals the vertex count, so a longer one is ignored too; an
  // empty one falls back silently. warned_ is set after all three calls so that each array can
  // report.
  auto mismatch = [&](size_t size, const char* what) {
    bool use = size == n;
    if (size != 0 && !use && !warned_)
      Log::Warning("Mesh '" + name_ + "': " + std::to_string(size) + " " + what + " for " +
                   std::to_string(n) + " vertices; using defaults");
    return use;
  };
  bool hasN = mismatch(normals_.size(), "normals");
  bool hasC = mismatch(colors_.size(), "colours");
  bool hasU = mismatch(uvs_.size(), "uvs");
  warned_ = true;
  std::vector<float> data(n * kFloatsPerVertex);
  for (size_t i = 0; i < n; ++i) {
    float* d = &data[i * kFloatsPerVertex];
    Vec3 p = vertices_[i];
    Vec3 nn = hasN ? normals_[i] : Vec3::Up();
    Color c = hasC ? colors_[i] : Color::White();
    Vec2 uv = hasU ? uvs_[i] : Vec2{};
    float v[kFloatsPerVertex] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, c.r, c.g, c.b, c.a, uv.x, uv.y};
    std::copy(v, v + kFloatsPerVertex, d);
  }
  if (!gpu_) {
    gpu_ = std::make_unique<GpuMesh>();
    gpu_->generation = GlGeneration();
    glGenVertexArrays(1, &gpu_->vao);
    glGenBuffers(1, &gpu_->vbo);
    glGenBuffers(1, &gpu_->ibo);
    glBindVertexArray(gpu_->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu_->vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu_->ibo);
    // 12 floats make a 48-byte stride, with the attributes at bytes 0, 12, 24 and 40; this must
    // match the order of v above.
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    const GLint sizes[4] = {3, 3, 4, 2};
    size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offset * sizeof(float)));
      offset += static_cast<size_t>(sizes[a]);
    }
  } else {
    // The vertex array remembers the index buffer but not the GL_ARRAY_BUFFER binding, so only
    // that one is bound again.
    glBindVertexArray(gpu_->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu_->vbo);
  }
  GLenum usage = dynamic_ ? GL_STREAM_DRAW : GL_STATIC_DRAW;
  size_t vbytes = data.size() * sizeof(float);
  size_t ibytes = indices_.size() * sizeof(uint32_t);
  // Re-specifying the whole store lets the driver hand out fresh memory instead of waiting for
  // the previous frame's draw to finish with the old contents.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), data.data(), usage);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), indices_.data(), usage);
  glBindVertexArray(0);
  gpu_->vboBytes = vbytes;
  gpu_->iboBytes = ibytes;
  // Rounded down to whole triangles: 8 indices give 6.
  gpu_->indexCount = static_cast<GLsizei>(indices_.size() / 3 * 3);
  ++uploads_;
  valid_ = true;
  return gpu_.get();
}

}  // namespace cubby
