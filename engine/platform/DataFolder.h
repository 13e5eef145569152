// Where the game keeps its files on this machine (preferences, device id), created on demand.
#pragma once

#include <string>
#include <string_view>

namespace cubby {

// The per-user data folder. By default $XDG_DATA_HOME/cubby, or ~/.local/share/cubby when
// XDG_DATA_HOME is unset or not absolute; the program's --data-dir replaces it with SetOverride.
class DataFolder {
 public:
  // Makes every later Path() return folder (the program calls this for --data-dir; tests call it
  // to work in a temporary folder). An empty folder restores the default.
  static void SetOverride(std::string folder);

  // The folder's path without a trailing slash. Does not touch the disk.
  static std::string Path();

  // Path() joined with a file name.
  static std::string File(std::string_view name);

  // Creates the folder and any missing parents. Returns false (and sets error) when that fails,
  // e.g. a parent is a regular file or not writable.
  static bool Ensure(std::string* error = nullptr);

  // The default folder given these environment values (null meaning unset); exposed so the
  // environment rules can be checked without changing the process environment.
  static std::string DefaultFor(const char* xdgDataHome, const char* home);

  // Creates folder and its missing parents (mkdir -p). Returns false and sets error on failure.
  static bool MakeDirectories(const std::string& folder, std::string* error = nullptr);
};

}  // namespace cubby
