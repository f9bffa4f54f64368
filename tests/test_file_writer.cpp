// The one writer of the kit's files: what it does with each thing that may stand at a name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "files/file_writer.h"
#include "files/writer_calls.h"
#include "tests/kit_test.h"

namespace {

namespace fs = std::filesystem;

// The writer's system calls as a test has them for as long as the object lives; the system's
// own again afterwards.
class CallsReplaced {
 public:
  CallsReplaced() = default;
  ~CallsReplaced() { vga::writer_calls() = vga::system_writer_calls(); }
  CallsReplaced(const CallsReplaced&) = delete;
  CallsReplaced& operator=(const CallsReplaced&) = delete;
};

// Makes the writer name its temporaries, as it does where files cannot be made without a name.
void refuse_unnamed_files() {
  vga::writer_calls().open = [](const char* path, int flags, mode_t mode) {
#ifdef O_TMPFILE
    if ((flags & O_TMPFILE) == O_TMPFILE) {
      errno = EOPNOTSUPP;
      return -1;
    }
#endif
    return vga::system_writer_calls().open(path, flags, mode);
  };
}

// Every name in the folder and below it, links not followed.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.insert(entry.path().lexically_relative(folder).string());
  }
  return names;
}

enum class As { self, nobody, size_limited };

// Writes `bytes` to `name` in a child process, as the user `as` says, and returns "ok" or the
// writer's reason.
std::string attempt(const std::string& name, const std::string& bytes, As as) {
  return kit_test::in_child([&] {
    if (as == As::nobody && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      return std::string("cannot become nobody");
    }
    if (as == As::size_limited) {
      rlimit limit{};
      ::getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = 10;  // SIGXFSZ keeps its default action, which ends the process
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    const vga::Result<void> written = vga::write_file(name, bytes);
    return written ? std::string("ok") : written.failure().reason;
  });
}

// A file in the current folder, with its mode.
void make(const char* name, const char* bytes, fs::perms mode) {
  std::ofstream(name, std::ios::binary) << bytes;
  fs::permissions(name, mode);
}

TEST(FileWriter, EachKindOfNameGetsItsRule) {
  const std::string written = "the new file's bytes\n";
  const std::string long_name(250, 'n');
  struct Case {
    const char* what;
    void (*setup)();
    std::string name;
    As as;
    std::string outcome;  // "ok" or the reason
    std::string holder;   // the file that holds the bytes afterwards ("" for none)
    std::string content;  // what it holds; "new" for the bytes written
    int mode;             // its permission bits afterwards
    std::set<std::string> after;
  };
  const Case cases[] = {
      {"a new file", [] {}, "new.tbp", As::self, "ok", "new.tbp", "new", 0640, {"new.tbp"}},
      {"an old file keeps its mode",
       [] { make("old.tbp", "old", fs::perms(0604)); },
       "old.tbp",
       As::self,
       "ok",
       "old.tbp",
       "new",
       0604,
       {"old.tbp"}},
      // The folder lets anyone make and rename files: only the file's own mode refuses.
      {"a file the user may not write",
       [] {
         make("ro.tbp", "old", fs::perms(0444));
         fs::permissions(".", fs::perms(0777));
       },
       "ro.tbp",
       As::nobody,
       "Permission denied",
       "ro.tbp",
       "old",
       0444,
       {"ro.tbp"}},
      // Stands for a link to /usr/bin/passwd: the target is replaced, never setuid again.
      {"a link to a setuid program",
       [] {
         fs::create_directory("usr");
         make("usr/passwd", "old", fs::perms(04755));
         fs::create_symlink("usr/passwd", "passwd");
       },
       "passwd",
       As::self,
       "ok",
       "usr/passwd",
       "new",
       0755,
       {"passwd", "usr", "usr/passwd"}},
      {"links to a file not there yet",
       [] {
         fs::create_directory("sub");
         fs::create_symlink("b", "a");
         fs::create_symlink("sub/made", "b");
       },
       "a",
       As::self,
       "ok",
       "sub/made",
       "new",
       0640,
       {"a", "b", "sub", "sub/made"}},
      {"a FIFO nobody reads",
       [] { ::mkfifo("pipe", 0644); },
       "pipe",
       As::self,
       "No such device or address",
       "",
       "",
       0,
       {"pipe"}},
      {"a write past the size limit",
       [] { make("big.tbp", "precious", fs::perms(0600)); },
       "big.tbp",
       As::size_limited,
       "File too large",
       "big.tbp",
       "precious",
       0600,
       {"big.tbp"}},
      {"a name of 250 characters",
       [] {},
       long_name,
       As::self,
       "ok",
       long_name,
       "new",
       0640,
       {long_name}},
      {"a folder",
       [] { fs::create_directory("dir.tbp"); },
       "dir.tbp",
       As::self,
       "Is a directory",
       "",
       "",
       0,
       {"dir.tbp"}},
      {"a missing folder",
       [] {},
       "none/p.tbp",
       As::self,
       "No such file or directory",
       "",
       "",
       0,
       {}},
  };
  const mode_t saved_mask = ::umask(027);
  // Each rule holds for a file made without a name and for one under a hidden name.
  const CallsReplaced calls;
  for (const bool named : {false, true}) {
    if (named) refuse_unnamed_files();
    for (const Case& c : cases) {
      kit_test::ScratchDir dir;
      c.setup();
      const fs::file_status before = fs::symlink_status(c.name);
      const std::string link_before =
          fs::is_symlink(before) ? fs::read_symlink(c.name).string() : std::string();
      EXPECT_EQ(attempt(c.name, written, c.as), c.outcome) << c.what;
      if (!c.holder.empty()) {
        EXPECT_EQ(dir.read(c.holder), c.content == "new" ? written : c.content) << c.what;
        EXPECT_EQ(fs::status(c.holder).permissions(), fs::perms(c.mode)) << c.what;
      }
      // What stood at the name is still of its kind: a link stays that link, a FIFO a FIFO.
      if (fs::exists(before)) {
        EXPECT_EQ(fs::symlink_status(c.name).type(), before.type()) << c.what;
      }
      if (!link_before.empty()) {
        EXPECT_EQ(fs::read_symlink(c.name).string(), link_before) << c.what;
      }
      EXPECT_EQ(names_in(dir.path()), c.after) << c.what;  // and no temporary is left
    }
  }
  ::umask(saved_mask);
}

TEST(FileWriter, WhatIsNoFileOfItsOwnIsWrittenInPlace) {
  kit_test::ScratchDir dir;
  // A FIFO with a reader gets the bytes and stays a FIFO.
  ::mkfifo("pipe", 0644);
  const int reader = ::open("pipe", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const vga::Result<void> piped = vga::write_file("pipe", "through the pipe");
  ASSERT_TRUE(piped) << piped.failure().reason;
  char got[64] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 16);
  EXPECT_STREQ(got, "through the pipe");
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo("pipe"));

  // As /dev/stdout does, a link into /proc names a file already open: a file redirected to
  // is written where it is, not replaced by another of the same name.
  dir.write("log", "");
  const int log = ::open("log", O_WRONLY);
  ASSERT_GE(log, 0);
  struct stat log_before {};
  ::fstat(log, &log_before);
  fs::create_symlink("/proc/self/fd/" + std::to_string(log), "stdout");
  const vga::Result<void> redirected = vga::write_file("stdout", "to the open file");
  ASSERT_TRUE(redirected) << redirected.failure().reason;
  ::close(log);
  EXPECT_EQ(dir.read("log"), "to the open file");
  struct stat log_after {};
  ::stat("log", &log_after);
  EXPECT_EQ(log_after.st_ino, log_before.st_ino);
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"log", "pipe", "stdout"}));
}

TEST(FileWriter, ADeviceIsWrittenInPlace) {
  kit_test::ScratchDir dir;
  if (::mknod("null", S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "cannot make a device here: " << std::strerror(errno);
  }
  const vga::Result<void> gone = vga::write_file("null", "gone");
  EXPECT_TRUE(gone) << gone.failure().reason;
  EXPECT_TRUE(fs::is_character_file("null"));
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"null"});
}

TEST(FileWriter, AbandonedAndFailedCommitsLeaveNoTemporary) {
  kit_test::ScratchDir dir;
  {
    // Where files may be made without a name, the file being written has none.
    auto file = vga::FileWriter::open("left.tbp");
    ASSERT_TRUE(file) << file.failure().reason;
    file->write("never committed");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{});
  }
  {
    const CallsReplaced calls;
    refuse_unnamed_files();
    auto file = vga::FileWriter::open("left.tbp");
    ASSERT_TRUE(file) << file.failure().reason;
    file->write("never committed");
    // Elsewhere only a hidden temporary exists, its name short whatever the target's.
    const std::set<std::string> meanwhile = names_in(dir.path());
    ASSERT_EQ(meanwhile.size(), 1u);
    EXPECT_EQ(meanwhile.begin()->front(), '.');
    EXPECT_LE(meanwhile.begin()->size(), 16u);
  }
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{});

  auto file = vga::FileWriter::open("taken");
  ASSERT_TRUE(file) << file.failure().reason;
  file->write("bytes");
  fs::create_directory("taken");  // the rename at the commit fails
  const vga::Result<void> committed = file->commit();
  ASSERT_FALSE(committed);
  EXPECT_EQ(committed.failure().reason, "Is a directory");
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"taken"});

  dir.write("n-1", "one");
  dir.write("n-2", "two");
  auto numbered = vga::FileWriter::open_unnamed(".");
  ASSERT_TRUE(numbered) << numbered.failure().reason;
  numbered->write("three");
  const vga::Result<std::string> name =
      numbered->commit_first_free([](int n) { return "n-" + std::to_string(n); }, 2);
  ASSERT_FALSE(name);
  EXPECT_EQ(name.failure().reason, "every numbered name is taken");
  EXPECT_EQ(dir.read("n-2"), "two");
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"n-1", "n-2", "taken"}));
}

}  // namespace

namespace {

// Runs `argv` with its standard error to `err`, sends it `signal_number` after `delay_ms` and
// returns its exit status, or -1 when it ended otherwise or had not ended 20 seconds later
// (then it is killed, so that nothing of it outlives the test).
int signalled_status(std::vector<std::string> argv, const char* err, int signal_number,
                     int delay_ms) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 2);
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::usleep(useconds_t(delay_ms) * 1000);
  ::kill(child, signal_number);
  int raw = 0;
  for (int waited_ms = 0; ::waitpid(child, &raw, WNOHANG) == 0; waited_ms += 10) {
    if (waited_ms > 20000) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &raw, 0);
      return -1;
    }
    ::usleep(10000);
  }
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// A dump into a FIFO whose reader never reads would wait for ever; a SIGTERM ends it, the run
// ending through its own end with 128 + the signal.
TEST(FileWriter, AWriteIntoAFifoNobodyReadsEndsOnASignal) {
  kit_test::ScratchDir dir;
  dir.write("s.txt", "dump pipe\nwait 100000000\n");
  ASSERT_EQ(::mkfifo("pipe", 0644), 0);
  const int reader = ::open("pipe", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // Smaller than the dump, so that the write blocks part-way.
  ASSERT_GE(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);
  const int status =
      signalled_status({std::string(KIT_BINARY_DIR) + "/bin/wavedrop", "--headless", "s.txt",
                        std::string(KIT_SOURCE_DIR) + "/palettes/rainbow.tbp"},
                       "err.txt", SIGTERM, 500);
  ::close(reader);
  EXPECT_EQ(status, 143);
  EXPECT_NE(dir.read("err.txt").find("'pipe': Interrupted system call"), std::string::npos)
      << dir.read("err.txt");
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"err.txt", "pipe", "s.txt"}));
}

}  // namespace

namespace {

// A link in a sticky folder that anyone may write is followed only when it is the user's or the
// folder owner's, as the kernel does when fs.protected_symlinks is set.
TEST(FileWriter, ALinkPlantedInASharedFolderIsNotFollowed) {
  constexpr uid_t user = 1000, root = 0, other = 2000;
  struct Case {
    mode_t folder_mode;
    uid_t folder_owner;
    uid_t link_owner;
    bool followed;
  };
  constexpr Case cases[] = {
      {S_IFDIR | 01777, root, other, false},  // /tmp, a link another user planted
      {S_IFDIR | 01777, root, user, true},    // /tmp, the user's own link
      {S_IFDIR | 01777, other, other, true},  // the folder owner's link
      {S_IFDIR | 01733, root, other, false},  // anyone may write, though not read
      {S_IFDIR | 01770, root, other, true},   // sticky, but only its group may write
      {S_IFDIR | 00777, root, other, true},   // anyone may write, but not sticky
      {S_IFDIR | 00755, other, other, true},  // another user's folder
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vga::may_follow_link({.folder_mode = c.folder_mode,
                                    .folder_owner = c.folder_owner,
                                    .link_owner = c.link_owner,
                                    .user = user}),
              c.followed)
        << std::oct << c.folder_mode << std::dec << " " << c.folder_owner << " " << c.link_owner;
  }

  // The rule as the writer applies it: a plain link is followed, a planted one refused and what
  // it leads to left alone. Planting needs another owner for the link, which only root can give.
  kit_test::ScratchDir dir;
  dir.write("mine.tbp", "mine");
  fs::create_symlink("mine.tbp", "plain");
  ASSERT_TRUE(vga::write_file("plain", "new"));
  EXPECT_EQ(dir.read("mine.tbp"), "new");
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  fs::create_directory("shared");
  fs::permissions("shared", fs::perms(01777));
  fs::create_symlink("../mine.tbp", "shared/planted");
  ASSERT_EQ(::lchown("shared/planted", 65534, 65534), 0);
  const vga::Result<void> refused = vga::write_file("shared/planted", "planted");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.failure().file, "shared/planted");
  EXPECT_EQ(refused.failure().reason, "Permission denied");
  EXPECT_EQ(dir.read("mine.tbp"), "new");
  EXPECT_EQ(names_in(dir.path()),
            (std::set<std::string>{"mine.tbp", "plain", "shared", "shared/planted"}));
}

}  // namespace

namespace {

// Which of the writer's system calls is made to fail, and how.
struct Injection {
  int fail_at = 0;  // the call, counted from 1, that fails
  int errno_value = 0;
  int made = 0;                 // the calls made so far
  bool named = false;           // files without a name refused, as where the system has none
  bool interrupt_next = false;  // the write retried after an EINTR is interrupted for good
};
Injection injection;
volatile std::sig_atomic_t run_asked_to_end = 0;

// Counts the call; true when it is the one to fail, errno set.
bool injected() {
  if (++injection.made != injection.fail_at) return false;
  errno = injection.errno_value;
  return true;
}

void inject_failures() {
  vga::WriterCalls& calls = vga::writer_calls();
  const vga::WriterCalls& real = vga::system_writer_calls();
  calls.open = [](const char* path, int flags, mode_t mode) {
#ifdef O_TMPFILE
    if (injection.named && (flags & O_TMPFILE) == O_TMPFILE) {
      errno = EOPNOTSUPP;
      return -1;
    }
#endif
    return injected() ? -1 : vga::system_writer_calls().open(path, flags, mode);
  };
  calls.write = [](int fd, const void* bytes, size_t size) -> ssize_t {
    if (injection.interrupt_next) {
      // A signal that asks the run to end interrupts the write begun again.
      injection.interrupt_next = false;
      run_asked_to_end = 1;
      errno = EINTR;
      return -1;
    }
    if (!injected()) return vga::system_writer_calls().write(fd, bytes, size);
    injection.interrupt_next = injection.errno_value == EINTR;
    return -1;
  };
  calls.fchmod = [](int fd, mode_t mode) {
    return injected() ? -1 : vga::system_writer_calls().fchmod(fd, mode);
  };
  calls.fsync = [](int fd) { return injected() ? -1 : vga::system_writer_calls().fsync(fd); };
  // A close that fails has closed the descriptor all the same, as on Linux.
  calls.close = [](int fd) {
    const int closed = vga::system_writer_calls().close(fd);
    return injected() ? -1 : closed;
  };
  calls.linkat = [](int from_folder, const char* from, int to_folder, const char* to, int flags) {
    return injected() ? -1
                      : vga::system_writer_calls().linkat(from_folder, from, to_folder, to, flags);
  };
  calls.link = [](const char* from, const char* to) {
    return injected() ? -1 : vga::system_writer_calls().link(from, to);
  };
  calls.rename = [](const char* from, const char* to) {
    return injected() ? -1 : vga::system_writer_calls().rename(from, to);
  };
  // The removal of a temporary after a failure is left to succeed: were it to fail, nothing
  // could remove the temporary.
  calls.unlink = real.unlink;
}

// Each system call of the writer fails in turn, with each reason, for a file replaced, a new
// file and a numbered one, with and without files that have no name: afterwards the old file is
// whole (or the new one is, when only a flush of the folder or a close after the file had its
// name failed), nothing else is in the folder, and the failure tells the file and the reason.
TEST(FileWriter, EachFailingSystemCallLeavesTheOldFileWhole) {
  const CallsReplaced replaced;
  inject_failures();
  vga::set_interrupt_flag(&run_asked_to_end);
  const mode_t saved_mask = ::umask(022);
  std::string bytes(100'000, '\0');  // more than the buffer, so that it takes several writes
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char('a' + i % 26);
  enum class Save { replacing, new_file, numbered };
  int points = 0;
  for (const bool named : {false, true}) {
    for (const Save save : {Save::replacing, Save::new_file, Save::numbered}) {
      for (const int errno_value : {EIO, ENOSPC, EDQUOT, EINTR}) {
        for (int fail_at = 1;; ++fail_at) {
          kit_test::ScratchDir dir;
          dir.write("old.tbp", "old");
          fs::permissions("old.tbp", fs::perms(0604));
          dir.write("n-1", "one");
          const std::set<std::string> before = names_in(dir.path());
          injection = {.fail_at = fail_at, .errno_value = errno_value, .named = named};
          run_asked_to_end = 0;
          const std::string target = save == Save::replacing  ? "old.tbp"
                                     : save == Save::new_file ? "new.tbp"
                                                              : "n-2";
          std::optional<vga::Failure> failed;
          if (save == Save::numbered) {
            auto file = vga::FileWriter::open_unnamed(".");
            if (file) {
              file->write(bytes);
              const auto name =
                  file->commit_first_free([](int n) { return "n-" + std::to_string(n); }, 3);
              if (!name) failed = name.failure();
              if (name) {
                EXPECT_EQ(*name, target);
              }
            } else {
              failed = file.failure();
            }
          } else {
            const vga::Result<void> written = vga::write_file(target, bytes);
            if (!written) failed = written.failure();
          }
          const bool reached = injection.made >= fail_at;
          const vga::WriterCalls injecting = vga::writer_calls();
          vga::writer_calls() = vga::system_writer_calls();  // for the checks' own files
          const std::string what = std::string(named ? "named, " : "unnamed, ") +
                                   std::to_string(int(save)) + ", " + std::strerror(errno_value) +
                                   " at call " + std::to_string(fail_at);
          EXPECT_EQ(dir.read("old.tbp"), save == Save::replacing && !failed ? bytes : "old")
              << what;
          EXPECT_EQ(dir.read("n-1"), "one") << what;
          if (failed) {
            EXPECT_TRUE(reached) << what;
            EXPECT_EQ(failed->file, save == Save::numbered ? "" : target) << what;
            EXPECT_EQ(failed->reason, std::strerror(errno_value)) << what;
            EXPECT_EQ(names_in(dir.path()), before) << what;
          } else {
            EXPECT_EQ(dir.read(target), bytes) << what;
            std::set<std::string> after = before;
            after.insert(target);
            EXPECT_EQ(names_in(dir.path()), after) << what;
            EXPECT_EQ(fs::status(target).permissions(),
                      save == Save::replacing ? fs::perms(0604) : fs::perms(0666 & ~0022))
                << what;
          }
          vga::writer_calls() = injecting;
          if (!reached) break;
          ++points;
        }
      }
    }
  }
  ::umask(saved_mask);
  vga::set_interrupt_flag(nullptr);
  std::printf("%d failure points covered\n", points);
  EXPECT_GT(points, 100);
}

}  // namespace

namespace {

// Saves killed with SIGKILL at random moments, from before the file is made to after it has its
// name: afterwards the name holds the old file or the new one, whole. The only other name there
// may be is a hidden temporary: of a file without a name, the whole new file in the moment
// between its link and the rename over the old one; of a named temporary, what was written of
// it. The next save in the folder removes it, as its writer is gone.
TEST(FileWriter, ASaveKilledAtAnyMomentLeavesTheOldFileOrTheNew) {
  const std::string old_bytes(50'000, 'o');
  const std::string new_bytes(200'000, 'n');
  const auto save_in_child = [&](const std::string& target) {
    const pid_t child = ::fork();
    if (child == 0) {
      const vga::Result<void> written = vga::write_file(target, new_bytes);
      ::_exit(written ? 0 : 1);
    }
    return child;
  };
  // How long a whole save takes here, so that the kills fall across all of it.
  kit_test::ScratchDir dir;
  const auto started = std::chrono::steady_clock::now();
  int raw = 0;
  ::waitpid(save_in_child("timed.tbp"), &raw, 0);
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
  const auto save_us = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - started)
                           .count();
  fs::remove("timed.tbp");
  std::mt19937 random(7);
  constexpr int kKills = 400;
  int old_seen = 0, new_seen = 0, none_seen = 0, left_seen = 0, left_unnamed = 0;
  const CallsReplaced calls;
  for (int kill = 0; kill < kKills; ++kill) {
    // Every other save replaces a file, the rest make one; the last quarter name their
    // temporaries, as where the system cannot make files without a name.
    const bool replacing = kill % 2 == 0;
    const bool named = kill >= kKills * 3 / 4;
    if (named) refuse_unnamed_files();
    if (replacing) dir.write("f.tbp", old_bytes);
    const pid_t child = save_in_child("f.tbp");
    ::usleep(useconds_t(std::uniform_int_distribution<long>(0, save_us + save_us / 4)(random)));
    ::kill(child, SIGKILL);
    ::waitpid(child, &raw, 0);
    std::set<std::string> names = names_in(dir.path());
    if (names.erase("f.tbp") == 0) {
      EXPECT_FALSE(replacing) << kill;
      ++none_seen;
    } else if (const std::string now = dir.read("f.tbp"); now == new_bytes) {
      ++new_seen;
    } else {
      EXPECT_TRUE(replacing && now == old_bytes) << kill << ": " << now.size() << " bytes";
      ++old_seen;
    }
    EXPECT_LE(names.size(), 1u) << kill;
    if (!names.empty()) {
      ++left_seen;
      if (!named) ++left_unnamed;
      EXPECT_TRUE(names.begin()->starts_with(".partial-")) << kill << ": " << *names.begin();
      if (!named) {
        EXPECT_EQ(dir.read(*names.begin()), new_bytes) << kill;
      }
    }
    const vga::Result<void> next = vga::write_file("f.tbp", new_bytes);
    ASSERT_TRUE(next) << next.failure().reason;
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"f.tbp"}) << kill;
    fs::remove("f.tbp");
  }
  std::printf(
      "%d kills over %lld us saves: %d left the old file, %d the new, %d none; %d a temporary (%d "
      "of an unnamed file), removed by the next save\n",
      kKills, static_cast<long long>(save_us), old_seen, new_seen, none_seen, left_seen,
      left_unnamed);
  // The kills fell before, during and after the saves.
  EXPECT_GT(new_seen, 0);
  EXPECT_GT(old_seen + none_seen, 0);
}

}  // namespace
