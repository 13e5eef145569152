// The data folder's lock file: flock, with the holder's process id written inside for messages.
#include "engine/platform/DataFolderLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

// The process id of a temporary file name "<name>.tmp-<digits>", or 0 when it is not one.
pid_t TemporaryOwner(const char* name) {
  const char* mark = std::strstr(name, ".tmp-");
  if (!mark || mark == name) return 0;
  const char* digits = mark + 5;
  if (*digits == '\0' || std::strspn(digits, "0123456789") != std::strlen(digits) ||
      std::strlen(digits) > 9)
    return 0;
  return static_cast<pid_t>(std::atol(digits));
}

void RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    pid_t owner = TemporaryOwner(entry->d_name);
    // A live process (of any program) may be writing it right now; only the dead's are stale.
    if (owner <= 0 || (::kill(owner, 0) == 0 || errno == EPERM)) continue;
    std::string path = folder + "/" + entry->d_name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  }
  ::closedir(dir);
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
  RemoveStaleTemporaries(folder);
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
  // Closing the last descriptor releases the flock.
  ::close(fd_);
}

}  // namespace cubby
