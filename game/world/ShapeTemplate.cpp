/*
 * Turns a binary shape document into lists of collision primitives in model space. Load takes the
 * document from the model's shape file and ReadBytes from memory, and both hand a DataReader to
 * ReadDocument. That walks the nodes in file order: an element naming a primitive appends a record
 * and sets current_, and the attributes after it fill the last record of that kind. Capsules need
 * a second pass once the nodes are read, because their base depends on attributes that may come in
 * any order.
 */
#include "game/world/ShapeTemplate.h"

#include "core/BinaryDataCodec.h"
#include "core/DataReader.h"
#include "core/DataValue.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/VectorMath.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFile.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
    // An attribute of another value type reads as zero, like a missing one.
    float ShapeAttributeFloat(const DataValue& value)
    {
        return value.GetType() == ValueType::FLT ? value.GetFloat() : 0.0f;
    }

    Vector4 ShapeAttributeVector(const DataValue& value)
    {
        if (value.GetType() != ValueType::VEC)
            return {};
        const Vec4Value read = value.GetVector();
        return {read.x, read.y, read.z, read.w};
    }

    Matrix4 ShapeAttributeMatrix(const DataValue& value)
    {
        // Stays all zero for another value type, so position and axes become zero, not those of an
        // identity matrix.
        Matrix4 matrix = {};
        if (value.GetType() != ValueType::MAT)
            return matrix;
        float values[16];
        value.GetMatrix(values);
        // The floats run row by row, so values[12] to values[14] become the position in rows[3].
        for (int row = 0; row < 4; ++row)
            matrix.rows[row] = {values[row * 4], values[row * 4 + 1], values[row * 4 + 2], values[row * 4 + 3]};
        return matrix;
    }

    // Positions scale by (s, s, s, 1).
    Vector4 ScaledShapePosition(const Vector4& position, float scale)
    {
        return {position.x * scale, position.y * scale, position.z * scale, position.w};
    }
}

String ShapeTemplate::ShapeFilePath(const String& modelFile)
{
    const char* text = modelFile.CStr();
    // With two dots, "rock.low.mdl" still gives "rock.PHR"; without a dot the whole name is kept.
    const char* dot = std::strchr(text, '.');
    String path;
    path.Assign(text, dot != nullptr ? static_cast<std::uint32_t>(dot - text) : modelFile.Length());
    path.Append(".PHR", 4);
    return path;
}

bool ShapeTemplate::Load(const String& modelFile, float scale)
{
    const String path = ShapeFilePath(modelFile);
    ResourceManager& manager = GetResourceManager();
    if (!manager.FileExists(Path::Normalized(path), false))
        return false;
    // A shape file cut off or damaged gives no shapes at all, never some.
    const std::unique_ptr<MemoryStream> bytes = DocumentFile::Read(manager, path, kFileKind, PT_BML);
    if (!bytes)
        return false;
    // The reader does not own the stream unless closed.
    DataReader reader(bytes.get(), std::make_unique<BinaryDataCodec>());
    return ReadDocument(reader, scale);
}

bool ShapeTemplate::ReadBytes(const void* data, std::size_t size, float scale)
{
    // Declared before the reader so that it outlives the reader's pointer to it.
    MemoryStream stream;
    if (!stream.Open(data, size, OpenMode::kRead))
        return false;
    DataReader reader(&stream, std::make_unique<BinaryDataCodec>());
    return ReadDocument(reader, scale);
}

bool ShapeTemplate::ReadDocument(DataReader& reader, float scale)
{
    // An empty file opens no codec and reads as a shape without primitives.
    const std::size_t firstCapsule = capsules_.size();
    // Attributes ahead of the first primitive element are ignored, even when an earlier read left
    // a kind set.
    current_ = PrimitiveKind::None;
    while (reader.Next())
    {
        if (reader.GetNodeType() == DataPullNode::kElement)
            StartPrimitive(reader.GetName()->GetName());
        else if (reader.GetNodeType() == DataPullNode::kAttribute)
            ApplyAttribute(reader, scale);
    }
    current_ = PrimitiveKind::None;
    // Starts at the first capsule of this read, or those of an earlier one would be shifted a
    // second time.
    for (std::size_t i = firstCapsule; i < capsules_.size(); ++i)
    {
        ShapeCapsule& capsule = capsules_[i];
        // Moves from the centre to one end: centre y 5, axis (0, 1, 0) and length 4 give base y 3.
        capsule.base = Vector4Difference(capsule.base, Vector4Scaled(capsule.axis, 0.5f * capsule.length));
    }
    return true;
}

void ShapeTemplate::StartPrimitive(const String& elementName)
{
    // Other elements leave the current primitive open.
    const char* name = elementName.CStr();
    if (std::strcmp(name, "Sphere") == 0)
    {
        current_ = PrimitiveKind::Sphere;
        // The new record must be the last of its list, because ApplyAttribute writes to back().
        spheres_.emplace_back();
    }
    else if (std::strcmp(name, "Capsule") == 0)
    {
        current_ = PrimitiveKind::Capsule;
        capsules_.emplace_back();
    }
    else if (std::strcmp(name, "Mirkoid") == 0)
    {
        current_ = PrimitiveKind::Mirkoid;
        mirkoids_.emplace_back();
    }
    else if (std::strcmp(name, "Box") == 0)
    {
        current_ = PrimitiveKind::Box;
        boxes_.emplace_back();
    }
}

void ShapeTemplate::ApplyAttribute(const DataReader& reader, float scale)
{
    const DataValue& value = *reader.GetValue();
    const char* name = value.GetName().CStr();
    const bool orientation = std::strcmp(name, "Orientation") == 0;
    const bool radius = std::strcmp(name, "Radius") == 0;
    const bool height = std::strcmp(name, "Height") == 0;
    switch (current_)
    {
    case PrimitiveKind::None:
        break;
    case PrimitiveKind::Sphere: {
        ShapeSphere& sphere = spheres_.back();
        if (orientation)
            sphere.centre = ScaledShapePosition(ShapeAttributeMatrix(value).rows[3], scale);
        else if (radius)
            sphere.radius = ShapeAttributeFloat(value) * scale;
        break;
    }
    case PrimitiveKind::Capsule: {
        // The base holds the centre until the whole file is read.
        ShapeCapsule& capsule = capsules_.back();
        if (orientation)
        {
            const Matrix4 matrix = ShapeAttributeMatrix(value);
            capsule.base = ScaledShapePosition(matrix.rows[3], scale);
            // Row 1 is the long axis. It is taken as read, neither scaled nor normalized; the
            // scale goes into length instead.
            capsule.axis = matrix.rows[1];
        }
        else if (radius)
            capsule.radius = ShapeAttributeFloat(value) * scale;
        else if (height)
            capsule.length = ShapeAttributeFloat(value) * scale;
        break;
    }
    case PrimitiveKind::Mirkoid: {
        // "Radius" is the radius at the far end and "Radius2" the one at the base. Both radii and
        // the height lose their sign before scaling, unlike the sizes of spheres and capsules.
        ShapeMirkoid& mirkoid = mirkoids_.back();
        if (orientation)
        {
            const Matrix4 matrix = ShapeAttributeMatrix(value);
            mirkoid.base = ScaledShapePosition(matrix.rows[3], scale);
            // The long axis is row 2 here, not row 1 as for capsules, and the matrix position is
            // already the base, so no later shift is needed.
            mirkoid.axis = matrix.rows[2];
        }
        else if (radius)
            mirkoid.endRadius = std::fabs(ShapeAttributeFloat(value)) * scale;
        else if (std::strcmp(name, "Radius2") == 0)
            mirkoid.baseRadius = std::fabs(ShapeAttributeFloat(value)) * scale;
        else if (height)
            mirkoid.height = std::fabs(ShapeAttributeFloat(value)) * scale;
        break;
    }
    case PrimitiveKind::Box: {
        ShapeBox& box = boxes_.back();
        if (orientation)
        {
            box.matrix = ShapeAttributeMatrix(value);
            // Just the position scales. The axes stay as read because halfExtents carries the
            // size, and scaling both would apply it twice.
            box.matrix.rows[3] = ScaledShapePosition(box.matrix.rows[3], scale);
        }
        else if (std::strcmp(name, "Extent") == 0)
        {
            // The attribute holds half sizes: (1, 2, 2) at scale 2 gives (2, 4, 4) and a bounding
            // radius of sqrt(36) = 6.
            box.halfExtents = Vector4Scaled(ShapeAttributeVector(value), scale);
            box.boundingRadius = std::sqrt(Dot3(box.halfExtents, box.halfExtents));
        }
        break;
    }
    }
}
