#include "CSBuffer.h"

#include "CSIndexBuffer.h"
#include "CSVertexBuffer.h"
#include "CountedAlloc.h"

#include <cstring>

namespace vitrel {

namespace {

constexpr const char* kCSBufferUnit = "CSBuffer";

template <class Realisation>
void Drop(Realisation*& realisation) {
  if (realisation != nullptr) {
    realisation->Release();
    realisation = nullptr;
  }
}

template <class Realisation>
CSBufferRealisation* Ensure(Realisation*& realisation, CSBuffer* owner) {
  if (realisation == nullptr) {
    realisation = new Realisation(owner);
  }
  return realisation;
}

}  // namespace

CSBuffer::~CSBuffer() {
  Drop(vertices_);
  Drop(indices_);
  if (contents_ != nullptr) {
    FreeCounted(contents_);
  }
}

CSBufferRealisation* CSBuffer::Select(GLenum target) {
  if (target == GL_ELEMENT_ARRAY_BUFFER) {
    Drop(vertices_);
    return Ensure(indices_, this);
  }
  Drop(indices_);
  return Ensure(vertices_, this);
}

bool CSBuffer::Resize(uint32_t size) {
  if (size == size_) {
    return true;
  }
  uint8_t* resized = nullptr;
  if (size != 0) {
    resized = static_cast<uint8_t*>(AllocCounted(size, __LINE__, kCSBufferUnit));
    if (resized == nullptr) {
      return false;
    }
  }
  if (contents_ != nullptr) {
    FreeCounted(contents_);
  }
  contents_ = resized;
  size_ = size;
  return true;
}

bool CSBuffer::Data(int64_t size, const void* data, GLenum usage, GLenum target) {
  CSBufferRealisation* realisation = Select(target);
  // The application holds the contents while mapped; they must not move.
  if (realisation == nullptr || realisation->IsMapped() || size < 0 || size > kMaxSize ||
      !Resize(uint32_t(size))) {
    return false;
  }
  usage_ = usage;
  if (size_ != 0) {
    if (data != nullptr) {
      std::memcpy(contents_, data, size_);
    } else {
      std::memset(contents_, 0, size_);
    }
  }
  bool created = false;
  if (!realisation->Update(&created)) {
    return false;
  }
  return created || realisation->Upload(0, size_);
}

bool CSBuffer::SubData(int64_t offset, int64_t size, const void* data, GLenum target) {
  CSBufferRealisation* realisation = Select(target);
  if (realisation == nullptr || !realisation->Update()) {
    return false;
  }
  const uint32_t realised = realisation->RealisedSize();
  if (realised == 0 || realisation->Buffer() == nullptr || offset < 0 || size < 0 ||
      offset > realised || size > realised - offset) {
    return false;
  }
  if (size == 0) {
    return true;
  }
  if (data == nullptr) {
    return false;
  }
  std::memcpy(contents_ + offset, data, size_t(size));
  // While mapped the contents reach Direct3D at the unmap.
  return realisation->IsMapped() || realisation->Upload(uint32_t(offset), uint32_t(size));
}

void* CSBuffer::Map(GLenum target) {
  CSBufferRealisation* realisation = Select(target);
  if (realisation == nullptr) {
    return nullptr;
  }
  if (realisation->IsMapped()) {
    return contents_;
  }
  return realisation->Update() ? realisation->Map() : nullptr;
}

bool CSBuffer::Unmap(GLenum target) {
  CSBufferRealisation* realisation = Select(target);
  return realisation != nullptr && realisation->Unmap();
}

void* CSBuffer::MappedPointer(GLenum target) {
  CSBufferRealisation* realisation = Select(target);
  return realisation != nullptr && realisation->IsMapped() ? contents_ : nullptr;
}

}  // namespace vitrel
