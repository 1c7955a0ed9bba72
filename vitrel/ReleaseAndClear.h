#pragma once

namespace vitrel {

// Drops a held reference and forgets the pointer.
template <class T>
void ReleaseAndClear(T*& object) {
  if (object != nullptr) {
    object->Release();
    object = nullptr;
  }
}

}  // namespace vitrel
