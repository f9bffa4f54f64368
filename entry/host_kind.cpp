#include "entry/host_kind.h"

#include <algorithm>
#include <vector>

namespace vga {
namespace {

std::vector<HostKind*>& registry() {
  static std::vector<HostKind*> kinds;
  return kinds;
}

}  // namespace

HostKind::HostKind(int rank) : rank_(rank) {
  auto& kinds = registry();
  kinds.insert(
      std::upper_bound(kinds.begin(), kinds.end(), this,
                       [](const HostKind* a, const HostKind* b) { return a->rank_ < b->rank_; }),
      this);
}

std::span<HostKind* const> host_kinds() {
  return registry();
}

}  // namespace vga
