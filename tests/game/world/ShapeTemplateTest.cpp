/*
 * Writes small shape files into the parameter folder, loads them through the shared shape library
 * and compares the outcome with values worked out by hand. The data runs from the attribute lists
 * given to PutShapes through Load into a template, then through Init and Update of an instance
 * into world space, and last into the sphere and segment queries. A file has to be written before
 * its record is loaded, and Update comes before the queries. The library remembers record ids, so
 * the fixture empties it around each test.
 */
#include "support/ParameterFolderTest.h"

#include "game/world/ShapeInstance.h"
#include "game/world/ShapeLibrary.h"
#include "game/world/ShapeTemplate.h"

#include "core/VectorMath.h"
#include "support/MatrixNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// Leaves w out, so expected values may be written with any w or none.
void ExpectShapeVector(const Vector4& actual, const Vector4& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// An orientation with the given rows: side, up, forward and translation.
ParameterMatrix ShapeOrientation(const Vector4& x, const Vector4& y, const Vector4& z, const Vector4& t)
{
    return {x.x, x.y, x.z, x.w, y.x, y.y, y.z, y.w, z.x, z.y, z.z, z.w, t.x, t.y, t.z, t.w};
}

ParameterMatrix ShapeTranslation(float x, float y, float z)
{
    return ShapeOrientation({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1});
}

// The tests reuse ids such as 3 to 6 for different shapes. The library keeps its first answer for
// an id, so a shape left over from another test would hide the newly written file.
class ShapeFileTest : public ParameterFolderTest
{
protected:
    void SetUp() override
    {
        ParameterFolderTest::SetUp();
        GetShapeLibrary().Clear();
    }
    void TearDown() override
    {
        GetShapeLibrary().Clear();
        ParameterFolderTest::TearDown();
    }

    // Writes the shape file of the model "Models/<name>.MOD".
    void PutShapes(const std::string& name, const std::vector<ParameterElement>& elements) const
    {
        // The model itself is not written: the library is given the .MOD path and derives this one
        // from it, so folder and base name have to agree.
        PutDocument("Models/" + name + ".PHR", elements);
    }
};
} // namespace

// Everything from the first dot on is replaced, so "ship.v2.mod" loses its ".v2" too, and a path
// without a dot gets .PHR appended.
TEST(ShapeFilePath, TakesTheModelPathUpToItsFirstDot)
{
    const struct
    {
        const char* model;
        const char* shapes;
    } cases[] = {
        {"Models/Planets/Planet3.MOD", "Models/Planets/Planet3.PHR"},
        {"Models/ship.v2.mod", "Models/ship.PHR"},
        {"Models/noextension", "Models/noextension.PHR"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(ShapeTemplate::ShapeFilePath(String(c.model)).CStr(), c.shapes) << c.model;
}

TEST_F(ShapeFileTest, ReadsEachKindScaledWithCapsulesFromTheirStart)
{
    // The first element has a Radius but is no primitive and follows none, so its 9 must not show
    // up in any list. The Mirkoid's negative sizes have to come out positive.
    PutShapes("hull", {
                          {"Flags", {{"Radius", 9.0f}}},
                          {"Capsule", {{"Flags", 3}, {"Orientation", ShapeTranslation(0, 10, 0)}, {"Height", 4.0f},
                                       {"Radius", 1.5f}}},
                          {"Mirkoid", {{"Radius2", -3.0f}, {"Radius", -1.0f}, {"Height", -2.0f},
                                       {"Orientation", ShapeTranslation(1, 2, 3)}}},
                          {"Sphere", {{"Orientation", ShapeTranslation(0, 0, 5)}, {"Radius", 2.0f}}},
                          {"Box", {{"Orientation", ShapeOrientation({0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0},
                                                                    {4, 0, 0, 1})},
                                   {"Extent", Vec4Value{1, 2, 2, 0}}}},
                      });
    ASSERT_TRUE(GetShapeLibrary().Load(3, String("Models/hull.MOD"), 2.0f));
    const ShapeTemplate* shape = GetShapeLibrary().Find(3);
    ASSERT_NE(shape, nullptr);

    ASSERT_EQ(shape->GetCapsules().size(), 1u);
    const ShapeCapsule& capsule = shape->GetCapsules()[0];
    // The orientation gives the centre, but the template keeps the start: the centre is at y 10 *
    // 2 = 20, the length is 4 * 2 = 8, and 20 - 8 / 2 = 16. The axis is the up row.
    ExpectShapeVector(capsule.base, {0, 16, 0, 1});
    ExpectShapeVector(capsule.axis, {0, 1, 0, 0});
    EXPECT_FLOAT_EQ(capsule.length, 8.0f);
    EXPECT_FLOAT_EQ(capsule.radius, 3.0f);

    ASSERT_EQ(shape->GetMirkoids().size(), 1u);
    const ShapeMirkoid& mirkoid = shape->GetMirkoids()[0];
    // Radius2 is the base and Radius the end: 3 * 2 = 6 and 1 * 2 = 2. Unlike the capsule's, this
    // orientation already gives the start, so the base is (1, 2, 3) * 2 without a shift, and the
    // axis is the forward row.
    EXPECT_FLOAT_EQ(mirkoid.baseRadius, 6.0f);
    EXPECT_FLOAT_EQ(mirkoid.endRadius, 2.0f);
    EXPECT_FLOAT_EQ(mirkoid.height, 4.0f);
    ExpectShapeVector(mirkoid.base, {2, 4, 6, 1});
    ExpectShapeVector(mirkoid.axis, {0, 0, 1, 0});

    ASSERT_EQ(shape->GetSpheres().size(), 1u);
    ExpectShapeVector(shape->GetSpheres()[0].centre, {0, 0, 10, 1});
    EXPECT_FLOAT_EQ(shape->GetSpheres()[0].radius, 4.0f);

    ASSERT_EQ(shape->GetBoxes().size(), 1u);
    const ShapeBox& box = shape->GetBoxes()[0];
    // Only the translation is scaled, 4 * 2 = 8. The turning rows keep unit length because the
    // half extents already carry the scale.
    ExpectMatrixNear(box.matrix, {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {8, 0, 0, 1}}});
    ExpectShapeVector(box.halfExtents, {2, 4, 4, 0});
    // The length of the scaled half extents: sqrt(4 + 16 + 16) = 6.
    EXPECT_FLOAT_EQ(box.boundingRadius, 6.0f);
}

// A Box or Sphere element opens an entry of its own even without attributes, so the second box's
// extent cannot slip into the first box.
TEST_F(ShapeFileTest, APrimitiveMissingAnAttributeKeepsTheOthersInStep)
{
    // Other elements between do not end a primitive; a wrong value type
    // reads as zero.
    PutShapes("gaps", {
                          {"Box", {{"Orientation", ShapeTranslation(1, 0, 0)}}},
                          {"Box", {{"Extent", Vec4Value{3, 0, 4, 0}}}},
                          {"Sphere", {}},
                          {"Sphere", {{"Radius", 2.0f}}},
                          {"Note", {{"Radius", 7.0f}}},
                          {"Sphere", {{"Radius", 5}}},
                      });
    ASSERT_TRUE(GetShapeLibrary().Load(4, String("Models/gaps.MOD"), 1.0f));
    const ShapeTemplate& shape = *GetShapeLibrary().Find(4);
    ASSERT_EQ(shape.GetBoxes().size(), 2u);
    ExpectShapeVector(shape.GetBoxes()[0].halfExtents, {0, 0, 0, 0});
    EXPECT_EQ(shape.GetBoxes()[0].boundingRadius, 0.0f);
    EXPECT_FLOAT_EQ(shape.GetBoxes()[1].boundingRadius, 5.0f);
    ExpectMatrixNear(shape.GetBoxes()[1].matrix, Matrix4{});
    ASSERT_EQ(shape.GetSpheres().size(), 3u);
    EXPECT_EQ(shape.GetSpheres()[0].radius, 0.0f);
    // The 7 under "Note" goes to the sphere opened before it and replaces that sphere's 2.
    EXPECT_EQ(shape.GetSpheres()[1].radius, 7.0f);
    EXPECT_EQ(shape.GetSpheres()[2].radius, 0.0f);
}

TEST_F(ShapeFileTest, EachRecordLoadsOnceAndAFailureIsRemembered)
{
    PutShapes("rock", {{"Sphere", {{"Radius", 1.0f}}}});
    ShapeLibrary& library = GetShapeLibrary();
    ASSERT_TRUE(library.Load(5, String("Models/rock.MOD"), 2.0f));
    // The id is already known, so the call succeeds but the first scale stands: the radius stays 1
    // * 2 and does not become 1 * 5.
    EXPECT_TRUE(library.Load(5, String("Models/rock.MOD"), 5.0f));
    EXPECT_FLOAT_EQ(library.Find(5)->GetSpheres()[0].radius, 2.0f);

    ShapeInstance second;
    ASSERT_TRUE(second.Init(5, String("Models/rock.MOD"), 7.0f));
    EXPECT_EQ(second.GetTemplate(), library.Find(5));

    EXPECT_FALSE(library.Load(6, String("Models/later.MOD"), 1.0f));
    EXPECT_TRUE(library.IsKnown(6));
    PutShapes("later", {{"Sphere", {{"Radius", 1.0f}}}});
    // For a known id Load answers true even though the first attempt failed and a file exists by
    // now. Only Find tells whether there is a shape, and Init fails without one.
    EXPECT_TRUE(library.Load(6, String("Models/later.MOD"), 1.0f));
    EXPECT_EQ(library.Find(6), nullptr);
    ShapeInstance none;
    EXPECT_FALSE(none.Init(6, String("Models/later.MOD"), 1.0f));

    // An empty document is a shape without primitives.
    PutShapes("empty", {});
    EXPECT_TRUE(library.Load(8, String("Models/empty.MOD"), 1.0f));
    ASSERT_NE(library.Find(8), nullptr);
    EXPECT_TRUE(library.Find(8)->GetSpheres().empty());

    library.Clear();
    EXPECT_FALSE(library.IsKnown(5));
    EXPECT_FALSE(library.IsKnown(6));
}

TEST_F(ShapeFileTest, AnInstanceFollowsItsObject)
{
    PutShapes("ship", {
                          {"Sphere", {{"Orientation", ShapeTranslation(0, 0, 2)}, {"Radius", 1.0f}}},
                          {"Capsule", {{"Orientation", ShapeTranslation(1, 0, 0)}, {"Height", 2.0f}}},
                          {"Mirkoid", {{"Orientation", ShapeTranslation(0, 1, 0)}, {"Height", 2.0f}}},
                          {"Box", {{"Orientation", ShapeTranslation(0, 0, -3)}, {"Extent", Vec4Value{1, 1, 1, 0}}}},
                      });
    ShapeInstance shape;
    ASSERT_TRUE(shape.Init(9, String("Models/ship.MOD"), 1.0f));
    ASSERT_EQ(shape.GetBoxMatrices().size(), 1u);

    // Facing +x with up +y: model z turns to world x.
    shape.Update({10, 20, 30, 0}, {1, 0, 0, 0}, {0, 1, 0, 0});
    // The side axis is up cross forward, (0, 1, 0) x (1, 0, 0) = (0, 0, -1), so model x turns to
    // world -z. The sphere's z of 2 is added to x 10.
    ExpectShapeVector(shape.GetSphereCentres()[0], {12, 20, 30, 1});
    // In the model the capsule starts half its height below its centre, at (1, -1, 0). Turned and
    // moved this is (10, 20 - 1, 30 - 1).
    ExpectShapeVector(shape.GetCapsuleBases()[0], {10, 19, 29, 1});
    ExpectShapeVector(shape.GetCapsuleAxes()[0], {0, 1, 0, 0});
    ExpectShapeVector(shape.GetMirkoidBases()[0], {10, 21, 30, 1});
    ExpectShapeVector(shape.GetMirkoidAxes()[0], {1, 0, 0, 0});
    ExpectShapeVector(shape.GetBoxMatrices()[0].rows[3], {7, 20, 30, 1});
    ExpectMatrixNear(MultiplyMatrices(shape.GetBoxMatrices()[0], shape.GetBoxInverses()[0]), IdentityMatrix());
}

namespace
{
// File and record are both named after the id, so ids within one test must differ: a second shape
// under a known id would get the first one's template.
class ShapeInstanceTest : public ShapeFileTest
{
protected:
    // An instance of the shape, standing at the origin unturned.
    ShapeInstance Placed(std::int32_t id, const std::vector<ParameterElement>& elements)
    {
        const std::string name = "shape" + std::to_string(id);
        PutShapes(name, elements);
        ShapeInstance shape;
        EXPECT_TRUE(shape.Init(id, String(("Models/" + name + ".MOD").c_str()), 1.0f));
        // Forward +z and up +y leave the model axes as they are, so the coordinates in the files
        // are also world coordinates.
        shape.Update({0, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0});
        return shape;
    }
};

// The orientation is spelled out although it neither turns nor moves the box, because a box
// without one is never hit.
const ParameterElement kUnitBox = {"Box", {{"Orientation", ShapeTranslation(0, 0, 0)}, {"Extent", Vec4Value{1, 1, 1, 0}}}};
} // namespace

TEST_F(ShapeInstanceTest, SphereOverlapAndPushOut)
{
    const ShapeInstance ball = Placed(1, {{"Sphere", {{"Orientation", ShapeTranslation(0, 0, 0)}, {"Radius", 1.0f}}}});
    const ShapeInstance big = Placed(2, {{"Sphere", {{"Orientation", ShapeTranslation(0, 0, 0)}, {"Radius", 5.0f}}}});
    const ShapeInstance box = Placed(3, {kUnitBox});
    const ShapeInstance capsule = Placed(
        4, {{"Capsule", {{"Orientation", ShapeTranslation(0, 2, 0)}, {"Height", 4.0f}, {"Radius", 1.0f}}}});
    const ShapeInstance mirkoid = Placed(
        5, {{"Mirkoid", {{"Orientation", ShapeTranslation(0, 0, 0)}, {"Height", 4.0f}, {"Radius2", 2.0f},
                         {"Radius", 1.0f}}}});
    // Radii of 1 and 1 touch at 2, yet 1.995 is no hit: a small overlap is needed. A point in the
    // box leaves through the nearest face; at (0.5, 0.2, 0.5) x and z are equally near and z wins.
    // The radius moves the face out to 1 + 0.5 = 1.5. The Mirkoid narrows from 2 to 1 over z 0 to
    // 4, so its radius is 1.5 at z 2, while at z 4 a point 1.2 away is clear.
    const struct
    {
        const char* what;
        const ShapeInstance& shape;
        Vector4 point;
        float radius;
        bool pushOut;
        bool hit;
        Vector4 result;
    } cases[] = {
        {"spheres 1.98 apart overlap", ball, {1.98f, 0, 0, 1}, 1, false, true, {1.98f, 0, 0}},
        {"spheres 1.995 apart do not", ball, {1.995f, 0, 0, 1}, 1, true, false, {1.995f, 0, 0}},
        {"pushed from 4 to 5", big, {4, 0, 0, 1}, 0, true, true, {5, 0, 0}},
        {"unmoved without push-out", big, {4, 0, 0, 1}, 0, false, true, {4, 0, 0}},
        {"at the centre stays", big, {0, 0, 0, 1}, 0, true, true, {0, 0, 0}},
        {"box tie of x and z goes to z", box, {0.5f, 0.2f, 0.5f, 1}, 0, true, true, {0.5f, 0.2f, 1}},
        {"box tie of x and y goes to y", box, {0.5f, 0.5f, 0.2f, 1}, 0, true, true, {0.5f, 1, 0.2f}},
        {"box face enlarged by the radius", box, {-0.8f, 0, 0, 1}, 0.5f, true, true, {-1.5f, 0, 0}},
        {"capsule side", capsule, {0.5f, 2, 0, 1}, 0, true, true, {1, 2, 0}},
        {"Mirkoid radius halfway", mirkoid, {0, 1, 2, 1}, 0, true, true, {0, 1.5f, 2}},
        {"Mirkoid clear of its narrow end", mirkoid, {0, 1.2f, 4, 1}, 0, true, false, {0, 1.2f, 4}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The flag works both ways: it goes in as the wish to be pushed out and comes back as hit
        // or miss, so it is set anew for each call. After a miss the point comes back unmoved even
        // if push-out was asked for.
        bool hit = c.pushOut;
        ExpectShapeVector(c.shape.TestSphere(c.point, c.radius, hit), c.result);
        EXPECT_EQ(hit, c.hit);
    }
}

TEST_F(ShapeInstanceTest, SegmentFindsTheNearestHitWithinItsLength)
{
    // The sphere stands first in the file but farther along the ray, so taking the first hit found
    // instead of the nearest would fail.
    const ShapeInstance shape = Placed(
        6, {{"Sphere", {{"Orientation", ShapeTranslation(0, 0, 10)}, {"Radius", 1.0f}}},
            {"Box", {{"Orientation", ShapeTranslation(0, 0, 5)}, {"Extent", Vec4Value{1, 1, 1, 0}}}},
            {"Capsule", {{"Orientation", ShapeTranslation(0, 0, -5)}, {"Height", 2.0f}, {"Radius", 1.0f}}}});
    // The box spans z 4 to 6, so it is hit at 4 from the origin and out of reach at 3.5. The last
    // ray starts beyond the box and enters the sphere at z 10 - sqrt(1 - 0.25), about 1.134 from
    // its start.
    const struct
    {
        const char* what;
        Vector4 origin;
        float maxLength;
        bool hit;
        float distance;
    } cases[] = {
        {"box before the sphere", {0, 0, 0, 1}, 20, true, 4},
        {"box past the length", {0, 0, 0, 1}, 3.5f, false, 0},
        {"from inside the box", {0, 0, 5, 1}, 20, true, 0},
        {"capsule behind the origin", {0, 0, -3, 1}, 2, false, 0},
        {"sphere beside the box", {0.5f, 0, 8, 1}, 20, true, 2 - std::sqrt(0.75f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Vector4 point;
        float distance = 99;
        ASSERT_EQ(shape.TestSegment(c.origin, {0, 0, 1, 0}, c.maxLength, point, distance), c.hit);
        if (c.hit)
        {
            EXPECT_NEAR(distance, c.distance, 1e-4f);
        }
    }
}

TEST_F(ShapeInstanceTest, AFlatBoxIsNeverHit)
{
    // Without an orientation the box has no inverse.
    const ShapeInstance shape = Placed(7, {{"Box", {{"Extent", Vec4Value{1, 1, 1, 0}}}}});
    Vector4 point;
    float distance = 0;
    EXPECT_FALSE(shape.TestSegment({0, 0, -5, 1}, {0, 0, 1, 0}, 20, point, distance));
    // Asks for push-out. The sphere covers the box's place, and still the flag must turn false and
    // the point must stay.
    bool hit = true;
    ExpectShapeVector(shape.TestSphere({0, 0, 0, 1}, 2, hit), {0, 0, 0});
    EXPECT_FALSE(hit);
}
