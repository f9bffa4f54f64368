#include "hosts/headless/headless.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "files/counted.h"
#include "files/failure.h"
#include "files/file_writer.h"
#include "files/report.h"
#include "formats/gif_picture.h"
#include "formats/scene.h"
#include "machine/machine.h"
#include "pictures/picture_scene.h"
#include "record/picture_apng.h"
#include "record/picture_gif.h"
#include "record/screenshot.h"

namespace vga {

HeadlessHost::HeadlessHost(Machine& m, Script script, std::string program, std::string script_name,
                           std::shared_ptr<const Picture> picture, PaletteMapping mapping,
                           bool cycle_blend)
    : Host(m),
      script_(std::move(script)),
      program_(std::move(program)),
      script_name_(std::move(script_name)),
      picture_(picture
                   ? std::optional<PicturePane>(std::in_place, std::move(picture), mapping,
                                                cycle_blend, kNoAspect, std::string(), moment(0))
                   : std::nullopt) {}

void HeadlessHost::run_due() {
  while (next_ < script_.commands.size() && script_.commands[next_].due_ns <= machine().time_ns) {
    run(script_.commands[next_++]);
  }
}

void HeadlessHost::delay(std::int64_t duration_ns) {
  Machine& m = machine();
  signals_.look(m);
  const std::int64_t from_ns = m.time_ns;
  const std::int64_t until_ns = later_ns(from_ns, duration_ns);
  // A command due exactly at the end waits for the next service call, at the same moment.
  while (next_ < script_.commands.size() && script_.commands[next_].due_ns < until_ns) {
    m.pass_time_to(std::max(m.time_ns, script_.commands[next_].due_ns));
    run_due();
  }
  m.pass_time_to(until_ns);
  // A delay cut short at the most program time there is: nothing comes after, the script ends.
  if (until_ns - from_ns < duration_ns) run_due();
}

void HeadlessHost::wait_for_key() {
  Machine& m = machine();
  signals_.look(m);
  // Nothing can come but what the script brings: go to its next moment.
  if (next_ < script_.commands.size()) {
    m.pass_time_to(std::max(m.time_ns, script_.commands[next_].due_ns));
  }
  run_due();
}

std::int64_t HeadlessHost::clock_seconds() {
  return kClockStart_s + machine().time_ns / 1'000'000'000;
}

void HeadlessHost::run(const ScriptCommand& cmd) {
  Machine& m = machine();
  Result<void> written;
  switch (cmd.kind) {
    case ScriptCommand::Kind::mouse:
      // The user's first press or key: a picture mapped once keeps the entries of the table as
      // it stands before the program takes the input.
      if (picture_ && cmd.buttons != 0) picture_->keep_entries(m);
      m.mouse.x = std::int16_t(cmd.x);
      m.mouse.y = std::int16_t(cmd.y);
      m.mouse.buttons = std::uint16_t(cmd.buttons);
      return;
    case ScriptCommand::Kind::keys:
      if (picture_) picture_->keep_entries(m);
      for (std::size_t i = 0; i < cmd.bytes.size(); ++i) {
        const auto ascii = std::uint8_t(cmd.bytes[i]);
        // A zero byte and the byte after it are one key without ASCII code.
        const auto scan =
            ascii == 0 && i + 1 < cmd.bytes.size() ? std::uint8_t(cmd.bytes[++i]) : std::uint8_t(0);
        m.keys.push(ascii, scan);
      }
      return;
    case ScriptCommand::Kind::shot:
      written = write_shot(m, cmd.path);
      break;
    case ScriptCommand::Kind::dump:
      written = write_dump(m, cmd.path);
      break;
    case ScriptCommand::Kind::picture:
      written = picture_ ? write_shown_picture(cmd.path)
                         : Failure{.action = "cannot write",
                                   .file = cmd.path,
                                   .reason = "no picture was given (--picture FILE)"};
      break;
    case ScriptCommand::Kind::picture_save:
      written = picture_ ? save_picture(cmd.path)
                         : Failure{.action = "cannot write",
                                   .file = cmd.path,
                                   .reason = "no picture was given (--picture FILE)"};
      break;
    case ScriptCommand::Kind::picture_gif:
      written = picture_ ? write_cycling_gif(cmd.path, cmd.length_ns, cmd.four_by_three)
                         : Failure{.action = "cannot write",
                                   .file = cmd.path,
                                   .reason = "no picture was given (--picture FILE)"};
      break;
    case ScriptCommand::Kind::end:
      end_run(0);
  }
  if (written) return;
  // The script's line at fault, and what it could not do there.
  report(
      program_,
      Failure{.file = script_name_, .line = cmd.line, .reason = failure_text(written.failure())});
  end_run(1);
}

// The picture as it stands at the command's moment of program time.
Result<void> HeadlessHost::write_shown_picture(const std::string& path) {
  const Machine& m = machine();
  const PictureShow& show = picture_->at(m, moment(m.time_ns));
  return write_picture(show.shown(), show.colours(), path);
}

// The picture saved whole as it stands: its indexes, the live table and its ranges, in the
// format the name asks for; what the format cannot keep is told.
Result<void> HeadlessHost::save_picture(const std::string& path) {
  const Machine& m = machine();
  const PictureShow& show = picture_->at(m, moment(m.time_ns));
  const Result<std::vector<std::string>> saved = save_scene(scene_of(show, m.dac), path);
  if (!saved) return saved.failure();
  for (const std::string& warning : *saved) {
    report(program_, Failure{.file = path, .reason = "warning: " + warning});
  }
  return {};
}

// The picture as it is shown from the command's moment for `length_ns` of program time, in the
// colour table of that moment (the program does not run meanwhile: only the cycling moves). A
// GIF counts in centiseconds: the frame at centisecond c shows the colours of c * 10 ms on, so
// that the frames' lengths add up to the length asked for exactly.
Result<void> HeadlessHost::write_cycling_gif(const std::string& path, std::int64_t length_ns,
                                             bool four_by_three) {
  const Machine& m = machine();
  constexpr std::int64_t kCentisecond_ns = 10'000'000;
  const std::int64_t length_cs = length_ns / kCentisecond_ns;
  std::vector<PictureGifFrame> frames;
  for (std::int64_t cs = 0; cs < length_cs;) {
    const std::int64_t at_ns = later_ns(m.time_ns, cs * kCentisecond_ns);
    const PictureShow& show = picture_->at(m, moment(at_ns));
    const std::int64_t change_ns = show.next_change_ns(at_ns);
    std::int64_t next_cs = length_cs;
    if (change_ns != std::numeric_limits<std::int64_t>::max()) {
      const std::int64_t after_ns = change_ns - m.time_ns;
      next_cs = std::clamp((after_ns + kCentisecond_ns - 1) / kCentisecond_ns, cs + 1, length_cs);
    }
    if (!frames.empty() && frames.back().colours == show.colours()) {
      frames.back().duration_cs += next_cs - cs;
    } else {
      frames.push_back({show.colours(), next_cs - cs});
    }
    cs = next_cs;
  }
  const PictureShow& show = picture_->at(m, moment(m.time_ns));  // as it stands now again
  const Picture shape = four_by_three ? in_window_shape(show.shown()) : Picture(show.shown());
  const bool apng = scene_format_of(path) == SceneFormat::png;
  const Result<void> written =
      apng ? write_picture_apng(shape, frames, path) : write_picture_gif(shape, frames, path);
  const int merged = cycle_frames(shape, frames).merged_steps;
  if (written && merged > 0) {
    report(program_, Failure{.file = path,
                             .reason = "note: " + counted(std::size_t(merged), "step") +
                                       " shorter than 2 cs shown with the next, as browsers "
                                       "would not show them"});
  }
  if (written && !apng && !gif_ranges_told_) {
    gif_ranges_told_ = true;
    for (const std::string& change : gif_range_changes(show.shown().ranges)) {
      report(program_, Failure{.file = path, .reason = "warning: " + change});
    }
  }
  return written;
}

Result<void> write_dump(const Machine& m, const std::string& path) {
  std::array<std::uint8_t, kScreenBytes + 768 + 1> bytes{};
  std::memcpy(bytes.data(), m.vram.data(), kScreenBytes);
  for (int i = 0; i < 256; ++i) {
    bytes[kScreenBytes + 3 * i] = m.dac[i].red;
    bytes[kScreenBytes + 3 * i + 1] = m.dac[i].green;
    bytes[kScreenBytes + 3 * i + 2] = m.dac[i].blue;
  }
  bytes.back() = std::uint8_t(m.mode);
  return write_file(path, bytes);
}

}  // namespace vga
