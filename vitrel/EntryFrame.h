#pragma once

#include "Device.h"
#include "FailureSite.h"
#include "Log.h"
#include "ProcessState.h"

namespace vitrel {

// The common path of a gl entry point: without a current context nothing
// happens and the missing-context value comes back.
template <class Result, class Operation>
Result OnCurrentDevice(Result missing, Operation operation) {
  Device* device = CurrentDevice();
  return device != nullptr ? operation(*device) : missing;
}

template <class Operation>
void OnCurrentDevice(Operation operation) {
  if (Device* device = CurrentDevice()) {
    operation(*device);
  }
}

// An entry point whose operation this build does not carry out: with a
// context it logs "TODO !" and records GL_INVALID_OPERATION, so that a
// caller never mistakes it for success.
inline void NotAvailable(int line) {
  OnCurrentDevice([line](Device& device) {
    SetFailureSite("Misc", line);
    LogGLESError("TODO !");
    device.RecordGLError(GL_INVALID_OPERATION, line);
  });
}

template <class Result>
Result NotAvailable(Result missing, int line) {
  NotAvailable(line);
  return missing;
}

}  // namespace vitrel
