#pragma once

#include <cstdint>

struct SDL_Window;

// An SDL window whose handle stands for the native window EGL draws into.
// Without a reachable display SDL runs on its offscreen driver, or else
// its dummy one: that is how the example runs headless. Such a window's
// handle is registered with the Direct3D 9 stand-in, which has no window
// system to ask for the client size.
class ExampleWindow {
 public:
  ExampleWindow(const char* title, int width, int height);
  ~ExampleWindow();
  ExampleWindow(const ExampleWindow&) = delete;
  ExampleWindow& operator=(const ExampleWindow&) = delete;

  bool IsOpen() const { return window_ != nullptr; }
  // The X11 window where SDL has one, else SDL's window id.
  uintptr_t NativeHandle() const { return handle_; }
  // What EGL takes for the native display, which must not be 0: the X11
  // display where SDL has one, else the window's own handle (as a window's
  // device context would be on Windows).
  void* NativeDisplay() const { return display_; }
  // The SDL video driver in use, or "none".
  const char* VideoDriver() const;
  // Why the window is not open.
  static const char* LastError();

 private:
  bool videoStarted_ = false;
  SDL_Window* window_ = nullptr;
  uintptr_t handle_ = 0;
  void* display_ = nullptr;
  bool registered_ = false;
};
