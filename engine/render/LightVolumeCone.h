#pragma once

#include "render/LightVolumeMesh.h"

// Light kind 1: 24 sides, apex at the origin, base of radius 1 at z = 1.
class LightVolumeCone : public LightVolumeMesh
{
public:
    explicit LightVolumeCone(DAL_Device* device);
};
