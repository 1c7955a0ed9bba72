/*
 * Makes private fragment shader copies, compiled against a given list of varyings, for linking.
 */
#include "CSESSLFragmentShader.h"

#include "platform/Direct3DShader9.h"

namespace vitrel {

namespace {
constexpr uint32_t kPrivateCopyBit = 0x80000000u;
}

CSESSLFragmentShader* CSESSLFragmentShader::CloneForLink(
    const ShaderIORecords& referenceRecords) const {
  auto* copy = new CSESSLFragmentShader(Owner(), Id() | kPrivateCopyBit);
  if (copy == nullptr) {
    return nullptr;
  }
  copy->SetSource(Source());
  // Must precede Compile, whose true argument keeps these records as the reference.
  copy->SetPrimaryRecords(referenceRecords);
  copy->Compile(true);
  return copy;
}

d3d9::Direct3DPixelShader9* CSESSLFragmentShader::PixelShader() const {
  return static_cast<d3d9::Direct3DPixelShader9*>(DeviceShader());
}

}  // namespace vitrel
