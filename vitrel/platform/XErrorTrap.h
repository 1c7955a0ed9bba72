#pragma once

#include <mutex>

struct _XDisplay;

namespace d3d9 {

// Catches the X errors of one connection while it lives, so that a request
// about a window that is not one (or no longer is) fails on its own instead
// of ending the client through Xlib's default handler. The handler is
// process-wide: errors of every other connection go on to the handler the
// client had set.
class XErrorTrap {
 public:
  explicit XErrorTrap(_XDisplay* display);
  ~XErrorTrap();
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Waits for the answers to the requests sent so far; true when any of
  // them failed.
  bool Failed();

 private:
  std::unique_lock<std::mutex> hold_;
  _XDisplay* display_;
};

}  // namespace d3d9
