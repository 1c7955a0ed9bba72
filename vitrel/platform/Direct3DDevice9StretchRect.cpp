// Surface-to-surface copies on the device.
#include "platform/Direct3DDevice9.h"

#include "platform/Direct3DSurface9.h"
#include "platform/FormatInfo.h"

#include <cstring>

namespace d3d9 {
namespace {

bool IsColourSurface(const Direct3DSurface9& surface) {
  // Formats with no whole number of bytes per pixel, such as block formats, are left out because
  // the copy works pixel by pixel.
  return surface.Pool() == D3DPOOL_DEFAULT && (surface.Usage() & D3DUSAGE_DEPTHSTENCIL) == 0 &&
         BytesPerPixel(surface.Format()) != 0;
}

// The rectangle, or the whole surface for null; false when it is empty
// or reaches outside.
bool AreaOf(const Direct3DSurface9& surface, const RECT* rect, RECT* area) {
  *area = rect != nullptr ? *rect : RECT{0, 0, int32_t(surface.Width()), int32_t(surface.Height())};
  // The signs are checked before the casts, since a negative edge would turn into a huge unsigned
  // value.
  return area->left >= 0 && area->top >= 0 && area->left < area->right &&
         area->top < area->bottom && uint32_t(area->right) <= surface.Width() &&
         uint32_t(area->bottom) <= surface.Height();
}

}  // namespace

// Copies a rectangle by picking one source pixel for each destination pixel, which also does the
// scaling. All checks come before the first write, so a refused call leaves the destination as it
// was.
HRESULT Direct3DDevice9::StretchRect(Direct3DSurface9* source, const RECT* sourceRect,
                                     Direct3DSurface9* destination, const RECT* destinationRect,
                                     D3DTEXTUREFILTERTYPE filter) {
  if (source == nullptr || destination == nullptr || source == destination ||
      !IsColourSurface(*source) || !IsColourSurface(*destination) ||
      (destination->Usage() & D3DUSAGE_RENDERTARGET) == 0 ||
      source->Format() != destination->Format() || source->IsLocked() ||
      destination->IsLocked() || filter > D3DTEXF_LINEAR) {
    return D3DERR_INVALIDCALL;
  }
  RECT from;
  RECT to;
  if (!AreaOf(*source, sourceRect, &from) || !AreaOf(*destination, destinationRect, &to)) {
    return D3DERR_INVALIDCALL;
  }
  const auto fromWidth = uint32_t(from.right - from.left);
  const auto fromHeight = uint32_t(from.bottom - from.top);
  const auto toWidth = uint32_t(to.right - to.left);
  const auto toHeight = uint32_t(to.bottom - to.top);
  // The loop below never blends pixels, so linear filtering is accepted only at equal sizes, where
  // it gives the same result as a plain copy.
  if (filter == D3DTEXF_LINEAR && (fromWidth != toWidth || fromHeight != toHeight)) {
    return D3DERR_INVALIDCALL;
  }
  const size_t bytes = BytesPerPixel(source->Format());
  const uint8_t* in = source->Contents().data();
  uint8_t* out = destination->Contents().data();
  for (uint32_t row = 0; row < toHeight; ++row) {
    // Multiplying before dividing keeps the fraction, and the division rounds down, so the result
    // stays below fromHeight. Going from 4 rows to 8 reads rows 0, 0, 1, 1, 2, 2, 3, 3; going from
    // 8 to 4 reads 0, 2, 4, 6.
    const size_t sourceRow = size_t(from.top) + size_t(row) * fromHeight / toHeight;
    uint8_t* target = out + (size_t(to.top) + row) * destination->Pitch() + size_t(to.left) * bytes;
    for (uint32_t column = 0; column < toWidth; ++column) {
      const size_t sourceColumn = size_t(from.left) + size_t(column) * fromWidth / toWidth;
      std::memcpy(target + column * bytes,
                  in + sourceRow * source->Pitch() + sourceColumn * bytes, bytes);
    }
  }
  return D3D_OK;
}

}  // namespace d3d9
