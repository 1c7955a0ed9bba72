#include "FuzzReaders.h"

#include "game/world/ShapeTemplate.h"

namespace
{
// Reads the bytes as a collision shape file at two scales. Returns how many
// primitives were read.
std::uint32_t ReadShapeFile(const std::uint8_t* data, std::size_t size)
{
    std::size_t primitives = 0;
    for (const float scale : {1.0f, 2.5f})
    {
        ShapeTemplate shape(1);
        shape.ReadBytes(data, size, scale);
        primitives += shape.GetSpheres().size() + shape.GetCapsules().size() + shape.GetMirkoids().size() +
                      shape.GetBoxes().size();
    }
    return static_cast<std::uint32_t>(primitives);
}

const FuzzReaderRegistration shapeFileRegistration("ShapeFile", ReadShapeFile);
} // namespace
