/*
 * Answers questions about render states from one constant table. Each row pairs a state with the
 * kind of value it takes and its start value, and the three public calls look the row up through
 * Find. A state without a row is unknown: Accepts refuses it whatever the value.
 */
#include "platform/RenderStateRules.h"

namespace d3d9 {
namespace {

// Names the check Accepts applies to a value. A new kind needs its own case there, or its values
// fall through to the refusal at the end.
enum class ValueKind { Any, ZBuffer, Cull, Compare, Blend, BlendOp, StencilOp, ColourMask };

// The start value is the raw 32-bit form a render state is set with. States that carry a float,
// such as D3DRS_DEPTHBIAS, hold its bits, and 0 is also the bit pattern of 0.0f.
struct Rule {
  D3DRENDERSTATETYPE state;
  ValueKind kind;
  uint32_t start;
};

constexpr uint32_t kAllBits = 0xFFFFFFFFu;

// Each state has one row; Find returns the first match, so a second row for the same state would
// have no effect.
constexpr Rule kRules[] = {
    {D3DRS_ZENABLE, ValueKind::ZBuffer, D3DZB_TRUE},
    {D3DRS_ZWRITEENABLE, ValueKind::Any, 1},
    {D3DRS_SRCBLEND, ValueKind::Blend, D3DBLEND_ONE},
    {D3DRS_DESTBLEND, ValueKind::Blend, D3DBLEND_ZERO},
    {D3DRS_CULLMODE, ValueKind::Cull, D3DCULL_CCW},
    {D3DRS_ZFUNC, ValueKind::Compare, D3DCMP_LESSEQUAL},
    {D3DRS_ALPHABLENDENABLE, ValueKind::Any, 0},
    {D3DRS_STENCILENABLE, ValueKind::Any, 0},
    {D3DRS_STENCILFAIL, ValueKind::StencilOp, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILZFAIL, ValueKind::StencilOp, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILPASS, ValueKind::StencilOp, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILFUNC, ValueKind::Compare, D3DCMP_ALWAYS},
    {D3DRS_STENCILREF, ValueKind::Any, 0},
    {D3DRS_STENCILMASK, ValueKind::Any, kAllBits},
    {D3DRS_STENCILWRITEMASK, ValueKind::Any, kAllBits},
    {D3DRS_COLORWRITEENABLE, ValueKind::ColourMask, 0xF},
    {D3DRS_BLENDOP, ValueKind::BlendOp, D3DBLENDOP_ADD},
    {D3DRS_SCISSORTESTENABLE, ValueKind::Any, 0},
    {D3DRS_SLOPESCALEDEPTHBIAS, ValueKind::Any, 0},
    {D3DRS_TWOSIDEDSTENCILMODE, ValueKind::Any, 0},
    {D3DRS_CCW_STENCILFAIL, ValueKind::StencilOp, D3DSTENCILOP_KEEP},
    {D3DRS_CCW_STENCILZFAIL, ValueKind::StencilOp, D3DSTENCILOP_KEEP},
    {D3DRS_CCW_STENCILPASS, ValueKind::StencilOp, D3DSTENCILOP_KEEP},
    {D3DRS_CCW_STENCILFUNC, ValueKind::Compare, D3DCMP_ALWAYS},
    {D3DRS_BLENDFACTOR, ValueKind::Any, kAllBits},
    {D3DRS_DEPTHBIAS, ValueKind::Any, 0},
    {D3DRS_SEPARATEALPHABLENDENABLE, ValueKind::Any, 0},
    {D3DRS_SRCBLENDALPHA, ValueKind::Blend, D3DBLEND_ONE},
    {D3DRS_DESTBLENDALPHA, ValueKind::Blend, D3DBLEND_ZERO},
    {D3DRS_BLENDOPALPHA, ValueKind::BlendOp, D3DBLENDOP_ADD},
};

const Rule* Find(D3DRENDERSTATETYPE state) {
  for (const Rule& rule : kRules) {
    if (rule.state == state) {
      return &rule;
    }
  }
  return nullptr;
}

// Both ends are included. The checks built on it rely on the enumerators from first to last being
// numbered without gaps, as Direct3D 9 numbers them.
bool InRange(uint32_t value, uint32_t first, uint32_t last) {
  return value >= first && value <= last;
}

}  // namespace

bool RenderStateRules::IsKnown(D3DRENDERSTATETYPE state) { return Find(state) != nullptr; }

bool RenderStateRules::Accepts(D3DRENDERSTATETYPE state, uint32_t value) {
  const Rule* rule = Find(state);
  if (rule == nullptr) {
    return false;
  }
  switch (rule->kind) {
    case ValueKind::Any:
      return true;
    case ValueKind::ZBuffer:
      // No lower bound is needed: D3DZB_FALSE is 0 and the value is unsigned.
      return value <= D3DZB_USEW;
    case ValueKind::Cull:
      // The culling modes start at 1, so 0 is refused here, although it is valid for the depth
      // buffer states.
      return InRange(value, D3DCULL_NONE, D3DCULL_CCW);
    case ValueKind::Compare:
      return InRange(value, D3DCMP_NEVER, D3DCMP_ALWAYS);
    case ValueKind::Blend:
      return InRange(value, D3DBLEND_ZERO, D3DBLEND_INVBLENDFACTOR);
    case ValueKind::BlendOp:
      return InRange(value, D3DBLENDOP_ADD, D3DBLENDOP_MAX);
    case ValueKind::StencilOp:
      return InRange(value, D3DSTENCILOP_KEEP, D3DSTENCILOP_DECR);
    case ValueKind::ColourMask:
      // One bit each for red, green, blue and alpha. 0, which writes no channel, is accepted, and
      // 16 is refused.
      return value <= 0xF;
  }
  return false;
}

uint32_t RenderStateRules::Default(D3DRENDERSTATETYPE state, bool hasDepthStencil) {
  const Rule* rule = Find(state);
  if (rule == nullptr) {
    return 0;
  }
  // Depth testing starts on only when the device made its own depth buffer.
  if (state == D3DRS_ZENABLE) {
    // Takes the place of the table's start value, which cannot depend on the device.
    return hasDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
  }
  return rule->start;
}

}  // namespace d3d9
