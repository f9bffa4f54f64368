#include "files/failure.h"

#include "files/printable.h"

namespace vga {

std::string failure_text(const Failure& failure) {
  std::string text;
  const auto then_reason = [&text, &failure] {
    if (failure.reason.empty()) return;
    if (!text.empty()) text += ": ";
    text += failure.reason;
  };
  if (failure.action.empty() || failure.line > 0) {
    text = failure.file;
    if (failure.line > 0) text += ":" + std::to_string(failure.line);
    if (!failure.action.empty()) text += (text.empty() ? "" : ": ") + failure.action;
    then_reason();
  } else {
    text = failure.action;
    if (!failure.file.empty()) text += " '" + failure.file + "'";
    then_reason();
  }
  return printable(text);
}

}  // namespace vga
