#include "record/recorder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "files/file_writer.h"
#include "formats/gif_writer.h"
#include "formats/png_out.h"

namespace vga {

struct Recorder::Gif {
  std::optional<FileWriter> out;  // the GIF takes the file's place only when it is closed
  GifFileType* file = nullptr;
  int error = 0;
  bool failed = false;
  std::string path;    // as the user named it, for the failures
  std::string reason;  // why it failed, once it has
};

namespace {

bool same_frame(const std::array<std::uint8_t, kScreenBytes>& pixels,
                const std::array<RGB_color, 256>& colours, const Machine& m) {
  return std::memcmp(pixels.data(), m.vram.data(), kScreenBytes) == 0 &&
         std::memcmp(colours.data(), m.dac.data(), sizeof colours) == 0;
}

// The rows and columns where two frames differ; empty when they are alike.
struct Box {
  int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
  bool empty() const { return right < left; }
};

Box changed(const std::uint8_t* a, const std::uint8_t* b) {
  Box box;
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::uint8_t* ra = a + y * kScreenWidth;
    const std::uint8_t* rb = b + y * kScreenWidth;
    if (std::memcmp(ra, rb, kScreenWidth) == 0) continue;
    int l = 0, r = kScreenWidth - 1;
    while (ra[l] == rb[l]) ++l;
    while (ra[r] == rb[r]) --r;
    box.left = std::min(box.left, l);
    box.right = std::max(box.right, r);
    box.top = std::min(box.top, y);
    box.bottom = y;
  }
  return box;
}

}  // namespace

Recorder::Recorder(std::unique_ptr<Gif> gif)
    : gif_(std::move(gif)),
      pending_(std::make_unique<Frame>()),
      written_(std::make_unique<Frame>()) {}

Result<std::unique_ptr<Recorder>> Recorder::open(const std::string& path) {
  const auto refused = [&path](std::string reason) {
    return Failure{.action = "cannot record to", .file = path, .reason = std::move(reason)};
  };
  auto gif = std::make_unique<Gif>();
  gif->path = path;
  Result<FileWriter> out = FileWriter::open(path);
  if (!out) return refused(out.failure().reason);
  gif->out = std::move(*out);
  gif->file = EGifOpen(&*gif->out, write_gif_bytes, &gif->error);
  if (!gif->file) return refused(gif_error(gif->error));
  EGifSetGifVersion(gif->file, true);
  if (EGifPutScreenDesc(gif->file, kScreenWidth, kScreenHeight, 8, 0, nullptr) == GIF_ERROR) {
    std::string reason = gif_error(gif->file->Error);
    EGifCloseFile(gif->file, &gif->error);
    gif->file = nullptr;
    return refused(std::move(reason));
  }
  // A write that fails here fails the first frame's too, and the close tells it.
  put_gif_loop(gif->file);
  return std::unique_ptr<Recorder>(new Recorder(std::move(gif)));
}

Recorder::~Recorder() {
  // Never closed: giflib lets go of the file, and the writer removes the unfinished GIF.
  if (gif_->file) EGifCloseFile(gif_->file, &gif_->error);
}

void Recorder::shown_until(const Machine& m, std::int64_t time_ns) {
  if (!gif_->file) return;
  const std::int64_t due = time_ns / kFrame_ns + 1;  // frame moments 0 .. time_ns
  if (due <= next_frame_) return;
  const std::int64_t count = due - next_frame_;
  next_frame_ = due;
  if (m.mode != kModeGraphics) return;  // text mode shows none of the frame buffer
  if (have_pending_ && same_frame(pending_->pixels, pending_->colours, m)) {
    pending_frames_ += count;
    return;
  }
  write_pending();
  std::memcpy(pending_->pixels.data(), m.vram.data(), kScreenBytes);
  pending_->colours = m.dac;
  pending_frames_ = count;
  have_pending_ = true;
}

void Recorder::write_pending() {
  if (!have_pending_ || gif_->failed) return;
  GifFileType* file = gif_->file;
  const Frame& f = *pending_;
  // Only the changed box when the colours stay; the whole screen when they moved.
  Box box{0, 0, kScreenWidth - 1, kScreenHeight - 1};
  if (have_written_ && f.colours == written_->colours) {
    box = changed(written_->pixels.data(), f.pixels.data());
    if (box.empty()) box = {0, 0, 0, 0};
  }
  const GifColourMap map(shown_palette(f.colours));
  // A longer wait than one frame can say is one more pixel, unchanged.
  const bool ok = map.get() != nullptr &&
                  put_gif_frame(file, map.get(), {box.left, box.top, box.right, box.bottom},
                                pending_frames_ * 2, f.pixels.data(), kScreenWidth, {0, 0, 0, 0});
  gif_->failed = !ok;
  std::swap(pending_, written_);
  have_written_ = true;
  have_pending_ = false;
}

Result<void> Recorder::close() {
  const auto failure = [this] {
    return Failure{
        .action = "cannot finish the recording", .file = gif_->path, .reason = gif_->reason};
  };
  if (!gif_->file) {
    if (!gif_->failed) return {};
    return failure();
  }
  write_pending();
  // A run that never showed a frame (it ended before its graphics mode, on a missing file)
  // recorded nothing: the file the name had stays as it was.
  const bool shown = have_written_;
  bool ok = EGifCloseFile(gif_->file, &gif_->error) != GIF_ERROR && !gif_->failed;
  gif_->file = nullptr;
  if (ok && !shown) {
    gif_->out.reset();
    return {};
  }
  // A write that failed is told by the commit in the system's words; giflib only knows that
  // it failed.
  std::string reason;
  if (ok || gif_->out->failed()) {
    const Result<void> committed = gif_->out->commit();
    if (!committed) reason = committed.failure().reason;
    ok = committed.ok() && ok;
  } else {
    reason = gif_error(gif_->error);
  }
  gif_->out.reset();  // an uncommitted GIF is removed
  gif_->failed = !ok;
  if (ok) return {};
  gif_->reason = reason;
  return failure();
}

}  // namespace vga
