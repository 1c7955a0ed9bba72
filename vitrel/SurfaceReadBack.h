#pragma once

#include "GlHeaders.h"
#include "TextureFormats.h"

#include <cstddef>
#include <cstdint>

namespace d3d9 {
class Direct3DSurface9;
}  // namespace d3d9

namespace vitrel {

// What glReadPixels asks for: a rectangle counted from the top-left
// corner of the surface, rows going down, in (format, type), rows padded
// to the pack alignment.
struct ReadRequest {
  GLint x = 0;
  GLint y = 0;
  GLsizei width = 0;
  GLsizei height = 0;
  GLenum format = 0;
  GLenum type = 0;
  GLint packAlignment = 4;
  void* pixels = nullptr;
};

// The part of a request that lies inside an image: columns [left, right)
// and rows [top, bottom) of the image, and the client's pixel layout.
struct ClientReadPlan {
  PixelLayout clientLayout = d3d9::D3DFMT_UNKNOWN;
  size_t clientBytes = 0;
  size_t rowBytes = 0;
  int64_t left = 0;
  int64_t top = 0;
  int64_t right = 0;
  int64_t bottom = 0;

  bool IsEmpty() const { return left >= right || top >= bottom; }
};

// A negative width or height is GL_INVALID_VALUE and an unknown (format,
// type) GL_INVALID_ENUM; otherwise 0 with the plan filled.
GLenum PlanClientRead(const ReadRequest& request, int64_t imageWidth, int64_t imageHeight,
                      ClientReadPlan* plan);

// Converts the planned part of an image (first pixel at bits, rows pitch
// bytes apart) to the places a whole read would put it; client pixels
// outside stay as they were. False for a layout pair that is not converted.
bool CopyToClient(const ClientReadPlan& plan, const ReadRequest& request, const uint8_t* bits,
                  size_t pitch, PixelLayout layout);

// Reads the part of the request inside the first limitWidth x limitHeight
// pixels of the surface. Besides the planning errors, a refused lock or
// conversion is GL_INVALID_OPERATION. 0 on success.
GLenum ReadSurfacePixels(d3d9::Direct3DSurface9& surface, GLsizei limitWidth,
                         GLsizei limitHeight, const ReadRequest& request);

}  // namespace vitrel
