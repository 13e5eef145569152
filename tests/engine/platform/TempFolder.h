// A fresh temporary folder per test, removed afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace cubby::testing {

// Creates a uniquely named folder in the system's temporary directory, lets a test write and read
// files there by name, and deletes it with its contents on destruction; copying is disabled
// because two owners would delete the same folder.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cubby-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated buffer.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    path_ = ::mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
  }
  ~TempFolder() {
    std::error_code ec;
    // The path is empty if creation failed. Removal errors go to ec rather than being thrown from
    // a destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  void Write(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of the statement, so the text can be read back at
    // once.
    std::ofstream(File(name), std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Names of the folder's entries that start with prefix.
  std::vector<std::string> Matching(const std::string& prefix) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) {
      std::string n = e.path().filename().string();
      // Searching backwards from position 0 can match only at the start.
      if (n.rfind(prefix, 0) == 0) names.push_back(n);
    }
    return names;
  }

 private:
  std::string path_;
};

}  // namespace cubby::testing
