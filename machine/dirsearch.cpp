// Directory search as DOS offered it: a pattern, ordinary files only, one name per call.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/services.h"

namespace vga {
namespace {

std::vector<std::string> found_names;  // the hits of the last find_first, sorted

bool matches(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*') {
    for (std::size_t skip = 0; skip <= name.size(); ++skip) {
      if (matches(pattern.substr(1), name.substr(skip))) return true;
    }
    return false;
  }
  if (name.empty()) return false;
  const bool same = pattern[0] == '?' || std::tolower(static_cast<unsigned char>(pattern[0])) ==
                                             std::tolower(static_cast<unsigned char>(name[0]));
  return same && matches(pattern.substr(1), name.substr(1));
}

bool name_before(const std::string& a, const std::string& b) {
  const auto lower = [](unsigned char c) { return std::tolower(c); };
  const bool a_first =
      std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
        return lower(static_cast<unsigned char>(x)) < lower(static_cast<unsigned char>(y));
      });
  const bool b_first =
      std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), [&](char x, char y) {
        return lower(static_cast<unsigned char>(x)) < lower(static_cast<unsigned char>(y));
      });
  return a_first || (!b_first && a < b);
}

// The record's reserved bytes carry the position of the next hit, as DOS kept its own state there.
std::uint32_t position(const find_t& record) {
  std::uint32_t next;
  std::memcpy(&next, record.reserved, sizeof next);
  return next;
}

int deliver(find_t* record, std::uint32_t next) {
  if (next >= found_names.size()) return -1;
  const std::string& name = found_names[next];
  std::memset(record, 0, sizeof *record);
  ++next;
  std::memcpy(record->reserved, &next, sizeof next);
  std::memcpy(record->name, name.c_str(), name.size() + 1);
  std::error_code ec;
  const auto size = std::filesystem::file_size(name, ec);
  record->size = ec ? 0 : std::int32_t(std::min<std::uintmax_t>(size, INT32_MAX));
  return 0;
}

}  // namespace

int find_first(const char* pattern, unsigned /*attrib*/, find_t* record) {
  found_names.clear();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(".", ec)) {
    std::error_code type_ec;
    if (!entry.is_regular_file(type_ec)) continue;  // ordinary files only
    std::string name = entry.path().filename().string();
    if (name.starts_with('.')) continue;  // hidden
    // A name the 13-byte record cannot hold could not be typed at a prompt either.
    if (name.size() >= sizeof record->name) continue;
    if (matches(pattern, name)) found_names.push_back(std::move(name));
  }
  std::sort(found_names.begin(), found_names.end(), name_before);
  return deliver(record, 0);
}

int find_next(find_t* record) {
  return deliver(record, position(*record));
}

}  // namespace vga
