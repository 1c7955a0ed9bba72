#pragma once

#include "core/Vector4.h"

#include <vector>

struct MaterialTweakOverride;

// What the material system and the planar shadows read of the scene object
// that filled a draw record. Every scene object may own records; only
// models answer with values of their own, the others keep these defaults.
class RenderItemOwner
{
public:
    // The plane (n, distance) the owner's planar shadow falls on; zero for
    // none.
    virtual Vector4 GetDrawShadowPlane() const { return {}; }
    // True with the direction the owner's planar shadow falls along when the
    // owner sets it; false with the owner's scale on the direction worked
    // out from the sun and the lights (zero by default).
    virtual bool GetDrawShadowDirection(Vector4& direction) const
    {
        direction = {};
        return false;
    }
    // True with the wind the owner's wind-driven materials sway with; false
    // for the still default.
    virtual bool GetDrawWind(Vector4& axis, Vector4& control) const
    {
        static_cast<void>(axis);
        static_cast<void>(control);
        return false;
    }
    // The owner's own tweak values, which stand in for the material's in its
    // instanced draws; null for none.
    virtual const std::vector<MaterialTweakOverride>* GetDrawTweakValues() const { return nullptr; }

protected:
    ~RenderItemOwner() = default;
};
