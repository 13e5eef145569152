// Text resources of the shipped content, asked for by name: "config" in the folder "variant" is
// content/variant/config.json (or config.txt).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cubby {

struct TextResource {
  enum class Status {
    Loaded,   // text holds the resource
    Missing,  // no resource of that name (not an error: resources are optional)
    Failed,   // there is one but it could not be read, or the name is not a resource name
  };
  Status status = Status::Missing;
  std::string text;
  std::string error;  // why it Failed, naming the file or the name
  bool loaded() const { return status == Status::Loaded; }
};

class TextResources {
 public:
  // A resource larger than this is refused (Failed).
  static constexpr size_t kMaxBytes = size_t{1} << 20;

  // The resource name in folder (relative to the content folder), looked for as name.json, then
  // name.txt. A name is letters, digits, '_', '-' and inner dots only, and a folder is such names
  // joined by '/': anything else (an absolute path, "..", an empty part) fails without touching
  // the file system, so a name taken from a document can never reach outside the content.
  static TextResource Load(std::string_view folder, std::string_view name);

  // Whether text is usable as a resource name (or, with slashes allowed, a folder).
  static bool IsValidName(std::string_view text, bool allowSlashes = false);
};

}  // namespace cubby
