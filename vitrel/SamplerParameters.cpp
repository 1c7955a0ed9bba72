/*
 * Turns the GL filter and wrap modes of one texture into the sampler states of one Direct3D 9
 * stage. ApplySamplerParameters sets the three address modes, then the min and mip filters, then
 * the mag filter. It keeps no record of what was sent, so each call sets the states again.
 */
#include "SamplerParameters.h"

#include "FailureSite.h"
#include "Log.h"
#include "platform/Direct3DDevice9.h"

namespace vitrel {

using namespace d3d9;

namespace {

constexpr const char* kSamplerParametersUnit = "Textures";

// All sampler calls go through this one line, so a refused one is reported with the same line
// number whichever state it was for.
void SetState(Direct3DDevice9* device, uint32_t stage, D3DSAMPLERSTATETYPE type, uint32_t value) {
  CheckD3DResult(device->SetSamplerState(stage, type, value), __LINE__, kSamplerParametersUnit);
}

void SetWrap(Direct3DDevice9* device, uint32_t stage, D3DSAMPLERSTATETYPE type, GLenum wrap) {
  switch (wrap) {
    case GL_REPEAT:
      SetState(device, stage, type, D3DTADDRESS_WRAP);
      return;
    case GL_CLAMP_TO_EDGE:
      SetState(device, stage, type, D3DTADDRESS_CLAMP);
      return;
    case GL_MIRRORED_REPEAT:
      SetState(device, stage, type, D3DTADDRESS_MIRROR);
      return;
    default:
      SetFailureSite(kSamplerParametersUnit, __LINE__);
      LogGLESError("Unknown wrap mode !");
      return;
  }
}

// GL packs into one enum what Direct3D splits into a filter within a level and one between levels.
struct MinAndMip {
  D3DTEXTUREFILTERTYPE min;
  D3DTEXTUREFILTERTYPE mip;
};

// The first word of the GL name gives min and the last gives mip: GL_LINEAR_MIPMAP_NEAREST becomes
// linear and point. On false, states is left unwritten and must not be read.
bool MinFilterStates(GLenum filter, MinAndMip* states) {
  switch (filter) {
    case GL_NEAREST:
      *states = {D3DTEXF_POINT, D3DTEXF_NONE};
      return true;
    case GL_LINEAR:
      *states = {D3DTEXF_LINEAR, D3DTEXF_NONE};
      return true;
    case GL_NEAREST_MIPMAP_NEAREST:
      *states = {D3DTEXF_POINT, D3DTEXF_POINT};
      return true;
    case GL_LINEAR_MIPMAP_NEAREST:
      *states = {D3DTEXF_LINEAR, D3DTEXF_POINT};
      return true;
    case GL_NEAREST_MIPMAP_LINEAR:
      *states = {D3DTEXF_POINT, D3DTEXF_LINEAR};
      return true;
    case GL_LINEAR_MIPMAP_LINEAR:
      *states = {D3DTEXF_LINEAR, D3DTEXF_LINEAR};
      return true;
    default:
      return false;
  }
}

// Takes the caller's line, which tells a bad min filter from a bad mag filter.
void LogUnknownFilter(int line) {
  SetFailureSite(kSamplerParametersUnit, line);
  LogGLESError("Unknown filter mode !");
}

}  // namespace

void ApplySamplerParameters(Direct3DDevice9* device, uint32_t stage,
                            const SamplerParameters& parameters, bool mipmapsUsable) {
  SetWrap(device, stage, D3DSAMP_ADDRESSU, parameters.wrapS);
  SetWrap(device, stage, D3DSAMP_ADDRESSV, parameters.wrapT);
  SetWrap(device, stage, D3DSAMP_ADDRESSW, parameters.wrapR);

  MinAndMip states;
  if (MinFilterStates(parameters.minFilter, &states)) {
    SetState(device, stage, D3DSAMP_MINFILTER, states.min);
    SetState(device, stage, D3DSAMP_MIPFILTER, states.mip);
  } else {
    LogUnknownFilter(__LINE__);
  }
  // Must follow the min filter step, which would otherwise set the mip filter again. The default
  // GL_NEAREST_MIPMAP_LINEAR then ends as point with no mip filter.
  if (!mipmapsUsable) {
    SetState(device, stage, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
  }

  switch (parameters.magFilter) {
    case GL_NEAREST:
      SetState(device, stage, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
      return;
    case GL_LINEAR:
      SetState(device, stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
      return;
    default:
      LogUnknownFilter(__LINE__);
      return;
  }
}

}  // namespace vitrel
