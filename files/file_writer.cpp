#include "files/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

namespace vga {
namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;
constexpr int kMostLinks = 40;  // as many as the system follows before ELOOP
constexpr long kProcSuperMagic = 0x9fa0;
// Short and hidden, so that it fits beside a name of any length and stays out of listings.
constexpr std::string_view kTemporaryName = ".partial-XXXXXX";

// Ignores SIGXFSZ while it lives: a write past the size limit then fails with EFBIG.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &previous_);
  }
  ~FileSizeSignalIgnored() { ::sigaction(SIGXFSZ, &previous_, nullptr); }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction previous_ {};
};

// 0, or the errno of the write that failed.
int write_all(int fd, std::span<const std::uint8_t> bytes) {
  const FileSizeSignalIgnored guard;
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return errno;
    if (done == 0) return EIO;
    bytes = bytes.subspan(std::size_t(done));
  }
  return 0;
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string joined(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

// A new name in a folder (a rename, a link, a removal) is on the disk only once the folder is
// flushed, as a file's bytes are once the file is; on the page this flush is what keeps the
// folder's names in the browser's storage. The file has its name either way, so this is as far
// as it goes: a folder the user may write but not read cannot be opened to be flushed.
void flush_folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  static_cast<void>(::fsync(fd));
  ::close(fd);
}

// Links in /proc (/dev/stdout leads to /proc/self/fd/1) stand for files some process has
// open, which may have no name at all: they are written through, never replaced.
bool is_proc_link(const std::string& link) {
  struct statfs fs {};
  return ::statfs(folder_of(link).c_str(), &fs) == 0 && fs.f_type == kProcSuperMagic;
}

// The mode fopen gives a file it creates.
unsigned new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::span<const std::uint8_t> as_bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Why `path` "cannot write", in the system's words.
Failure unwritable(const std::string& path, int errno_value) {
  return Failure{.action = "cannot write", .file = path, .reason = std::strerror(errno_value)};
}

}  // namespace

FileWriter::FileWriter(int fd, std::string temp, std::string target, std::string named,
                       unsigned mode)
    : fd_(fd),
      temp_(std::move(temp)),
      target_(std::move(target)),
      named_(std::move(named)),
      mode_(mode) {
  buffer_.reserve(kBufferBytes);
}

FileWriter::FileWriter(FileWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      temp_(std::exchange(other.temp_, {})),
      target_(std::move(other.target_)),
      named_(std::move(other.named_)),
      mode_(other.mode_),
      write_errno_(other.write_errno_),
      buffer_(std::move(other.buffer_)) {}

FileWriter& FileWriter::operator=(FileWriter&& other) noexcept {
  if (this != &other) {
    remove_temporary();
    fd_ = std::exchange(other.fd_, -1);
    temp_ = std::exchange(other.temp_, {});
    target_ = std::move(other.target_);
    named_ = std::move(other.named_);
    mode_ = other.mode_;
    write_errno_ = other.write_errno_;
    buffer_ = std::move(other.buffer_);
  }
  return *this;
}

FileWriter::~FileWriter() {
  remove_temporary();
}

void FileWriter::remove_temporary() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty() && ::unlink(temp_.c_str()) == 0) flush_folder(folder_of(temp_));
  temp_.clear();
}

Failure FileWriter::failure(int errno_value) const {
  return unwritable(named_, errno_value);
}

Result<FileWriter> FileWriter::open(const std::string& path) {
  std::string target = path;
  struct stat st {};
  for (int links = 0;; ++links) {
    if (::lstat(target.c_str(), &st) != 0) {
      if (errno != ENOENT) return unwritable(path, errno);
      return beside(folder_of(target), target, new_file_mode(), path);
    }
    if (!S_ISLNK(st.st_mode)) break;
    if (is_proc_link(target)) return in_place(path);
    if (links == kMostLinks) return unwritable(path, ELOOP);
    std::string text(std::size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t size = ::readlink(target.c_str(), text.data(), text.size());
    if (size < 0) return unwritable(path, errno);
    if (std::size_t(size) == text.size())
      return unwritable(path, ENAMETOOLONG);  // changed under us
    text.resize(std::size_t(size));
    target = text.starts_with('/') ? text : joined(folder_of(target), text);
  }
  if (!S_ISREG(st.st_mode)) return in_place(path);
  // Replacing needs only the folder's permission; the file's own says whether the user may.
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return unwritable(path, errno);
  return beside(folder_of(target), target, st.st_mode & 0777, path);
}

Result<FileWriter> FileWriter::open_unnamed(const std::string& folder) {
  return beside(folder, {}, new_file_mode(), {});
}

Result<FileWriter> FileWriter::in_place(const std::string& path) {
  // Without O_NONBLOCK opening a FIFO waits for a reader, possibly for ever. O_TRUNC is
  // ignored by FIFOs and devices.
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return unwritable(path, errno);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int reason = errno;
    ::close(fd);
    return unwritable(path, reason);
  }
  return FileWriter(fd, {}, path, path, 0);
}

Result<FileWriter> FileWriter::beside(const std::string& folder, std::string target, unsigned mode,
                                      const std::string& named) {
  std::string temp = joined(folder, kTemporaryName);
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return unwritable(named, errno);
  return FileWriter(fd, std::move(temp), std::move(target), named, mode);
}

void FileWriter::write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0 || write_errno_ != 0) return;
  if (buffer_.size() + bytes.size() > kBufferBytes) flush();
  if (bytes.size() >= kBufferBytes) {
    if (write_errno_ == 0) write_errno_ = write_all(fd_, bytes);
  } else {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  }
}

void FileWriter::write(std::string_view bytes) {
  write(as_bytes_of(bytes));
}

void FileWriter::flush() {
  if (write_errno_ == 0 && !buffer_.empty()) write_errno_ = write_all(fd_, buffer_);
  buffer_.clear();
}

int FileWriter::finish_temporary() {
  flush();
  int reason = write_errno_;
  if (reason == 0 && (::fchmod(fd_, mode_t(mode_)) != 0 || ::fsync(fd_) != 0)) reason = errno;
  if (::close(std::exchange(fd_, -1)) != 0 && reason == 0) reason = errno;
  return reason;
}

Result<void> FileWriter::commit() {
  if (fd_ < 0 || (target_.empty() && !temp_.empty())) {
    return failure(EINVAL);  // committed already, or made for the other commit
  }
  if (temp_.empty()) {
    flush();
    int reason = write_errno_;
    if (::close(std::exchange(fd_, -1)) != 0 && reason == 0) reason = errno;
    if (reason != 0) return failure(reason);
    return {};
  }
  int reason = finish_temporary();
  if (reason == 0 && ::rename(temp_.c_str(), target_.c_str()) == 0) {
    flush_folder(folder_of(temp_));
    temp_.clear();
    return {};
  }
  if (reason == 0) reason = errno;
  remove_temporary();
  return failure(reason);
}

Result<std::string> FileWriter::commit_first_free(const std::function<std::string(int)>& name_of,
                                                  int most) {
  if (fd_ < 0 || !target_.empty() || temp_.empty()) {
    return failure(EINVAL);  // committed already, or made for the other commit
  }
  int reason = finish_temporary();
  std::string name;
  // link, unlike rename, never replaces a file: a name taken meanwhile is simply passed by.
  for (int n = 1; reason == 0 && name.empty() && n <= most; ++n) {
    std::string candidate = name_of(n);
    if (::link(temp_.c_str(), candidate.c_str()) == 0) {
      name = std::move(candidate);
    } else if (errno != EEXIST) {
      reason = errno;
    }
  }
  remove_temporary();  // whose flush of the folder keeps the new name too
  if (reason != 0) return failure(reason);
  if (name.empty())
    return Failure{.action = "cannot write", .reason = "every numbered name is taken"};
  return name;
}

Result<void> write_file(const std::string& path, std::span<const std::uint8_t> bytes) {
  Result<FileWriter> file = FileWriter::open(path);
  if (!file) return file.failure();
  file->write(bytes);
  return file->commit();
}

Result<void> write_file(const std::string& path, std::string_view bytes) {
  return write_file(path, as_bytes_of(bytes));
}

}  // namespace vga
