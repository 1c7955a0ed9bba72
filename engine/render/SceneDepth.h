#pragma once

#include "core/Matrix4.h"
#include "core/RefHolder.h"
#include "dal/DAL_Texture2D.h"

// The scene's depth buffer and the projection it was drawn with: what turns
// a stored depth into the view-space depth the scene colour's alpha holds.
struct SceneDepth
{
    RefHolder<DAL_Texture2D> depth;
    Matrix4 inverseProjection;
};
