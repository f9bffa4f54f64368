// Any bytes as a headless script: parsed or refused with a line number, never more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hosts/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto script =
      vga::parse_script(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!script) {
    if (script.failure().line < 1 || script.failure().reason.empty()) std::abort();
    return 0;
  }
  if (script->commands.empty()) std::abort();
  if (script->commands.back().kind != vga::ScriptCommand::Kind::end) std::abort();
  std::int64_t last_ns = 0;
  for (const auto& c : script->commands) {
    if (c.due_ns < last_ns) std::abort();  // waits only move forward
    last_ns = c.due_ns;
    if (c.kind == vga::ScriptCommand::Kind::mouse &&
        (c.x < 0 || c.x > 639 || c.y < 0 || c.y > 199 || c.buttons < 0 || c.buttons > 7)) {
      std::abort();
    }
  }
  return 0;
}
