// Where the shell tests click a panel button: `panel_point CODE` prints the middle pixel of
// button CODE (1..30) as "X Y", in screen pixels, from the editor's table of buttons.
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "editor/panel.h"

int main(int argc, char** argv) {
  const long count = long(std::size(tintbench::kPanelButtons));
  char* end = nullptr;
  const long code = argc == 2 ? std::strtol(argv[1], &end, 10) : 0;
  if (argc != 2 || *end != '\0' || code < 1 || code > count) {
    std::fprintf(stderr, "usage: panel_point CODE (1..%ld)\n", count);
    return 2;
  }
  const tintbench::PanelPoint p = tintbench::button_middle(int(code));
  std::printf("%d %d\n", p.x, p.y);
  return 0;
}
