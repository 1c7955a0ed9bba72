#include "platform/StandInControl.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <set>
#include <tuple>

namespace d3d9 {
namespace {

using FormatKey = std::tuple<uint32_t, uint32_t, uint32_t>;

// Lists the type, usage and format combinations supported at the start. Lookups compare the whole
// key: a plain D3DFMT_DXT5 texture is found, but not one with D3DUSAGE_RENDERTARGET, nor a
// combination of usage flags that has no entry.
std::set<FormatKey> FullFormatTable() {
  std::set<FormatKey> table;
  for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5,
                           D3DFMT_A4R4G4B4, D3DFMT_A8, D3DFMT_L8, D3DFMT_A8L8, D3DFMT_DXT1,
                           D3DFMT_DXT5, D3DFMT_A8B8G8R8, D3DFMT_R16F, D3DFMT_G16R16F,
                           D3DFMT_A16B16G16R16F, D3DFMT_R32F, D3DFMT_G32R32F,
                           D3DFMT_A32B32G32R32F}) {
    table.emplace(D3DRTYPE_TEXTURE, 0u, format);
  }
  for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5,
                           D3DFMT_A4R4G4B4, D3DFMT_R8G8B8, D3DFMT_R16F, D3DFMT_G16R16F,
                           D3DFMT_A16B16G16R16F, D3DFMT_R32F, D3DFMT_G32R32F,
                           D3DFMT_A32B32G32R32F}) {
    table.emplace(D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, format);
    table.emplace(D3DRTYPE_TEXTURE, D3DUSAGE_RENDERTARGET, format);
  }
  // Depth textures of every depth format, as adapters with hardware
  // shadow maps offer them.
  for (D3DFORMAT format : {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8}) {
    table.emplace(D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, format);
    table.emplace(D3DRTYPE_TEXTURE, D3DUSAGE_DEPTHSTENCIL, format);
  }
  return table;
}

// The initialisers are the defaults that Restore returns to, so a new field needs its own here.
struct ControlState {
  CapsProfile profile = CapsProfile::ShaderModel3;
  std::set<FormatKey> formats = FullFormatTable();
  bool direct3DCreateFails = false;
  bool hardwareCreationFails = false;
  bool softwareCreationFails = false;
  HRESULT cooperativeLevel = D3D_OK;
  // injectedPresent counts only while this is true; a flag is needed because D3D_OK can itself be
  // an injected result.
  bool presentInjected = false;
  HRESULT injectedPresent = D3D_OK;
  uint32_t maxPrimitiveCount = 0;
  std::deque<DrawRecord> draws;
  uint32_t writeOnlyReadLocks = 0;
};

// Read without the lock, from a signal handler too (see StandInReport).
std::atomic<uint32_t> drawCount{0};
std::atomic<uint32_t> refusedDraws{0};
std::atomic<uint32_t> presentCount{0};

// Tests may drive the stand-in from helper threads.
std::recursive_mutex& ControlLock() {
  // Being recursive, the lock lets a thread that holds it call another method that takes it,
  // without deadlock.
  static std::recursive_mutex lock;
  return lock;
}

// Does not lock by itself: the caller must hold ControlLock for as long as it uses the reference.
ControlState& State() {
  static ControlState state;
  return state;
}

}  // namespace

void StandInControl::Restore() {
  std::lock_guard guard(ControlLock());
  State() = ControlState{};
  // The counters lie outside ControlState, so the assignment above does not reach them.
  drawCount = 0;
  refusedDraws = 0;
  presentCount = 0;
}

void StandInControl::SelectProfile(CapsProfile profile) {
  std::lock_guard guard(ControlLock());
  State().profile = profile;
}

CapsProfile StandInControl::Profile() {
  std::lock_guard guard(ControlLock());
  return State().profile;
}

void StandInControl::SetFormatSupported(D3DRESOURCETYPE type, uint32_t usage, D3DFORMAT format,
                                        bool supported) {
  std::lock_guard guard(ControlLock());
  const FormatKey key{type, usage, format};
  if (supported) {
    State().formats.insert(key);
  } else {
    State().formats.erase(key);
  }
}

bool StandInControl::IsFormatSupported(D3DRESOURCETYPE type, uint32_t usage, D3DFORMAT format) {
  std::lock_guard guard(ControlLock());
  return State().formats.count(FormatKey{type, usage, format}) != 0;
}

void StandInControl::FailDirect3DCreate(bool fail) {
  std::lock_guard guard(ControlLock());
  State().direct3DCreateFails = fail;
}

bool StandInControl::Direct3DCreateFails() {
  std::lock_guard guard(ControlLock());
  return State().direct3DCreateFails;
}

// The two bits are tested separately, so flags with both set both switches, and flags with neither
// change nothing.
void StandInControl::FailDeviceCreation(uint32_t vertexProcessingFlag, bool fail) {
  std::lock_guard guard(ControlLock());
  if (vertexProcessingFlag & D3DCREATE_HARDWARE_VERTEXPROCESSING) {
    State().hardwareCreationFails = fail;
  }
  if (vertexProcessingFlag & D3DCREATE_SOFTWARE_VERTEXPROCESSING) {
    State().softwareCreationFails = fail;
  }
}

// The hardware bit decides first; any flags without it, such as mixed vertex processing, follow
// the software switch.
bool StandInControl::DeviceCreationFails(uint32_t behaviorFlags) {
  std::lock_guard guard(ControlLock());
  if (behaviorFlags & D3DCREATE_HARDWARE_VERTEXPROCESSING) {
    return State().hardwareCreationFails;
  }
  return State().softwareCreationFails;
}

// Stays in force until the next call or Restore, unlike an injected present result, which is used
// up once.
void StandInControl::SetCooperativeLevel(HRESULT state) {
  std::lock_guard guard(ControlLock());
  State().cooperativeLevel = state;
}

HRESULT StandInControl::CooperativeLevel() {
  std::lock_guard guard(ControlLock());
  return State().cooperativeLevel;
}

// Only one result is kept, so a second call before it is taken replaces the first.
void StandInControl::InjectPresentResult(HRESULT result) {
  std::lock_guard guard(ControlLock());
  State().presentInjected = true;
  State().injectedPresent = result;
}

// Checks and clears the flag under one lock, so each injected result goes to a single caller.
// Without one it returns false and leaves *result unwritten.
bool StandInControl::TakeInjectedPresentResult(HRESULT* result) {
  std::lock_guard guard(ControlLock());
  if (!State().presentInjected) {
    return false;
  }
  State().presentInjected = false;
  *result = State().injectedPresent;
  return true;
}

void StandInControl::SetMaxPrimitiveCount(uint32_t count) {
  std::lock_guard guard(ControlLock());
  State().maxPrimitiveCount = count;
}

uint32_t StandInControl::MaxPrimitiveCount() {
  std::lock_guard guard(ControlLock());
  return State().maxPrimitiveCount;
}

// Keeps the latest kKeptDraws records while the counter goes on: kKeptDraws + 3 draws after a
// Restore, DrawCount gives that full number, but the first three records are gone.
void StandInControl::RecordDraw(DrawRecord record) {
  std::lock_guard guard(ControlLock());
  ControlState& state = State();
  ++drawCount;
  state.draws.push_back(std::move(record));
  if (state.draws.size() > kKeptDraws) {
    state.draws.pop_front();
  }
}

uint32_t StandInControl::DrawCount() { return drawCount; }

// Returns a copy, oldest first, which later draws or a Restore do not change.
std::vector<DrawRecord> StandInControl::Draws() {
  std::lock_guard guard(ControlLock());
  return std::vector<DrawRecord>(State().draws.begin(), State().draws.end());
}

// The atomic increment is complete in itself, so no lock is needed even with several threads.
void StandInControl::NoteRefusedDraw() { ++refusedDraws; }

uint32_t StandInControl::RefusedDrawCount() { return refusedDraws; }

void StandInControl::NotePresent() { ++presentCount; }

uint32_t StandInControl::PresentCount() { return presentCount; }

void StandInControl::NoteWriteOnlyReadLock() {
  std::lock_guard guard(ControlLock());
  // A plain field, unlike the atomic counters, so both this increment and its reader need the
  // lock.
  ++State().writeOnlyReadLocks;
}

uint32_t StandInControl::WriteOnlyReadLocks() {
  std::lock_guard guard(ControlLock());
  return State().writeOnlyReadLocks;
}

}  // namespace d3d9
