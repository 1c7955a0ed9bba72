#pragma once

#include "render/LightVolumeMesh.h"

// Light kind 0: 16 sides of radius 1 from z = 0 to z = 1.
class LightVolumeCylinder : public LightVolumeMesh
{
public:
    explicit LightVolumeCylinder(DAL_Device* device);
};
