// The one reader of the kit: what it reads, what it refuses, and that it never waits on what
// stands at a name. Each read runs in a child process with a bound of its own, so a reader that
// would hang fails the test instead of stopping it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "files/file_reader.h"
#include "tests/kit_test.h"

namespace {

namespace fs = std::filesystem;

std::string whole(const std::string& path, std::size_t most_bytes) {
  const auto bytes = vga::read_file(path, most_bytes);
  return bytes ? *bytes : "error: " + bytes.failure().reason;
}

std::string as_stream(const std::string& path, std::size_t most_bytes) {
  const vga::Result<vga::ReadStream> stream = vga::open_read_stream(path, most_bytes);
  if (!stream) return "error: " + stream.failure().reason;
  std::string bytes;
  for (int c; (c = std::fgetc(stream->get())) != EOF;) bytes += char(c);
  return bytes;
}

void make_socket(const char* name) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, name, sizeof address.sun_path - 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

TEST(FileReader, EachKindOfNameGetsItsRule) {
  kit_test::ScratchDir dir;
  dir.write("ten", "0123456789");
  dir.write("empty", "");
  dir.write("mib", std::string((1 << 20) + 1, 'x'));
  dir.write("locked", "secret");
  fs::permissions("locked", fs::perms::none);
  fs::create_directory("folder");
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  make_socket("socket");
  fs::create_symlink("ten", "to-ten");
  fs::create_symlink("fifo", "to-fifo");
  // A device of our own: a node for the null device, where the system lets us make one.
  const bool device = ::mknod("null", S_IFCHR | 0666, makedev(1, 3)) == 0;

  struct Case {
    const char* name;
    std::size_t most_bytes;
    const char* read;
  };
  const Case cases[] = {
      {"ten", 10, "0123456789"},
      {"ten", 9, "error: larger than 9 bytes"},
      {"empty", 0, ""},
      {"to-ten", 10, "0123456789"},  // a link is followed
      {"mib", 1 << 20, "error: larger than 1 MiB"},
      {"missing", 10, "error: No such file or directory"},
      {"ten/x", 10, "error: Not a directory"},
      {"folder", 10, "error: Is a directory"},
      {"fifo", 10, "error: not a regular file"},  // and never waits for a writer
      {"to-fifo", 10, "error: not a regular file"},
      {"socket", 10, "error: not a regular file"},
      {"null", 10, "error: not a regular file"},
      {"locked", 10, "error: Permission denied"},
  };
  for (const Case& c : cases) {
    if (std::string(c.name) == "null" && !device) continue;
    if (std::string(c.name) == "locked" && ::geteuid() == 0) continue;  // root reads it all
    EXPECT_EQ(kit_test::in_child([&] { return whole(c.name, c.most_bytes); }), c.read) << c.name;
    EXPECT_EQ(kit_test::in_child([&] { return as_stream(c.name, c.most_bytes); }), c.read)
        << c.name;
  }
  EXPECT_TRUE(fs::is_fifo("fifo"));
  EXPECT_TRUE(fs::is_symlink("to-fifo"));
  if (device) {
    EXPECT_TRUE(fs::is_character_file("null"));
  }
}

// Standard input, set up in the child by `give`, read as "-" and as "/dev/stdin".
std::string from_standard_input(const std::function<void()>& give, const char* name,
                                std::size_t most_bytes) {
  return kit_test::in_child([&] {
    give();
    return whole(name, most_bytes);
  });
}

void pipe_in(const std::string& bytes, bool close_after) {
  int ends[2];
  if (::pipe(ends) != 0) return;
  [[maybe_unused]] const ssize_t put = ::write(ends[1], bytes.data(), bytes.size());
  ::dup2(ends[0], STDIN_FILENO);
  ::close(ends[0]);
  if (close_after) ::close(ends[1]);  // else the pipe stays open, with nothing more to come
}

void on_alarm(int) {}

TEST(FileReader, StandardInputIsReadWhenNamedOnPurpose) {
  kit_test::ScratchDir dir;
  fs::create_directory("folder");
  struct Case {
    const char* what;
    std::function<void()> give;
    std::size_t most_bytes;
    const char* read;
  };
  const Case cases[] = {
      {"a pipe", [] { pipe_in("wait 1\n", true); }, 100, "wait 1\n"},
      {"a pipe past the bound", [] { pipe_in("wait 1\n", true); }, 6, "error: larger than 6 bytes"},
      {"a folder",
       [] {
         ::close(STDIN_FILENO);
         [[maybe_unused]] const int fd = ::open("folder", O_RDONLY);
       },
       100, "error: Is a directory"},
      {"nothing", [] { ::close(STDIN_FILENO); }, 100, "error: Bad file descriptor"},
      // A pipe that never ends: the signal's handler is not restarting, and the read is not
      // tried again.
      {"a pipe that never ends, and a signal",
       [] {
         pipe_in("", false);
         struct sigaction action {};
         action.sa_handler = on_alarm;
         sigaction(SIGALRM, &action, nullptr);
         const itimerval soon{{0, 0}, {0, 100'000}};
         setitimer(ITIMER_REAL, &soon, nullptr);
       },
       100, "error: Interrupted system call"},
  };
  for (const Case& c : cases) {
    for (const char* name : {"-", "/dev/stdin"}) {
      EXPECT_EQ(from_standard_input(c.give, name, c.most_bytes), c.read) << c.what << ", " << name;
    }
  }
  // Anything else is a name like any other: a file called "stdin" is read as a file.
  kit_test::ScratchDir other;
  other.write("stdin", "a file");
  EXPECT_EQ(whole("stdin", 100), "a file");
  EXPECT_EQ(whole("./-", 100), "error: No such file or directory");
}

}  // namespace
