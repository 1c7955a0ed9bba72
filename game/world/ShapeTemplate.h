#pragma once

#include "core/Matrix4.h"
#include "core/String.h"
#include "core/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class DataReader;

// The collision solids of one object record in model space, scaled once on
// load. Each primitive is one record, so a file that leaves out an attribute
// gives that primitive a zero value and never shifts the others.
struct ShapeSphere
{
    Vector4 centre;
    float radius = 0.0f;
};

// The segment from base to base + length x axis, widened by radius.
struct ShapeCapsule
{
    Vector4 base;
    Vector4 axis;
    float radius = 0.0f;
    float length = 0.0f;
};

// A capsule whose radius runs linearly from baseRadius at base to endRadius
// at base + height x axis.
struct ShapeMirkoid
{
    Vector4 base;
    Vector4 axis;
    float baseRadius = 0.0f;
    float endRadius = 0.0f;
    float height = 0.0f;
};

// An oriented box: box space to model space, and its half extents; the
// bounding radius is the length of the half extents (0 while none were read).
struct ShapeBox
{
    Matrix4 matrix = {};
    Vector4 halfExtents;
    float boundingRadius = 0.0f;
};

class ShapeTemplate
{
public:
    // What the errors call a model's shape file.
    static constexpr const char* kFileKind = "Shape file";

    explicit ShapeTemplate(std::int32_t recordId) : recordId_(recordId) {}

    // The shape file beside a model: its path up to the first '.' with
    // ".PHR" appended.
    static String ShapeFilePath(const String& modelFile);

    // Reads the model's shape file, every length scaled by scale. False when
    // the file is missing or does not read whole (named on stderr); an empty
    // document is a shape without primitives.
    bool Load(const String& modelFile, float scale);
    // Reads a shape document from memory; false when it cannot be opened.
    bool ReadBytes(const void* data, std::size_t size, float scale);

    std::int32_t GetRecordId() const { return recordId_; }
    const std::vector<ShapeSphere>& GetSpheres() const { return spheres_; }
    const std::vector<ShapeCapsule>& GetCapsules() const { return capsules_; }
    const std::vector<ShapeMirkoid>& GetMirkoids() const { return mirkoids_; }
    const std::vector<ShapeBox>& GetBoxes() const { return boxes_; }

private:
    enum class PrimitiveKind
    {
        None,
        Sphere,
        Capsule,
        Mirkoid,
        Box
    };

    bool ReadDocument(DataReader& reader, float scale);
    void StartPrimitive(const String& elementName);
    void ApplyAttribute(const DataReader& reader, float scale);

    std::int32_t recordId_;
    PrimitiveKind current_ = PrimitiveKind::None;
    std::vector<ShapeSphere> spheres_;
    std::vector<ShapeCapsule> capsules_;
    std::vector<ShapeMirkoid> mirkoids_;
    std::vector<ShapeBox> boxes_;
};
