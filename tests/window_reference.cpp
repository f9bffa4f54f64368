// The least a program does to show a frame in a window: SDL's window surface, filled once and
// shown, in a window of W x H (1280 x 960 unless told). The budget test times the start of a
// program of the kit against it. As the window host does, it appends a line to the file that
// TINTBENCH_FRAME_LOG names once the frame is shown; then it waits to be killed.
//
//   window_reference [W H]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 1280;
  const int height = argc > 2 ? std::atoi(argv[2]) : 960;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // a surface in memory, as the host's
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");        // a kill ends it, whenever it comes
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "window_reference: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("window_reference", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height, 0);
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr) {
    std::fprintf(stderr, "window_reference: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window);
  if (const char* log = std::getenv("TINTBENCH_FRAME_LOG")) {
    if (std::FILE* file = std::fopen(log, "a")) {
      std::fputs("1 0 0 0\n", file);
      std::fclose(file);
    }
  }
  SDL_Event event;
  while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT) {
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
