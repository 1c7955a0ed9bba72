#include "platform/XErrorTrap.h"

#include <X11/Xlib.h>

#include <atomic>

namespace d3d9 {
namespace {

// One trap at a time: Xlib keeps a single error handler for the process.
std::mutex& TrapLock() {
  static std::mutex lock;
  return lock;
}

// Read by the handler, which any thread handling X errors may run.
std::atomic<Display*> trappedDisplay{nullptr};
std::atomic<bool> trappedFailure{false};
std::atomic<XErrorHandler> clientHandler{nullptr};

int CatchError(Display* display, XErrorEvent* error) {
  if (display == trappedDisplay) {
    trappedFailure = true;
    return 0;
  }
  const XErrorHandler client = clientHandler;
  return client != nullptr ? client(display, error) : 0;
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
