#include "files/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace vga {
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
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// The reason a file of this kind and size is not read, or empty.
std::string refusal(const struct stat& status, std::size_t most_bytes) {
  if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  if (std::uintmax_t(status.st_size) > most_bytes) return larger_than(most_bytes);
  return {};
}

// Why the system refused, in its own words.
Failure system_refusal(int errno_value) {
  return Failure{.reason = std::strerror(errno_value)};
}

// A regular file opened for reading, or why not. The name is looked at before the open, so
// that a device is never opened at all, and the open file after it, as that is what will be
// read. The failures here give the reason alone: the caller names the file.
Result<int> open_regular(const std::string& path, std::size_t most_bytes) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return system_refusal(errno);
  if (std::string reason = refusal(status, most_bytes); !reason.empty()) {
    return Failure{.reason = std::move(reason)};
  }
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0) return system_refusal(errno);
  if (std::string reason = refusal(status, most_bytes); !reason.empty()) {
    return Failure{.reason = std::move(reason)};
  }
  // Reading a regular file never waits; the flag goes so that stdio reads as it always does.
  const int flags = ::fcntl(file.get(), F_GETFL);
  if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return system_refusal(errno);
  }
  return file.release();
}

// To the end, and nothing past `most_bytes`. EINTR is a failure like any other.
Result<std::string> read_to_end(int fd, std::size_t most_bytes) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const std::size_t room = most_bytes - bytes.size();
    // One byte more than there is room for, to see whether the input goes on past the bound.
    const std::size_t ask = room < sizeof buffer ? room + 1 : sizeof buffer;
    const ssize_t got = ::read(fd, buffer, ask);
    if (got < 0) return system_refusal(errno);
    if (got == 0) return bytes;
    if (std::size_t(got) > room) return Failure{.reason = larger_than(most_bytes)};
    bytes.append(buffer, std::size_t(got));
  }
}

Result<std::string> read_standard_input(std::size_t most_bytes) {
  struct stat status {};
  if (::fstat(STDIN_FILENO, &status) != 0) return system_refusal(errno);
  if (S_ISDIR(status.st_mode)) return system_refusal(EISDIR);
  return read_to_end(STDIN_FILENO, most_bytes);
}

// The failure of a helper above, told of `path`.
Failure unreadable(const std::string& path, const Failure& failure) {
  return Failure{.action = "cannot read", .file = path, .reason = failure.reason};
}

}  // namespace

std::string larger_than(std::size_t most_bytes) {
  constexpr std::size_t kMiB = std::size_t(1) << 20;
  if (most_bytes % kMiB == 0) return "larger than " + std::to_string(most_bytes / kMiB) + " MiB";
  return "larger than " + std::to_string(most_bytes) + " bytes";
}

bool names_standard_input(std::string_view path) {
  return path == "-" || path == "/dev/stdin";
}

Result<std::string> read_file(const std::string& path, std::size_t most_bytes) {
  if (names_standard_input(path)) {
    Result<std::string> bytes = read_standard_input(most_bytes);
    if (!bytes) return unreadable(path, bytes.failure());
    return bytes;
  }
  const Result<int> opened = open_regular(path, most_bytes);
  if (!opened) return unreadable(path, opened.failure());
  const FileDescriptor file(*opened);
  Result<std::string> bytes = read_to_end(file.get(), most_bytes);
  if (!bytes) return unreadable(path, bytes.failure());
  return bytes;
}

Result<ReadStream> open_read_stream(const std::string& path, std::size_t most_bytes) {
  const Result<int> opened = open_regular(path, most_bytes);
  if (!opened) return unreadable(path, opened.failure());
  FileDescriptor file(*opened);
  std::FILE* stream = ::fdopen(file.get(), "rb");
  if (!stream) return unreadable(path, system_refusal(errno));
  file.release();
  return ReadStream(stream, &std::fclose);
}

}  // namespace vga
