#pragma once

#include "dal/DAL_ObjectList.h"
#include "dal/DAL_TextureHandles.h"
#include "dal/DAL_TextureObjects.h"

class CriticalSection;
class DAL_GLSL_Texture1D;
class DAL_GLSL_Texture2D;
class DAL_GLSL_Texture3D;
class DAL_GLSL_TextureCUBE;

// A GL device's textures of the four kinds and its texture handles, all
// under the device lock.
class DAL_GLSL_TextureObjects
    : public DAL_TextureObjects<DAL_GLSL_Texture1D, DAL_GLSL_Texture2D, DAL_GLSL_Texture3D, DAL_GLSL_TextureCUBE>
{
public:
    explicit DAL_GLSL_TextureObjects(CriticalSection& lock);
    ~DAL_GLSL_TextureObjects();

    // Destroys every cached texture, listed texture and handle, whatever
    // references remain; for the device's teardown, with a context current.
    void DestroyAll();

    DAL_TextureHandles handles;
};
