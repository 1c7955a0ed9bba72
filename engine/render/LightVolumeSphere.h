#pragma once

#include "render/LightVolumeMesh.h"

// Light kind 2: the unit sphere around the y axis, 9 rings of 10 vertices.
class LightVolumeSphere : public LightVolumeMesh
{
public:
    explicit LightVolumeSphere(DAL_Device* device);
};
