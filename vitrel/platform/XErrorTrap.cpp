#include "platform/XErrorTrap.h"

#include <X11/Xlib.h>

namespace d3d9 {
namespace {

// One trap at a time: Xlib keeps a single error handler for the process.
std::mutex& TrapLock() {
  static std::mutex lock;
  return lock;
}

Display* trappedDisplay = nullptr;
bool trappedFailure = false;
XErrorHandler clientHandler = nullptr;

int CatchError(Display* display, XErrorEvent* error) {
  if (display == trappedDisplay) {
    trappedFailure = true;
    return 0;
  }
  return clientHandler != nullptr ? clientHandler(display, error) : 0;
}

}  // namespace

XErrorTrap::XErrorTrap(_XDisplay* display) : hold_(TrapLock()), display_(display) {
  trappedDisplay = display_;
  trappedFailure = false;
  clientHandler = XSetErrorHandler(&CatchError);
}

XErrorTrap::~XErrorTrap() {
  XSync(display_, False);
  XSetErrorHandler(clientHandler);
  clientHandler = nullptr;
  trappedDisplay = nullptr;
}

bool XErrorTrap::Failed() {
  XSync(display_, False);
  return trappedFailure;
}

}  // namespace d3d9
