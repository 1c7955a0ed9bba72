#pragma once

#include "DemoSetFolder.h"

// The carrier's collision shape "Models/Carrier.PHR": an oriented box for
// every box of its model, so that fighters collide with the hull they see
// rather than with one large sphere.
class ShapeFileWriter
{
public:
    static bool Write(const DemoSetFolder& folder);
};
