#pragma once
// The kinds of host a build links. Each registers itself from its own file, so the entry picks
// among the hosts of the build without naming any of them.
#include <memory>
#include <span>
#include <string>

#include "machine/host.h"

namespace CLI {
class App;
}

namespace vga {

struct Machine;
struct ProgramInfo;

class HostKind {
 public:
  // The kinds are asked in rank order; the first that is wanted drives the program.
  explicit HostKind(int rank);
  virtual ~HostKind() = default;
  HostKind(const HostKind&) = delete;
  HostKind& operator=(const HostKind&) = delete;

  int rank() const { return rank_; }
  // The kind's own host options, each described where it is parsed.
  virtual void add_options(CLI::App& app) = 0;
  // After parsing: whether the options ask for this kind.
  virtual bool wanted() const = 0;
  // What --help says after the options (keys, a script language); may be empty.
  virtual std::string help() const { return {}; }
  // The host of `m`, the program's machine. One that cannot be had ends the run as a failed
  // script command does: the reason told, then end_run with 2 for a script refused, 1 for
  // anything else.
  virtual std::unique_ptr<Host> make(const ProgramInfo& info, Machine& m) = 0;

 private:
  int rank_;
};

// The kinds this build links, in rank order.
std::span<HostKind* const> host_kinds();

}  // namespace vga
