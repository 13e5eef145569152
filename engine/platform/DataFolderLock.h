// One program at a time per data folder: an exclusive lock on a file inside it.
#pragma once

#include <memory>
#include <string>

namespace cubby {

// Holds an exclusive lock (flock) on <folder>/cubby.lock for as long as it lives. The lock goes
// with the process, however it ends, so a crash never leaves a folder locked; it is not passed
// on to programs this one starts. While it is held, a second TryAcquire on the same folder fails,
// whether from another process or from this one.
class DataFolderLock {
 public:
  static constexpr const char* kFileName = "cubby.lock";

  // Takes the lock; the folder must exist. Returns null and sets error when another holder has
  // it (*busy set to true; the message names the holder's process id when known) or when the lock
  // file cannot be opened (*busy false). Once it has the lock it removes the temporary files of
  // atomic saves (<name>.tmp-<pid>, at the folder's top level) whose process no longer exists:
  // what a crash in the middle of a save leaves behind.
  static std::unique_ptr<DataFolderLock> TryAcquire(const std::string& folder, std::string* error,
                                                    bool* busy = nullptr);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace cubby
