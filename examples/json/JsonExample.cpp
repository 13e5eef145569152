// The json module: a scene described as a document and read with the tolerant JsonReader.
// Every box the document lists is built; the one with a wrong-typed field is reported with its
// path ("scene: boxes[3].at: expected a list, found a string") and skipped, the way the game
// treats its content.
#include <cstdio>
#include <optional>

#include "engine/json/Json.h"
#include "engine/json/JsonReader.h"
#include "examples/common/Example.h"

using namespace cubby;

constexpr const char* kScene = R"({
  "background": [1.0, 0.96, 0.91],
  "boxes": [
    {"name": "Left",   "at": [-1.5, 0.5, 0], "size": [1, 1, 1],   "color": [0.05, 0.58, 0.53]},
    {"name": "Middle", "at": [0, 1, 0],      "size": [1, 2, 1],   "color": [0.96, 0.62, 0.04]},
    {"name": "Right",  "at": [1.5, 0.75, 0], "size": [1, 1.5, 1], "color": [0.88, 0.11, 0.28]},
    {"name": "Broken", "at": "here",         "size": [1, 1, 1],   "color": [0, 0, 0]}
  ]
})";

// Three numbers at path, or nothing (the reader has recorded why).
std::optional<Vec3> ReadVec3(JsonReader& reader, const Json* j, const std::string& path) {
  if (!j || !reader.List(*j, path, 3)) return std::nullopt;
  if (j->size() != 3) {
    reader.Fault(path, "expected 3 numbers");
    return std::nullopt;
  }
  float c[3];
  for (size_t i = 0; i < 3; ++i) {
    auto n = reader.Number((*j)[i], JsonReader::Index(path, i));
    if (!n) return std::nullopt;
    c[i] = static_cast<float>(*n);
  }
  return Vec3{c[0], c[1], c[2]};
}

int main(int argc, char** argv) {
  examples::Example ex(argc, argv);
  JsonReader reader("scene");
  Json doc;
  if (!reader.Parse(kScene, doc)) return 1;

  auto background = ReadVec3(reader, reader.Member(doc, "", "background"), "background");
  Vec3 bg = background.value_or(Vec3{1, 1, 1});
  ex.AddCamera({0, 3, -8.5f}, {0, 0.8f, 0}, Color{bg.x, bg.y, bg.z});
  reader.ForEach(doc, "", "boxes", true, 100, [&](const Json& box, const std::string& path) {
    auto field = [&](const char* key) {
      return ReadVec3(reader, reader.Member(box, path, key, true), JsonReader::Key(path, key));
    };
    const Json* nameValue = reader.Member(box, path, "name", true);
    auto name = nameValue ? reader.String(*nameValue, JsonReader::Key(path, "name")) : std::nullopt;
    auto at = field("at"), size = field("size"), colour = field("color");
    if (!name || !at || !size || !colour) return;  // reported; the scene goes on without it
    ex.AddBox(*name, *at, *size, Color{colour->x, colour->y, colour->z});
  });
  for (const std::string& e : reader.errors()) std::printf("skipped: %s\n", e.c_str());

  ex.RunFrames(2);
  return ex.Finish();
}
