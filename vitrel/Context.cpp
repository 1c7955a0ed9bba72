#include "Context.h"

#include "Device.h"
#include "FailureSite.h"
#include "Log.h"
#include "ProcessState.h"

#include <unistd.h>
#include <mutex>

namespace vitrel {
namespace {

constexpr const char* kContextUnit = "Context";

// Taking and letting go of the current context are one step each, also
// when two threads try at once.
std::mutex& CurrentContextLock() {
  static std::mutex lock;
  return lock;
}

// A thread that ends can never let go of its current context itself, and
// no other thread could take it: its end lets go, as eglReleaseThread
// would. Armed by the thread's first eglMakeCurrent.
class ThreadEndRelease {
 public:
  void Arm() {}
  ~ThreadEndRelease() {
    Context* current = CurrentContext();
    if (current != nullptr && current->Owner() == gettid()) {
      current->ReleaseCurrent();
    }
  }
};

}  // namespace

bool Context::BindSurface(Device* surface) {
  if (surface_ != nullptr && surface_ != surface) {
    SetFailureSite(kContextUnit, __LINE__);
    LogGLESError("Could be called only once !");
    return false;
  }
  surface_ = surface;
  if (surface->BoundContext() == nullptr) {
    surface->SetBoundContext(this);
  }
  return true;
}

bool Context::MayBecomeCurrent() const {
  std::lock_guard guard(CurrentContextLock());
  return MayBecomeCurrentOn(gettid());
}

bool Context::MakeCurrent() {
  std::lock_guard guard(CurrentContextLock());
  const pid_t caller = gettid();
  if (!MayBecomeCurrentOn(caller)) {
    return false;
  }
  // The context this thread leaves is free for any thread again.
  Context* previous = CurrentContext();
  if (previous != nullptr && previous != this) {
    previous->owner_ = 0;
  }
  owner_ = caller;
  SetCurrentContext(this);
  static thread_local ThreadEndRelease release;
  release.Arm();
  return true;
}

// One thread draws at a time: neither this context nor the current one
// may belong to another thread.
bool Context::MayBecomeCurrentOn(pid_t caller) const {
  const pid_t owner = owner_;
  const Context* current = CurrentContext();
  const pid_t currentOwner = current != nullptr ? current->owner_.load() : 0;
  if ((owner != 0 && owner != caller) || (currentOwner != 0 && currentOwner != caller)) {
    SetFailureSite(kContextUnit, __LINE__);
    LogGLESError("Device already owned by another thread !");
    return false;
  }
  return true;
}

bool Context::ReleaseCurrent() {
  std::lock_guard guard(CurrentContextLock());
  if (owner_ != gettid()) {
    SetFailureSite(kContextUnit, __LINE__);
    LogGLESError("Device is not owned by this thread !");
    return false;
  }
  owner_ = 0;
  if (CurrentContext() == this) {
    SetCurrentContext(nullptr);
  }
  return true;
}

}  // namespace vitrel
