// The per-user data folder: default location from the environment, override, creation.
#include "engine/platform/DataFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace cubby {

namespace {
std::string TrimTrailingSlashes(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}
}  // namespace

DataFolder::DataFolder() : path_(DefaultFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))) {}

DataFolder::DataFolder(std::string folder) : path_(TrimTrailingSlashes(std::move(folder))) {
  if (path_.empty()) path_ = DefaultFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::unique_ptr<DataFolder> DataFolder::MakeDefault(World&) {
  return std::make_unique<DataFolder>();
}

std::string DataFolder::DefaultFor(const char* xdgDataHome, const char* home) {
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  if (xdgDataHome && xdgDataHome[0] == '/') return TrimTrailingSlashes(xdgDataHome) + "/cubby";
  if (home && home[0] != '\0') return TrimTrailingSlashes(home) + "/.local/share/cubby";
  // No usable home: keep working in the current directory rather than failing.
  return ".cubby";
}

std::string DataFolder::File(std::string_view name) const {
  std::string path = Path();
  if (path != "/") path += '/';
  path += name;
  return path;
}

bool DataFolder::MakeDirectories(const std::string& folder, std::string* error) {
  if (folder.empty()) {
    if (error) *error = "empty folder name";
    return false;
  }
  // Walk the path creating each level; EEXIST is fine as long as it is a directory.
  for (size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos != folder.size() && folder[pos] != '/') continue;
    std::string part = folder.substr(0, pos);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
      if (error) *error = "cannot create " + part + ": " + std::strerror(errno);
      return false;
    }
  }
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (error) *error = folder + " exists but is not a folder";
    return false;
  }
  return true;
}

bool DataFolder::Ensure(std::string* error) const { return MakeDirectories(Path(), error); }

}  // namespace cubby
