#include "tests/kit_test.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "font/font8x8.h"
#include "machine/services.h"

namespace kit_test {

Headless::Headless(std::string_view script_text, std::shared_ptr<const vga::Picture> picture,
                   vga::PaletteMapping mapping)
    : m(vga::machine()) {
  auto script = vga::parse_script(script_text);
  if (!script) {
    ADD_FAILURE() << "bad test script: " << script.failure().line << ": "
                  << script.failure().reason;
    script = vga::parse_script("");
  }
  host_ = std::make_unique<vga::HeadlessHost>(m, std::move(*script), "test", "script",
                                              std::move(picture), mapping);
  m.reset();
  m.host = host_.get();
}

Headless::~Headless() {
  m.host = &m.bare_host;
}

int Headless::run(int (*program_main)(int, char**), std::vector<std::string> args) {
  args.insert(args.begin(), "program");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  try {
    return program_main(int(args.size()), argv.data());
  } catch (const vga::ProgramExit& exit) {
    return exit.status;
  }
}

ScratchDir::ScratchDir() : previous_(std::filesystem::current_path()) {
  std::random_device seed;
  path_ = std::filesystem::temp_directory_path() /
          ("kit-test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
  std::filesystem::create_directories(path_);
  std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
  std::filesystem::current_path(previous_);
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void ScratchDir::write(const std::string& name, std::string_view bytes) const {
  std::ofstream out(path_ / name, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ScratchDir::read(const std::string& name) const {
  return read_file(path_ / name);
}

std::string ScratchDir::read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string console_row(std::string_view frame, int row) {
  std::string text;
  for (int col = 0; col < vga::kConsoleColumns; ++col) {
    std::array<std::uint8_t, 8> bits{};
    for (int gy = 0; gy < 8; ++gy) {
      for (int gx = 0; gx < 8; ++gx) {
        const auto p = std::uint8_t(frame[std::size_t((row * 8 + gy) * 320 + col * 8 + gx)]);
        EXPECT_TRUE(p == 0 || p == 7) << int(p);
        if (p == 7) bits[gy] = std::uint8_t(bits[gy] | 0x80 >> gx);
      }
    }
    char found = '?';
    for (int c = vga::kFontFirst; c <= vga::kFontLast; ++c) {
      if (vga::kFont8x8[c - vga::kFontFirst] == bits) {
        found = char(c);
        break;
      }
    }
    text += found;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string console_row(const vga::Machine& m, int row) {
  return console_row(std::string_view(reinterpret_cast<const char*>(m.vram.data()), 64000), row);
}

std::string in_child(const std::function<std::string()>& body) {
  int channel[2];
  if (::pipe(channel) != 0) return "no pipe";
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    ::alarm(10);  // a body that hangs ends, and says so, instead of stopping the tests
    const std::string said = body();
    [[maybe_unused]] const ssize_t sent = ::write(channel[1], said.data(), said.size());
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string said;
  char buffer[256];
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
    said.append(buffer, std::size_t(got));
  }
  ::close(channel[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return "no child";
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return said;
}

namespace {

// The file's own form, colour table and indexes, through libpng's row reader.
bool read_indexed(const std::string& path, Png& result) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  result.width = png_get_image_width(png, info);
  result.height = png_get_image_height(png, info);
  result.colour_type = png_get_color_type(png, info);
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count)) {
    for (int i = 0; i < count; ++i) {
      result.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
    }
  }
  if (result.colour_type == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8) {
    result.indexes.resize(std::size_t(result.width) * result.height);
    for (png_uint_32 y = 0; y < result.height; ++y) {
      png_read_row(png, result.indexes.data() + y * result.width, nullptr);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return true;
}

}  // namespace

Png read_png(const std::string& path) {
  Png result;
  if (!read_indexed(path, result)) return Png{};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return Png{};
  image.format = PNG_FORMAT_RGB;
  result.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return Png{};
  }
  return result;
}

std::vector<std::uint8_t> shown_rgb(std::string_view dump) {
  if (dump.size() != 64769) {
    ADD_FAILURE() << "a dump of " << dump.size() << " bytes";
    return {};
  }
  std::vector<std::uint8_t> rgb(64000 * 3);
  if (std::uint8_t(dump[64768]) != 0x13) return rgb;
  for (std::size_t i = 0; i < 64000; ++i) {
    const auto entry = std::size_t(std::uint8_t(dump[i]));
    for (std::size_t c = 0; c < 3; ++c) {
      const int v = std::uint8_t(dump[64000 + 3 * entry + c]);
      rgb[3 * i + c] = std::uint8_t((v * 255 + 31) / 63);
    }
  }
  return rgb;
}

}  // namespace kit_test
