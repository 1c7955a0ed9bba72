#pragma once

#include "dal/DAL_TextureObjects.h"

class DAL_DX11_Texture1D;
class DAL_DX11_Texture2D;
class DAL_DX11_Texture3D;
class DAL_DX11_TextureCUBE;

// The Direct3D 11 device's textures of the four kinds.
using DAL_DX11_TextureObjects =
    DAL_TextureObjects<DAL_DX11_Texture1D, DAL_DX11_Texture2D, DAL_DX11_Texture3D, DAL_DX11_TextureCUBE>;
