// Where the game keeps its files on this machine (preferences, device id), created on demand.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace cubby {

class World;

// The per-user data folder of one session, a world service (world.Service<DataFolder>()). By
// default $XDG_DATA_HOME/cubby, or ~/.local/share/cubby when XDG_DATA_HOME is unset or not
// absolute; whoever makes the world provides another one for the program's --data-dir or a
// test's temporary folder.
class DataFolder {
 public:
  // The default folder, from the environment.
  DataFolder();
  // folder, without trailing slashes; an empty folder means the default.
  explicit DataFolder(std::string folder);
  // The world's folder when none was provided: the default.
  static std::unique_ptr<DataFolder> MakeDefault(World& world);

  // The folder's path without a trailing slash. Does not touch the disk.
  const std::string& Path() const { return path_; }

  // Path() joined with a file name.
  std::string File(std::string_view name) const;

  // Creates the folder and any missing parents. Returns false (and sets error) when that fails,
  // e.g. a parent is a regular file or not writable.
  bool Ensure(std::string* error = nullptr) const;

  // The default folder given these environment values (null meaning unset); exposed so the
  // environment rules can be checked without changing the process environment.
  static std::string DefaultFor(const char* xdgDataHome, const char* home);

  // Creates folder and its missing parents (mkdir -p). Returns false and sets error on failure.
  static bool MakeDirectories(const std::string& folder, std::string* error = nullptr);

 private:
  std::string path_;
};

}  // namespace cubby
