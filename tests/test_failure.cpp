// What failed, told in the kit's one form: the action, the file and the reason each where the
// form puts them, the place first when a reader refuses what it reads, and what came from
// outside made safe to show.
#include <gtest/gtest.h>

#include <string>

#include "files/report.h"
#include "files/failure.h"

namespace {

using vga::Failure;

TEST(Failure, IsToldInTheOneForm) {
  struct Case {
    Failure failure;
    std::string told;
  };
  const Case cases[] = {
      // A program that could not do something: the action, the file quoted, the reason.
      {{.action = "cannot show", .file = "pic.png", .reason = "No such file or directory"},
       "cannot show 'pic.png': No such file or directory"},
      {{.action = "cannot read", .reason = "larger than 1 MiB"}, "cannot read: larger than 1 MiB"},
      {{.action = "cannot write", .file = "standard output"}, "cannot write 'standard output'"},
      {{.action = "this build has no host for these options"},
       "this build has no host for these options"},
      // A reader that refuses what it reads speaks from the place.
      {{.file = "in.pal", .line = 4, .reason = "expected \"r g b\""},
       "in.pal:4: expected \"r g b\""},
      {{.file = "in.gpl", .reason = "no colours"}, "in.gpl: no colours"},
      // An action at a line is told from the place too.
      {{.action = "cannot write", .file = "run.script", .line = 2, .reason = "Is a directory"},
       "run.script:2: cannot write: Is a directory"},
      // A name or a reason from outside shows no control character raw.
      {{.action = "cannot record to", .file = "a\x1b[2Jb.gif", .reason = "Is a directory"},
       "cannot record to 'a\\x1b[2Jb.gif': Is a directory"},
      {{.file = "in.hex", .line = 2, .reason = "\"\a\" is not a colour"},
       "in.hex:2: \"\\x07\" is not a colour"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vga::failure_text(c.failure), c.told);
    // Every program says it the same way: its name, the failure, the end of the line.
    EXPECT_EQ(vga::report_text("wavedrop", c.failure), "wavedrop: " + c.told + "\n");
  }
}

TEST(Failure, AResultHoldsTheValueOrTheFailure) {
  const vga::Result<int> value = 7;
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, 7);

  const Failure missing{.action = "cannot read", .file = "gone", .reason = "No such file"};
  const vga::Result<int> failed = missing;
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.failure(), missing);

  const vga::Result<void> done;
  EXPECT_TRUE(done);
  const vga::Result<void> refused = missing;
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.failure().file, "gone");
}

}  // namespace
