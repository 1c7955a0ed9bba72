#pragma once

namespace vitrel {

// Lets go of a held reference, if any, and forgets the pointer.
template <class T>
void ReleaseAndClear(T*& object) {
  if (object != nullptr) {
    object->Release();
    object = nullptr;
  }
}

}  // namespace vitrel
