// The data folder's lock file: flock, with the holder's process id written inside for messages.
#include "engine/platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace cubby {

namespace {
// The process id the holder wrote, or "" when the file holds none.
std::string HolderOf(int fd) {
  char buf[32] = {};
  ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return {};
  std::string text(buf, static_cast<size_t>(n));
  size_t digits = text.find_first_not_of("0123456789");
  text = text.substr(0, digits);
  return text;
}
}  // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::TryAcquire(const std::string& folder,
                                                           std::string* error, bool* busy) {
  if (busy) *busy = false;
  std::string path = folder + "/" + kFileName;
  // O_CLOEXEC: a program started from here (a browser for a link) must not inherit the lock.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    if (error) *error = "cannot open the lock file " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    if (err == EWOULDBLOCK) {
      std::string holder = HolderOf(fd);
      if (busy) *busy = true;
      if (error)
        *error = "the data folder " + folder + " is in use by another cubby" +
                 (holder.empty() ? std::string() : " (process " + holder + ")");
    } else if (error) {
      *error = "cannot lock " + path + ": " + std::strerror(err);
    }
    ::close(fd);
    return nullptr;
  }
  // Best effort: the id only improves the message another instance prints.
  std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
  // Closing the last descriptor releases the flock.
  ::close(fd_);
}

}  // namespace cubby
