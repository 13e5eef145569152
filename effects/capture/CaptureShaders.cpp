// The capture view shaders' GLSL and their registration.
#include "effects/capture/CaptureShaders.h"

namespace cubby::effects {

namespace {

// Holds the GLSL of two small programs and joins them into one shader with a sub-shader, selected
// by their "RenderType" tags. The first call of CaptureViewShader registers both; later calls
// return the same object.
const char* const kNormalVertex = R"(
out vec3 v_normal;
void main() {
  v_normal = mat3(u_normalModel) * a_normal;
  gl_Position = u_viewProj * u_model * vec4(a_position, 1.0);
}
)";

// Interpolation shortens normals, hence the normalize here. A surface facing straight up, (0, 1,
// 0), comes out as (0.5, 1, 0.5).
const char* const kNormalFragment = R"(
in vec3 v_normal;
void main() { o_color = vec4(normalize(v_normal) * 0.5 + 0.5, 1.0); }
)";

const char* const kFilmVertex = R"(
void main() { gl_Position = u_viewProj * u_model * vec4(a_position, 1.0); }
)";

const char* const kFilmFragment = R"(
void main() { o_color = vec4(1.0, 0.0, 1.0, 0.35); }
)";

}  // namespace

std::shared_ptr<Shader> CaptureViewShader() {
  static const std::shared_ptr<Shader> shader = [] {
    auto s = Shader::Register("Effects/CaptureView", kNormalVertex, kNormalFragment);
    auto film = Shader::Register("Effects/CaptureViewTransparent", kFilmVertex, kFilmFragment);
    s->SetTag("RenderType", "Opaque");
    film->SetTag("RenderType", "Transparent");
    s->AddSubShader(film);
    return s;
  }();
  return shader;
}

}  // namespace cubby::effects
