/*
 * Carries sprite settings from layout files to gadgets: attributes fill a Quad2D definition one at
 * a time, and its first texture and rectangle are then copied to a gadget's visual state.
 */
#include "ui/LayoutSprite.h"

#include "core/DataElementReader.h"
#include "core/DataValue.h"
#include "ui/Gadget.h"
#include "ui/Quad2D.h"

bool ReadLayoutSpriteCorner(Quad2D& sprite, const String& name, const DataValue& value)
{
    // SetUVRect takes both corners, so the three numbers not named are read back and kept; the
    // attributes may come in any order.
    Layer2DUV atMin = sprite.GetUVMin(0);
    Layer2DUV atMax = sprite.GetUVMax(0);
    if (DataNameIs(name, "fromX"))
        atMin.u = value.GetFloat();
    else if (DataNameIs(name, "fromY"))
        atMin.v = value.GetFloat();
    else if (DataNameIs(name, "toX"))
        atMax.u = value.GetFloat();
    else if (DataNameIs(name, "toY"))
        atMax.v = value.GetFloat();
    else
        return false;
    sprite.SetUVRect(0, atMin, atMax);
    return true;
}

void ApplyLayoutSprite(Gadget& gadget, std::int32_t state, const Quad2D* definition)
{
    if (definition == nullptr)
    {
        gadget.SetTexture(state, {});
        gadget.SetUV(state, 0.0f, 0.0f, 1.0f, 1.0f);
        return;
    }
    const Layer2DUV atMin = definition->GetUVMin(0);
    const Layer2DUV atMax = definition->GetUVMax(0);
    gadget.SetTexture(state, definition->GetTexture(0));
    gadget.SetUV(state, atMin.u, atMin.v, atMax.u, atMax.v);
}
