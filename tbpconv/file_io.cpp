#include "tbpconv/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tbpconv {

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, so that an error of the close is seen.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      if (done == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(std::size_t(done));
  }
  return true;
}

// The mode the written file gets: the old file's, or what a newly created one would get.
mode_t file_mode(const std::string& path) {
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) return old.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::optional<std::string> read_file(const std::string& path, std::string& error) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  std::string bytes;
  char buffer[65536];
  while (file.get() >= 0) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got == 0) return bytes;
    if (got > 0) {
      bytes.append(buffer, std::size_t(got));
    } else if (errno != EINTR) {
      break;
    }
  }
  error = std::strerror(errno);  // of the open or of the read
  return std::nullopt;
}

bool write_file_replacing(const std::string& path, std::string_view bytes, std::string& error) {
  std::string temp = path + ".partial-XXXXXX";
  FileDescriptor file(::mkstemp(temp.data()));
  if (file.get() < 0) {
    error = std::strerror(errno);
    return false;
  }
  const bool ok = write_all(file.get(), bytes) && ::fchmod(file.get(), file_mode(path)) == 0 &&
                  ::fsync(file.get()) == 0 && file.close() &&
                  ::rename(temp.c_str(), path.c_str()) == 0;
  if (ok) return true;
  error = std::strerror(errno);
  ::unlink(temp.c_str());
  return false;
}

}  // namespace tbpconv
