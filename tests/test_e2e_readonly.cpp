// The editor started in a folder it may not write to: a save fails in words, nothing else
// changes. As root, the run drops to nobody so that the folder's permissions hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/panel.h"
#include "tests/kit_test.h"
#include "tests/test_editor_util.h"

namespace {

namespace fs = std::filesystem;

TEST(EndToEnd, ReadOnlyFolderSaveFailsInWordsAndLoadStillWorks) {
  kit_test::ScratchDir dir;
  const fs::path locked = dir.path() / "locked";
  const fs::path out = dir.path() / "out";
  fs::create_directories(locked);
  fs::create_directories(out);
  dir.write("locked/pal.tbp", kit_test::planar_palette([](int i) {
              return RGB_color{std::uint8_t(i % 64), 5, std::uint8_t(63 - i % 64)};
            }));
  // Click LOAD, load pal, click SAVE, try to save as mine; dump the message and the panel.
  const std::string o = out.string();
  kit_test::ScriptBuilder script = editor_test::editor_script();
  const auto hold = [&script](int code) -> kit_test::ScriptBuilder& {
    const tintbench::PanelPoint p = tintbench::button_middle(code);
    return editor_test::hold(script, p.x, p.y);
  };
  hold(26).keys("pal\n").wait(50);                         // LOAD
  hold(27).keys("mine\n").wait(50).dump(o + "/told.bin");  // SAVE
  script.click(25, 20, 1, 20).wait(50).dump(o + "/after.bin");
  dir.write("out/s.txt", script.text());
  fs::permissions(locked, fs::perms(0555));
  fs::permissions(out, fs::perms(0777));
  const std::string as_user =
      geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const std::string command = "cd " + locked.string() + " && " + as_user + KIT_BINARY_DIR +
                              "/bin/tintbench --headless " + o + "/s.txt";
  const int raw = std::system(command.c_str());
  fs::permissions(locked, fs::perms(0755));
  ASSERT_EQ(WEXITSTATUS(raw), 0);
  const std::string told = kit_test::ScratchDir::read_file(out / "told.bin");
  ASSERT_EQ(told.size(), 64769u);
  EXPECT_EQ(kit_test::console_row(told, 1), " Could not save mine.tbp:");
  EXPECT_EQ(kit_test::console_row(told, 2), " Permission denied");
  const std::string after = kit_test::ScratchDir::read_file(out / "after.bin");
  ASSERT_EQ(after.size(), 64769u);
  EXPECT_EQ(std::uint8_t(after[64000 + 3 * 10]), 10);  // the loaded palette is still there
  EXPECT_EQ(std::uint8_t(after[64000 + 3 * 10 + 2]), 53);
  std::size_t entries = 0;
  for (const auto& e : fs::directory_iterator(locked)) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1u);  // no stray file beside pal.tbp
}

}  // namespace
