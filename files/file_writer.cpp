#include "files/file_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>
#include <random>
#include <utility>

#include "files/text_words.h"
#include "files/writer_calls.h"

// A file with no name that is given one later needs O_TMPFILE and a way to link it: the
// browser's file system has neither, and the kit writes named temporaries there.
#if defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
#define KIT_UNNAMED_FILES 1
#else
#define KIT_UNNAMED_FILES 0
#endif

// Each temporary is locked by its writer for as long as the writer lives, so that another one
// can tell a temporary whose writer was killed and remove it. The page is a single process, and
// its file system has no locks that would tell it anything, and no links.
#if defined(__EMSCRIPTEN__)
#define KIT_LINKED_NAMES 0
#define KIT_LOCKED_TEMPORARIES 0
#else
#define KIT_LINKED_NAMES 1
#define KIT_LOCKED_TEMPORARIES 1
#endif

namespace vga {
namespace {

const WriterCalls kSystemCalls{
    .open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    .write = ::write,
    .fchmod = ::fchmod,
    .fsync = ::fsync,
    .close = ::close,
    .linkat = ::linkat,
    .link = ::link,
    .rename = ::rename,
    .unlink = ::unlink,
};
WriterCalls calls = kSystemCalls;

const volatile std::sig_atomic_t* interrupt_flag = nullptr;

bool asked_to_end() {
  return interrupt_flag != nullptr && *interrupt_flag != 0;
}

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

// 0, or the errno of the write that failed. A signal that asks the run to end ends the write
// too, failing with EINTR: it interrupts a write that has written nothing yet, and cuts short one
// that has, whose rest would block again (a reader that never reads would otherwise hold the
// program for ever). `in_place` writes, into FIFOs and devices that may block, are not begun
// once the run is asked to end; a file's own bytes still are, the work kept on the way out.
int write_all(int fd, std::span<const std::uint8_t> bytes, bool in_place) {
  const FileSizeSignalIgnored guard;
  while (!bytes.empty()) {
    if (in_place && asked_to_end()) return EINTR;
    const ssize_t done = calls.write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR && !asked_to_end()) continue;
    if (done < 0) return errno;
    if (done == 0) return EIO;
    if (std::size_t(done) < bytes.size() && asked_to_end()) return EINTR;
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
  const int fd = calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  static_cast<void>(calls.fsync(fd));
  calls.close(fd);
}

#if defined(__EMSCRIPTEN__)
// Under node each run is a process of its own, as on the desktop, but its file system has no
// locks: a temporary's name carries its writer's process instead (".partial-PID-XXXXXX"), and
// one whose process is gone is abandoned. A page is one process, with no process id, and takes
// no temporary for abandoned.
// clang-format off
EM_JS(int, kit_process_id, (), {
  return typeof process == 'object' && typeof process.pid == 'number' ? process.pid : 0;
});
EM_JS(int, kit_process_alive, (int pid), {
  try { process.kill(pid, 0); return 1; } catch (e) { return e.code === 'EPERM' ? 1 : 0; }
});
// clang-format on

// The process a temporary's name says wrote it, or 0.
int writer_of(std::string_view name) {
  const std::string_view prefix = kTemporaryName.substr(0, kTemporaryName.find('X'));
  if (!name.starts_with(prefix)) return 0;
  name.remove_prefix(prefix.size());
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos) return 0;
  return whole_number(name.substr(0, dash), 1, std::numeric_limits<int>::max()).value_or(0);
}
#endif

// A hidden name for a temporary in `folder` that is unlikely to be taken: six random letters
// or digits, as mkstemp gives.
std::string temporary_name(const std::string& folder) {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::minstd_rand random{std::random_device{}()};
  std::string name(kTemporaryName);
  for (char& c : name) {
    if (c == 'X') c = kLetters[random() % kLetters.size()];
  }
#if defined(__EMSCRIPTEN__)
  if (const int pid = kit_process_id(); pid > 0) {
    const std::size_t random_part = name.find_last_of('-') + 1;
    name.insert(random_part, std::to_string(pid) + "-");
  }
#endif
  return joined(folder, name);
}

// How many names a temporary is given a try of before the folder is taken to be full of them.
constexpr int kNameTries = 100;

// Marks a temporary as its writer's for as long as the descriptor is open: a lock that the
// system drops when the process ends, however it ends.
void hold_as_ours(int fd) {
#if KIT_LOCKED_TEMPORARIES
  static_cast<void>(::flock(fd, LOCK_EX | LOCK_NB));
#else
  static_cast<void>(fd);
#endif
}

// Removes the temporaries in `folder` whose writers are gone: killed while a named temporary was
// written, or in the moment an unnamed file has a hidden name before the rename. A temporary
// whose lock can be taken has no writer; under node, one whose process is gone. Anything that
// stands in the way only leaves a temporary for the next time.
void remove_abandoned_temporaries([[maybe_unused]] const std::string& folder) {
#if KIT_LOCKED_TEMPORARIES
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  const std::string_view prefix = kTemporaryName.substr(0, kTemporaryName.find('X'));
  bool removed = false;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name.size() != kTemporaryName.size() || !name.starts_with(prefix)) continue;
    const std::string path = joined(folder, name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat named {};
    // The name is removed only while it still leads to the file locked.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino &&
        ::unlink(path.c_str()) == 0) {
      removed = true;
    }
    ::close(fd);
  }
  ::closedir(listing);
  if (removed) flush_folder(folder);
#elif defined(__EMSCRIPTEN__)
  const int own = kit_process_id();
  if (own <= 0) return;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  bool removed = false;
  while (const dirent* entry = ::readdir(listing)) {
    const int writer = writer_of(entry->d_name);
    if (writer <= 0 || writer == own || kit_process_alive(writer) != 0) continue;
    removed |= ::unlink(joined(folder, entry->d_name).c_str()) == 0;
  }
  ::closedir(listing);
  if (removed) flush_folder(folder);
#endif
}

// A new file under a hidden name in `folder`, readable and writable by the user alone until
// the commit gives it its mode: its descriptor, or -1 with errno set. It is locked the moment
// after it is made; a writer that removes abandoned temporaries in just that moment makes this
// save fail, the old file whole, which only file systems without unnamed files ever see.
int make_named_temporary(const std::string& folder, std::string& name) {
  for (int tries = 0; tries < kNameTries; ++tries) {
    name = temporary_name(folder);
    const int fd = calls.open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) hold_as_ours(fd);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

#if KIT_UNNAMED_FILES
// A new file in `folder` that has no name, or -1 with errno set. Where the system refuses
// such files (EOPNOTSUPP for a file system without them, EISDIR or EINVAL for a kernel that
// does not know the flag) errno says so, and the writer names its temporary instead.
int make_unnamed(const std::string& folder) {
  // Naming it later goes through /proc/self/fd; without /proc it can never be named.
  if (::access("/proc/self/fd", X_OK) != 0) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return calls.open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

bool unnamed_refused(int errno_value) {
  return errno_value == EOPNOTSUPP || errno_value == EISDIR || errno_value == EINVAL;
}

std::string proc_path(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}
#endif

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

void set_interrupt_flag(const volatile std::sig_atomic_t* flag) {
  interrupt_flag = flag;
}

WriterCalls& writer_calls() {
  return calls;
}

const WriterCalls& system_writer_calls() {
  return kSystemCalls;
}

FileWriter::FileWriter(Kind kind, int fd, std::string folder, std::string temp, std::string target,
                       std::string named, unsigned mode)
    : kind_(kind),
      fd_(fd),
      folder_(std::move(folder)),
      temp_(std::move(temp)),
      target_(std::move(target)),
      named_(std::move(named)),
      mode_(mode) {
  buffer_.reserve(kBufferBytes);
}

FileWriter::FileWriter(FileWriter&& other) noexcept
    : kind_(other.kind_),
      fd_(std::exchange(other.fd_, -1)),
      target_existed_(other.target_existed_),
      folder_(std::move(other.folder_)),
      temp_(std::exchange(other.temp_, {})),
      target_(std::move(other.target_)),
      named_(std::move(other.named_)),
      mode_(other.mode_),
      write_errno_(other.write_errno_),
      buffer_(std::move(other.buffer_)) {}

FileWriter& FileWriter::operator=(FileWriter&& other) noexcept {
  if (this != &other) {
    remove_temporary();
    kind_ = other.kind_;
    fd_ = std::exchange(other.fd_, -1);
    target_existed_ = other.target_existed_;
    folder_ = std::move(other.folder_);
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
  // An unnamed file is gone with its last descriptor.
  if (fd_ >= 0) calls.close(fd_);
  fd_ = -1;
  if (!temp_.empty() && calls.unlink(temp_.c_str()) == 0) flush_folder(folder_);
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
    struct stat folder {};
    if (::stat(folder_of(target).c_str(), &folder) != 0) return unwritable(path, errno);
    if (!may_follow_link({.folder_mode = folder.st_mode,
                          .folder_owner = folder.st_uid,
                          .link_owner = st.st_uid,
                          .user = ::geteuid()})) {
      return unwritable(path, EACCES);  // as the kernel refuses it
    }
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
  Result<FileWriter> writer = beside(folder_of(target), target, st.st_mode & 0777, path);
  if (writer) writer->target_existed_ = true;
  return writer;
}

Result<FileWriter> FileWriter::open_unnamed(const std::string& folder) {
  return beside(folder, {}, new_file_mode(), {});
}

Result<FileWriter> FileWriter::in_place(const std::string& path) {
  // Without O_NONBLOCK opening a FIFO waits for a reader, possibly for ever. O_TRUNC is
  // ignored by FIFOs and devices.
  const int fd =
      calls.open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) return unwritable(path, errno);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int reason = errno;
    calls.close(fd);
    return unwritable(path, reason);
  }
  return FileWriter(Kind::in_place, fd, {}, {}, path, path, 0);
}

Result<FileWriter> FileWriter::beside(const std::string& folder, std::string target, unsigned mode,
                                      const std::string& named) {
  remove_abandoned_temporaries(folder);
#if KIT_UNNAMED_FILES
  const int unnamed = make_unnamed(folder);
  if (unnamed >= 0) {
    hold_as_ours(unnamed);  // before it ever has a name
    return FileWriter(Kind::unnamed, unnamed, folder, {}, std::move(target), named, mode);
  }
  if (!unnamed_refused(errno)) return unwritable(named, errno);
#endif
  std::string temp;
  const int fd = make_named_temporary(folder, temp);
  if (fd < 0) return unwritable(named, errno);
  return FileWriter(Kind::named, fd, folder, std::move(temp), std::move(target), named, mode);
}

void FileWriter::write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0 || write_errno_ != 0) return;
  if (buffer_.size() + bytes.size() > kBufferBytes) flush();
  if (bytes.size() >= kBufferBytes) {
    if (write_errno_ == 0) write_errno_ = write_all(fd_, bytes, kind_ == Kind::in_place);
  } else {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  }
}

void FileWriter::write(std::string_view bytes) {
  write(as_bytes_of(bytes));
}

void FileWriter::flush() {
  if (write_errno_ == 0 && !buffer_.empty())
    write_errno_ = write_all(fd_, buffer_, kind_ == Kind::in_place);
  buffer_.clear();
}

int FileWriter::finish_temporary() {
  flush();
  int reason = write_errno_;
  if (reason == 0 && (calls.fchmod(fd_, mode_t(mode_)) != 0 || calls.fsync(fd_) != 0)) {
    reason = errno;
  }
  // The temporary is closed only once it has taken the file's place: an unnamed one could not
  // be named after, and the lock that keeps a named one from being taken for abandoned goes
  // with the descriptor.
  return reason;
}

int FileWriter::link_unnamed([[maybe_unused]] const std::string& path) const {
#if KIT_UNNAMED_FILES
  if (calls.linkat(AT_FDCWD, proc_path(fd_).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) ==
      0) {
    return 0;
  }
  return errno;
#else
  return EOPNOTSUPP;
#endif
}

int FileWriter::replace_with_unnamed() {
  // A file that is not there yet is made by the link alone; one taken meanwhile is replaced as
  // one that was there from the start.
  if (!target_existed_) {
    const int linked = link_unnamed(target_);
    if (linked != EEXIST) return linked;
  }
  // A link cannot take the place of a file, and a rename needs a name to rename: the file has
  // one from here until the rename, which follows at once.
  for (int tries = 0; tries < kNameTries; ++tries) {
    temp_ = temporary_name(folder_);
    const int linked = link_unnamed(temp_);
    if (linked == EEXIST) continue;
    if (linked != 0) {
      temp_.clear();
      return linked;
    }
    if (calls.rename(temp_.c_str(), target_.c_str()) != 0) return errno;  // temp_ is removed
    temp_.clear();
    return 0;
  }
  temp_.clear();
  return EEXIST;
}

Result<void> FileWriter::commit() {
  if (fd_ < 0 || target_.empty()) {
    return failure(EINVAL);  // committed already, or made for the other commit
  }
  if (kind_ == Kind::in_place) {
    flush();
    int reason = write_errno_;
    if (calls.close(std::exchange(fd_, -1)) != 0 && reason == 0) reason = errno;
    if (reason != 0) return failure(reason);
    return {};
  }
  int reason = finish_temporary();
  if (reason == 0) {
    if (kind_ == Kind::unnamed) {
      reason = replace_with_unnamed();
    } else if (calls.rename(temp_.c_str(), target_.c_str()) == 0) {
      temp_.clear();
    } else {
      reason = errno;
    }
  }
  if (reason == 0) {
    // The bytes are on the disk already: a failed close changes nothing of the file.
    if (fd_ >= 0) calls.close(std::exchange(fd_, -1));
    flush_folder(folder_);
    return {};
  }
  remove_temporary();
  return failure(reason);
}

namespace {

// The temporary under `name` if no file has that name: 0, EEXIST, or why not. A link never
// replaces a file. The browser's file system has no links: there the name is taken by creating
// it exclusively and the temporary renamed over that empty file, which no one else can have
// come between, as the page is a single process.
int claim_name(const std::string& temp, const std::string& name) {
#if !KIT_LINKED_NAMES
  const int placeholder = calls.open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (placeholder < 0) return errno;
  calls.close(placeholder);
  if (calls.rename(temp.c_str(), name.c_str()) == 0) return 0;
  const int reason = errno;
  calls.unlink(name.c_str());
  return reason;
#else
  return calls.link(temp.c_str(), name.c_str()) == 0 ? 0 : errno;
#endif
}

}  // namespace

Result<std::string> FileWriter::commit_first_free(const std::function<std::string(int)>& name_of,
                                                  int most) {
  if (fd_ < 0 || !target_.empty() || kind_ == Kind::in_place) {
    return failure(EINVAL);  // committed already, or made for the other commit
  }
  int reason = finish_temporary();
  std::string name;
  // link, unlike rename, never replaces a file: a name taken meanwhile is simply passed by.
  for (int n = 1; reason == 0 && name.empty() && n <= most; ++n) {
    std::string candidate = name_of(n);
    const int linked =
        kind_ == Kind::unnamed ? link_unnamed(candidate) : claim_name(temp_, candidate);
    if (linked == 0) {
      name = std::move(candidate);
    } else if (linked != EEXIST) {
      reason = linked;
    }
  }
  const bool unnamed = kind_ == Kind::unnamed;
  remove_temporary();  // whose flush of the folder keeps the new name too
  // An unnamed file, and a temporary renamed into its name, leave no temporary whose removal
  // would flush the folder with the new name in it.
  if ((unnamed || !KIT_LINKED_NAMES) && !name.empty()) flush_folder(folder_);
  if (reason != 0) return failure(reason);
  if (name.empty())
    return Failure{.action = "cannot write", .reason = "every numbered name is taken"};
  return name;
}

bool remove_file(const std::string& path) {
  if (calls.unlink(path.c_str()) != 0) return false;
  flush_folder(folder_of(path));
  return true;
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
