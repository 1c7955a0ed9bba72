/*
 * Sets up and tears down the device's texture lists and handles, which share one lock; teardown
 * destroys the textures before the handles.
 */
#include "dal/Device_OpenGL/DAL_GLSL_TextureObjects.h"

#include "dal/Device_OpenGL/DAL_GLSL_Texture1D.h"
#include "dal/Device_OpenGL/DAL_GLSL_Texture2D.h"
#include "dal/Device_OpenGL/DAL_GLSL_Texture3D.h"
#include "dal/Device_OpenGL/DAL_GLSL_TextureCUBE.h"

DAL_GLSL_TextureObjects::DAL_GLSL_TextureObjects(CriticalSection& lock) : DAL_TextureObjects(lock), handles(lock) {}

// Defaulted here because the header only forward declares the texture classes.
DAL_GLSL_TextureObjects::~DAL_GLSL_TextureObjects() = default;

void DAL_GLSL_TextureObjects::DestroyAll()
{
    DAL_TextureObjects::DestroyAll();
    handles.DestroyAll();
}
