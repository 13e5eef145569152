// Text resources: name checks, then a bounded read from the content folder.
#include "engine/platform/TextResource.h"

#include <sys/stat.h>

#include "engine/json/Json.h"
#include "engine/platform/Settings.h"

namespace cubby {

namespace {

// Plain ASCII ranges keep the answer independent of the locale. '/' is not accepted, so one part
// can never hold a separator.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

// One path part: not empty, not starting with a dot (so neither "." nor ".." nor hidden files).
bool IsValidPart(std::string_view part) {
  if (part.empty() || part.front() == '.') return false;
  for (char c : part)
    if (!IsNameChar(c)) return false;
  return true;
}

}  // namespace

bool TextResources::IsValidName(std::string_view text, bool allowSlashes) {
  // The 255 limit covers the whole text, slashes included, not each part.
  if (text.empty() || text.size() > 255) return false;
  if (!allowSlashes) return IsValidPart(text);
  size_t start = 0;
  while (true) {
    size_t slash = text.find('/', start);
    // Without a further slash the count is npos, which takes the rest of the text. "a/b" is
    // checked as "a" then "b"; "/a", "a//b" and "a/" each give an empty part and fail.
    std::string_view part =
        text.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (!IsValidPart(part)) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

TextResource TextResources::Load(std::string_view folder, std::string_view name) {
  TextResource r;
  // An empty folder means the content folder itself, so only a non-empty one is checked.
  if (!IsValidName(name) || (!folder.empty() && !IsValidName(folder, true))) {
    r.status = TextResource::Status::Failed;
    r.error = "'" + std::string(folder) + (folder.empty() ? "" : "/") + std::string(name) +
              "' is not a text resource name (letters, digits, '_', '-' and '.' only)";
    return r;
  }
  std::string base =
      folder.empty() ? std::string(name) : std::string(folder) + "/" + std::string(name);
  // The order matters: when both files exist, the .json one is used.
  for (const char* extension : {".json", ".txt"}) {
    std::string path = ContentFolder::File(base + extension);
    struct stat st {};
    // A failed stat counts as absent whatever its cause; Missing is returned only after both
    // extensions fail.
    if (::stat(path.c_str(), &st) != 0) continue;
    std::string error;
    // A file that exists but cannot be read ends the search, so a .txt beside a broken .json does
    // not hide the error.
    if (!ReadFileLimited(path, kMaxBytes, r.text, &error)) {
      r.status = TextResource::Status::Failed;
      r.text.clear();
      r.error = error;
      return r;
    }
    r.status = TextResource::Status::Loaded;
    return r;
  }
  r.status = TextResource::Status::Missing;
  return r;
}

}  // namespace cubby
