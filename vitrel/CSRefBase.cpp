/*
 * Ends an object's life: the last release deletes it, which frees its id.
 */
#include "CSRefBase.h"

#include "Device.h"

namespace vitrel {

CSRefBase::~CSRefBase() {
  if (device_ != nullptr) {
    device_->FreeObjectId(id_, this);
  }
}

void CSRefBase::Release() {
  // fetch_sub returns the count before the subtraction, so 1 means the last reference.
  if (references_.fetch_sub(1) == 1) {
    delete this;
  }
}

}  // namespace vitrel
