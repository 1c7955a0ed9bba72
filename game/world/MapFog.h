#pragma once

#include "core/Vector4.h"

// The fog of war over the strategic map: redrawn on every scan tick, the
// scanned areas cut out of it.
class MapFog
{
public:
    virtual void BeginFog() = 0;
    virtual void RevealArea(const Vector4& mapPosition, float radius) = 0;
    virtual void EndFog() = 0;

protected:
    ~MapFog() = default;
};
