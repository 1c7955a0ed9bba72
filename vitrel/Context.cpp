#include "Context.h"

#include "Device.h"
#include "FailureSite.h"
#include "Log.h"
#include "ProcessState.h"

#include <unistd.h>

namespace vitrel {
namespace {

constexpr const char* kContextUnit = "Context";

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

bool Context::MakeCurrent() {
  const pid_t caller = gettid();
  const pid_t owner = owner_;
  if (owner != 0 && owner != caller) {
    SetFailureSite(kContextUnit, __LINE__);
    LogGLESError("Device already owned by another thread !");
    return false;
  }
  owner_ = caller;
  SetCurrentContext(this);
  return true;
}

bool Context::ReleaseCurrent() {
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
