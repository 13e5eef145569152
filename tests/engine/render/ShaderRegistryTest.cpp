// The registry of named shaders: the engine's built-ins, registering new names, and what happens
// when a name is registered twice.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace cubby {
namespace {

// Exercises the process-wide table of named shaders and the tags that shaders and materials carry,
// using small sources that are never drawn with. Shader::Register puts a shader in the table that
// Shader::Find reads, while Shader::Create builds one that Find does not see. Refusals and misses
// show up as a null result and as a rise in Log's warning count, which is compared with a reading
// taken just before the call because the count runs on across calls.
constexpr const char* kVs = "void main() { gl_Position = vec4(a_position, 1.0); }";
constexpr const char* kFs = "void main() { o_color = vec4(1.0); }";
constexpr const char* kOtherFs = "void main() { o_color = vec4(0.5); }";

TEST(ShaderRegistry, EngineBuiltinsAreFoundByName) {
  for (const char* name :
       {"Cubby/Lit", "Cubby/Unlit", "Cubby/Texture", "Cubby/Depth", "Cubby/Error"}) {
    auto s = Shader::Find(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->name(), name);
    // Compares pointers, so a Find that built a fresh shader on every call would fail here even
    // though the names agree.
    EXPECT_EQ(Shader::Find(name), s) << name << " is one shader for the whole process";
  }
}

TEST(ShaderTags, BuiltinsAreOpaqueAndMaterialsMayOverrideTheirShadersTag) {
  for (const char* name :
       {"Cubby/Lit", "Cubby/Unlit", "Cubby/Texture", "Cubby/Depth", "Cubby/Error"})
    EXPECT_EQ(Shader::Find(name)->tag("RenderType"), "Opaque") << name;
  auto m = Material::Create(Shader::Find("Cubby/Lit"));
  EXPECT_EQ(m->GetTag("RenderType"), "Opaque");
  m->SetOverrideTag("RenderType", "Cutout");
  EXPECT_EQ(m->GetTag("RenderType"), "Cutout");
  EXPECT_EQ(Shader::Find("Cubby/Lit")->tag("RenderType"), "Opaque") << "the shader is untouched";
  m->SetOverrideTag("RenderType", "");
  EXPECT_EQ(m->GetTag("RenderType"), "Opaque");
  EXPECT_EQ(m->GetTag("Queue"), "");
}

// The parent is a candidate for its own tag, so "Opaque" yields top itself. Both a and b carry
// "Transparent" and a wins because it was added first. "Cutout" passes over both to reach c, and
// "Overlay" matches nothing and gives null instead of falling back to top.
TEST(ShaderTags, SubShaderIsTheFirstWhoseTagMatches) {
  auto top = Shader::Create("Test/Top", kVs, kFs);
  top->SetTag("RenderType", "Opaque");
  auto a = Shader::Create("Test/A", kVs, kFs);
  a->SetTag("RenderType", "Transparent");
  auto b = Shader::Create("Test/B", kVs, kFs);
  b->SetTag("RenderType", "Transparent");
  auto c = Shader::Create("Test/C", kVs, kFs);
  c->SetTag("RenderType", "Cutout");
  top->AddSubShader(a);
  top->AddSubShader(b);
  top->AddSubShader(c);
  struct Case {
    const char* value;
    Shader* chosen;
  } cases[] = {
      {"Opaque", top.get()}, {"Transparent", a.get()}, {"Cutout", c.get()}, {"Overlay", nullptr},
      {"", nullptr},
  };
  for (const Case& k : cases)
    EXPECT_EQ(top->SubShaderFor("RenderType", k.value), k.chosen) << k.value;
  EXPECT_EQ(top->SubShaderFor("Queue", "Opaque"), nullptr) << "another tag's values do not count";
}

TEST(ShaderRegistry, NameMeansOneProgram) {
  auto first = Shader::Register("Test/Registered", kVs, kFs);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Shader::Find("Test/Registered"), first);

  struct Case {
    const char* what;
    const char* name;
    const char* fragment;
    bool accepted;  // returns the shader registered under name
  } cases[] = {
      {"the same sources again", "Test/Registered", kFs, true},
      {"other sources under a taken name", "Test/Registered", kOtherFs, false},
      {"other sources under a built-in's name", "Cubby/Lit", kOtherFs, false},
      {"an empty name", "", kFs, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto before = Shader::Find(c.name);
    // Read after the Find above, because a Find that misses logs a warning of its own and would
    // upset the exact count expected below.
    int warnings = Log::Count(LogLevel::Warning);
    auto got = Shader::Register(c.name, kVs, c.fragment);
    if (c.accepted) {
      // Registering identical sources again is harmless: the caller gets the shader already held
      // under that name, and nothing is logged.
      EXPECT_EQ(got, before);
      EXPECT_EQ(Log::Count(LogLevel::Warning), warnings);
    } else {
      EXPECT_EQ(got, nullptr);
      EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1);
      EXPECT_EQ(Shader::Find(c.name), before) << "what was registered stays";
    }
  }
}

// Create leaves the name out of the table even while own keeps the shader alive, so both names
// miss in the same way, with one warning for each lookup.
TEST(ShaderRegistry, UnknownAndUnregisteredNamesAreNotFound) {
  auto own = Shader::Create("Test/OwnOnly", kVs, kFs);
  ASSERT_NE(own, nullptr);
  for (const char* name : {"Test/OwnOnly", "Test/NeverRegistered"}) {
    int warnings = Log::Count(LogLevel::Warning);
    EXPECT_EQ(Shader::Find(name), nullptr) << name;
    EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 1) << name;
  }
}

}  // namespace
}  // namespace cubby
