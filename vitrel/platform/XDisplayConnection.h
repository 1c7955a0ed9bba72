#pragma once

#include "platform/D3D9Types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

struct _XDisplay;

namespace d3d9 {

// The library's own connection to the X server a client draws on: it
// measures the client's windows and follows their size without reading
// the client's connection, its event queue or the events it selected.
// Every request about a client's window runs under an XErrorTrap, so a
// window id that is not a window only fails the request.
class XDisplayConnection {
 public:
  // Null when the display cannot be reached; an empty name is the default
  // display (the DISPLAY variable). client is the client's own connection
  // to it where known: it is only ever synchronised, so that a window the
  // client has just made exists on the server before this connection asks
  // (the server keeps no order between two connections).
  static std::shared_ptr<XDisplayConnection> Open(const std::string& name,
                                                  _XDisplay* client = nullptr);
  ~XDisplayConnection();
  XDisplayConnection(const XDisplayConnection&) = delete;
  XDisplayConnection& operator=(const XDisplayConnection&) = delete;

  // The size of the window's inside; false when window is not a window of
  // this display.
  bool ClientSize(NativeWindow window, uint32_t* width, uint32_t* height);
  // From now on the server tells this connection when the window changes
  // size; NewSize answers the last size it told.
  void Follow(NativeWindow window);
  void Unfollow(NativeWindow window);
  // The window's size as the server last reported it, once per report;
  // false when no report came since the last call.
  bool NewSize(NativeWindow window, uint32_t* width, uint32_t* height);

  struct Visual {
    uint32_t id = 0;
    int32_t visualClass = 0;
  };
  // A true-colour visual of the default screen with 8 bits of red, green
  // and blue: 32 bits deep when alpha is wanted and there is one, else 24
  // bits deep, the default visual first. Id 0 when there is none.
  Visual RgbVisual(bool alpha);

 private:
  XDisplayConnection(_XDisplay* display, _XDisplay* client) : display_(display), client_(client) {}
  void SyncClient();
  // Moves the size reports the server sent into newSizes_.
  void TakeEvents();

  std::mutex lock_;
  _XDisplay* display_;
  _XDisplay* client_;
  std::map<NativeWindow, std::pair<uint32_t, uint32_t>> newSizes_;
};

}  // namespace d3d9
