/*
 * Opens one SDL window and derives from it the handle and display that EGL takes. The constructor
 * starts video, creates the window, reads its native values and registers non-X11 windows with
 * their size. Each stage leaves a member behind that the destructor tests, so a constructor that
 * returned early is undone just as far as it got.
 */
#include "ExampleWindow.h"

#include "platform/NativeWindowRegistry.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <initializer_list>

namespace {

// The configured driver first; a machine without a display still gets a
// window from the drivers that need none.
bool StartVideo() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    return true;
  }
  for (const char* driver : {"offscreen", "dummy"}) {
    // Override priority lets the hint win over an SDL_VIDEODRIVER set in the environment, which
    // would otherwise select the failed driver again.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      return true;
    }
  }
  return false;
}

struct NativeWindow {
  uintptr_t handle;
  void* display;
  bool x11;
};

NativeWindow NativeWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads the version to learn which layout of info the caller uses, so it must be set before
  // the query.
  SDL_VERSION(&info.version);
#if defined(SDL_VIDEO_DRIVER_X11)
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    return {uintptr_t(info.info.x11.window), info.info.x11.display, true};
  }
#endif
  // The id serves as both handle and display, which gives a non-null display without a window
  // system.
  const auto id = uintptr_t(SDL_GetWindowID(window));
  return {id, reinterpret_cast<void*>(id), false};
}

}  // namespace

ExampleWindow::ExampleWindow(const char* title, int width, int height) {
  videoStarted_ = StartVideo();
  if (!videoStarted_) {
    return;
  }
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                             height, 0);
  if (window_ == nullptr) {
    return;
  }
  const NativeWindow native = NativeWindowOf(window_);
  handle_ = native.handle;
  display_ = native.display;
  // The library measures X11 windows itself; other windows it learns of
  // from the registry.
  registered_ = !native.x11;
  if (registered_) {
    int clientWidth = 0;
    int clientHeight = 0;
    SDL_GetWindowSize(window_, &clientWidth, &clientHeight);
    d3d9::NativeWindowRegistry::Register(handle_, uint32_t(clientWidth), uint32_t(clientHeight));
  }
}

ExampleWindow::~ExampleWindow() {
  if (registered_) {
    d3d9::NativeWindowRegistry::Unregister(handle_);
  }
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
  }
  if (videoStarted_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // This shuts down SDL as a whole, so no other SDL use may still be under way when the window
  // object goes.
  SDL_Quit();
}

const char* ExampleWindow::VideoDriver() const {
  const char* driver = videoStarted_ ? SDL_GetCurrentVideoDriver() : nullptr;
  return driver != nullptr ? driver : "none";
}

const char* ExampleWindow::LastError() { return SDL_GetError(); }
