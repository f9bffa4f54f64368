#pragma once
// The system calls through which the writer makes, fills and names files. They are reached
// through this table so that a test can make each of them fail in turn and see that the old file
// stays whole and no temporary is left; the program never changes it. An indirect call costs
// nothing beside the system call it leads to.
#include <sys/types.h>

namespace vga {

struct WriterCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*write)(int fd, const void* bytes, size_t size);
  int (*fchmod)(int fd, mode_t mode);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*linkat)(int from_folder, const char* from, int to_folder, const char* to, int flags);
  int (*link)(const char* from, const char* to);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
};

// The calls the writer makes; the system's own unless a test has replaced them.
WriterCalls& writer_calls();
// The system's own, for a test to put back or to call through.
const WriterCalls& system_writer_calls();

}  // namespace vga
