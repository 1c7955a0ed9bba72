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

}  // namespace vitrel
