#pragma once

#include "CountedAlloc.h"
#include "EglConfig.h"

#include <atomic>
#include <sys/types.h>

namespace vitrel {

class Device;
class EglDisplay;

// An EGL context: the surface it was bound to for good by its first
// successful eglMakeCurrent, and the thread that owns it while current.
class Context : public CountedObject {
 public:
  Context(const EglConfig& config, EglDisplay* display) : config_(config), display_(display) {}

  Device* Surface() const { return surface_; }
  void ForgetSurface() { surface_ = nullptr; }
  const EglConfig& Config() const { return config_; }
  EglDisplay* Display() const { return display_; }
  pid_t Owner() const { return owner_; }

  // Binds surface unless a different one is bound already.
  bool BindSurface(Device* surface);
  // False (logged) while this context or the current one belongs to
  // another thread: one thread draws at a time.
  bool MayBecomeCurrent() const;
  // Becomes the current context unless MayBecomeCurrent says no. The
  // calling thread lets go of it when it ends.
  bool MakeCurrent();
  // Lets go of the current context when the calling thread owns it.
  bool ReleaseCurrent();

 private:
  bool MayBecomeCurrentOn(pid_t caller) const;

  Device* surface_ = nullptr;
  EglConfig config_;
  EglDisplay* display_;
  std::atomic<pid_t> owner_{0};
};

}  // namespace vitrel
