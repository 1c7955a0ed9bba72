#pragma once

#include "CountedAlloc.h"

#include <atomic>
#include <cstdint>

namespace vitrel {

class Device;

// Kind codes of the objects; named kinds are what the glIs* queries test.
enum ObjectKind : int32_t {
  kInternalObject = 0,
  kVertexShaderObject = 1,
  kFragmentShaderObject = 2,
  kProgramObject = 3,
  kBufferObject = 4,
  kTextureObject = 5,
  kFramebufferObject = 6,
  kRenderbufferObject = 7,
};

// Reference-counted base of every GL object and of the internal objects
// that realise them. A named object's destructor takes its name out of
// the owning device's table.
class CSRefBase : public CountedObject {
 public:
  CSRefBase(Device* device, uint32_t id, int32_t kind) : id_(id), kind_(kind), device_(device) {}
  CSRefBase(const CSRefBase&) = delete;
  CSRefBase& operator=(const CSRefBase&) = delete;
  virtual ~CSRefBase();

  void AddRef() { ++references_; }
  // Destroys the object when this was the last reference.
  void Release();
  // The application's delete: releases the creation reference once. An
  // object kept alive by a holder keeps its name, and deleting that name
  // again changes nothing.
  void ReleaseName() {
    if (!nameReleased_) {
      nameReleased_ = true;
      Release();
    }
  }
  bool NameReleased() const { return nameReleased_; }

  int32_t References() const { return references_; }
  uint32_t Id() const { return id_; }
  int32_t Kind() const { return kind_; }
  Device* Owner() const { return device_; }

 protected:
  // For objects whose name weighs more than one reference.
  void AdjustReferences(int32_t change) { references_ += change; }

 private:
  std::atomic<int32_t> references_{1};
  uint32_t id_;
  int32_t kind_;
  Device* device_;
  bool nameReleased_ = false;
};

}  // namespace vitrel
