/*
 * Asks the X server about client windows over a connection of its own. Each public call after Open
 * holds lock_, while SyncClient and TakeEvents take no lock and rely on their caller for it.
 * Follow selects structure events, TakeEvents drains them into newSizes_, and NewSize hands an
 * entry out and erases it.
 */
#include "platform/XDisplayConnection.h"

#include "platform/XErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>

namespace d3d9 {
namespace {

// Counts the bits set wherever they lie: 0xFF0000 passes, a ten-bit channel such as 0x3FF00000
// does not.
bool EightBits(unsigned long mask) { return std::popcount(mask) == 8; }

}  // namespace

std::shared_ptr<XDisplayConnection> XDisplayConnection::Open(const std::string& name,
                                                             _XDisplay* client) {
  Display* display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
  if (display == nullptr) {
    return nullptr;
  }
  return std::shared_ptr<XDisplayConnection>(new XDisplayConnection(display, client));
}

void XDisplayConnection::SyncClient() {
  // Errors of the client's own requests still go to its handler: no trap
  // is set yet.
  if (client_ != nullptr) {
    // False keeps the events already in the client's queue.
    XSync(client_, False);
  }
}

XDisplayConnection::~XDisplayConnection() { XCloseDisplay(display_); }

bool XDisplayConnection::ClientSize(NativeWindow window, uint32_t* width, uint32_t* height) {
  std::lock_guard guard(lock_);
  SyncClient();
  XWindowAttributes attributes;
  XErrorTrap trap(display_);
  const Status answered = XGetWindowAttributes(display_, Window(window), &attributes);
  // On failure the outputs are left unwritten.
  if (answered == 0 || trap.Failed()) {
    return false;
  }
  *width = uint32_t(attributes.width);
  *height = uint32_t(attributes.height);
  return true;
}

void XDisplayConnection::Follow(NativeWindow window) {
  std::lock_guard guard(lock_);
  SyncClient();
  XErrorTrap trap(display_);
  // This request has no reply; the trap's destructor synchronises, so an error arrives while the
  // trap is still set. Event masks are kept per connection, so the client's own selection stays as
  // it was.
  XSelectInput(display_, Window(window), StructureNotifyMask);
}

void XDisplayConnection::Unfollow(NativeWindow window) {
  std::lock_guard guard(lock_);
  {
    // The window may be gone already.
    XErrorTrap trap(display_);
    XSelectInput(display_, Window(window), NoEventMask);
  }
  // The trap's closing sync has brought in the last reports for this window. They are drained
  // before the erase, since one read later would put the entry back. Reports of other windows stay
  // in newSizes_.
  TakeEvents();
  newSizes_.erase(window);
}

bool XDisplayConnection::NewSize(NativeWindow window, uint32_t* width, uint32_t* height) {
  std::lock_guard guard(lock_);
  TakeEvents();
  const auto found = newSizes_.find(window);
  if (found == newSizes_.end()) {
    return false;
  }
  *width = found->second.first;
  *height = found->second.second;
  newSizes_.erase(found);
  return true;
}

void XDisplayConnection::TakeEvents() {
  // Only structure events of followed windows come to this connection.
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == ConfigureNotify) {
      newSizes_[NativeWindow(event.xconfigure.window)] = {uint32_t(event.xconfigure.width),
                                                          uint32_t(event.xconfigure.height)};
    }
  }
}

XDisplayConnection::Visual XDisplayConnection::RgbVisual(bool alpha) {
  std::lock_guard guard(lock_);
  XVisualInfo wanted;
  wanted.screen = DefaultScreen(display_);
  wanted.c_class = TrueColor;
  int count = 0;
  XVisualInfo* visuals =
      XGetVisualInfo(display_, VisualScreenMask | VisualClassMask, &wanted, &count);
  const VisualID defaultVisual = XVisualIDFromVisual(DefaultVisual(display_, wanted.screen));
  const XVisualInfo* best = nullptr;
  // Depth outweighs being the default visual. With alpha, a 32-bit visual scores 4 and a default
  // 24-bit one 2 + 1 = 3, so the 32-bit one wins; without alpha, 24 bits score at least 4 and 32
  // bits at most 1.
  auto rank = [&](const XVisualInfo& visual) {
    const int depthRank = visual.depth == (alpha ? 32 : 24) ? 2 : visual.depth == 24 ? 1 : 0;
    return depthRank * 2 + (visual.visualid == defaultVisual ? 1 : 0);
  };
  for (int i = 0; i < count; ++i) {
    const XVisualInfo& visual = visuals[i];
    const bool rgb8 =
        EightBits(visual.red_mask) && EightBits(visual.green_mask) && EightBits(visual.blue_mask);
    if (rgb8 && (visual.depth == 24 || visual.depth == 32) &&
        (best == nullptr || rank(visual) > rank(*best))) {
      best = &visual;
    }
  }
  Visual chosen;
  if (best != nullptr) {
    // best points into the visuals array, so its values are copied before XFree.
    chosen.id = uint32_t(best->visualid);
    chosen.visualClass = best->c_class;
  }
  if (visuals != nullptr) {
    XFree(visuals);
  }
  return chosen;
}

}  // namespace d3d9
