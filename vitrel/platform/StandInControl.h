#pragma once

#include "platform/D3D9Types.h"
#include "platform/DrawRecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace d3d9 {

// Hardware the stand-in pretends to be.
enum class CapsProfile {
  ShaderModel2,
  ShaderModel3,
  // Shader model 3 hardware without two-sided stencil and without
  // stretch-rect from textures.
  MissingStencilAndStretch,
};

// Process-wide knobs of the Direct3D 9 stand-in: the hardware profile, the
// format table and the failures and device states tests inject.
class StandInControl {
 public:
  // Back to shader model 3 hardware with the full format table, working
  // devices and no injected failures.
  static void Restore();

  static void SelectProfile(CapsProfile profile);
  static CapsProfile Profile();

  // Removes or adds back one (resource type, usage, format) combination of
  // CheckDeviceFormat's table.
  static void SetFormatSupported(D3DRESOURCETYPE type, uint32_t usage, D3DFORMAT format,
                                 bool supported);
  static bool IsFormatSupported(D3DRESOURCETYPE type, uint32_t usage, D3DFORMAT format);

  static void FailDirect3DCreate(bool fail);
  static bool Direct3DCreateFails();
  // Refuses devices created with the given vertex processing.
  static void FailDeviceCreation(uint32_t vertexProcessingFlag, bool fail);
  static bool DeviceCreationFails(uint32_t behaviorFlags);

  // The state every device reports from TestCooperativeLevel: D3D_OK,
  // D3DERR_DEVICELOST or D3DERR_DEVICENOTRESET.
  static void SetCooperativeLevel(HRESULT state);
  static HRESULT CooperativeLevel();

  // The next Present answers this result once.
  static void InjectPresentResult(HRESULT result);
  static bool TakeInjectedPresentResult(HRESULT* result);

  // The primitive limit every device reports; 0 keeps the profile's.
  static void SetMaxPrimitiveCount(uint32_t count);
  static uint32_t MaxPrimitiveCount();

  // Accepted draws of every device: all are counted, the latest
  // kKeptDraws are kept whole.
  static constexpr size_t kKeptDraws = 64;
  static void RecordDraw(DrawRecord record);
  static uint32_t DrawCount();
  static std::vector<DrawRecord> Draws();
  // Draws a device refused.
  static void NoteRefusedDraw();
  static uint32_t RefusedDrawCount();
  // Presents of every device and swap chain.
  static void NotePresent();
  static uint32_t PresentCount();

  // Read-only locks tried on write-only buffers (refused, as Direct3D 9
  // gives no defined contents for them).
  static void NoteWriteOnlyReadLock();
  static uint32_t WriteOnlyReadLocks();
};

}  // namespace d3d9
