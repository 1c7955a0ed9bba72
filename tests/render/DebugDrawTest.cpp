/*
 * Checks the debug recorder from the calls that record shapes and texts to the draws that put them
 * on the screen. The recording tests need no device: they read the vertex lists back and compare
 * counts, order and positions. The flush tests start a renderer on Direct3D 11, record, flush and
 * compare the vertex count of each draw taken from the log. A flush gathers the lists of the
 * living recorders and leaves them filled, so a test calls Clear before it records the next step.
 */
#include "render/DebugDraw.h"

#include "core/VectorMath.h"
#include "dal/Device_DX11/DAL_DX11_VertexBuffer.h"
#include "render/DebugTextGrid.h"
#include "support/StartedRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Alpha is the top byte and red the lowest, so 0x800000FF is a half transparent red.
constexpr std::uint32_t kOpaqueRed = 0xFF0000FF;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFF;
using Vertices = std::vector<DebugVertex>;

// A recorder of its own, released at the end of the case.
struct Recorder
{
    // The recorder counts references and starts with one, which the destructor gives back through
    // Release instead of delete.
    explicit Recorder(bool doubleBuffered = false) : draw(new DebugDraw(doubleBuffered)) {}
    ~Recorder() { draw->Release(); }
    // A copy would hold the same pointer and release it a second time.
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    // The pointer is not const, so tests can record through a const Recorder.
    DebugDraw* operator->() const { return draw; }
    Vertices List(DebugDraw::List list, std::uint32_t set = 0) const { return draw->GetVertices(list, set); }

    DebugDraw* draw;
};

Matrix4 Translation(float x, float y, float z)
{
    Matrix4 matrix = IdentityMatrix();
    matrix.rows[3] = {x, y, z, 1.0f};
    return matrix;
}

void ExpectSameVertices(const Vertices& actual, const Vertices& expected, float tolerance)
{
    // ASSERT stops here on a difference in length, as the loop below would otherwise read past the
    // shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << i;
        EXPECT_NEAR(actual[i].z, expected[i].z, tolerance) << i;
        EXPECT_EQ(actual[i].colour, expected[i].colour) << i;
    }
}
}

TEST(DebugDrawRecording, TrianglesWithAnyAlphaBelowOpaqueGoToTheBlendedList)
{
    const Recorder recorder;
    const Vector4 a{0, 0, 0, 1}, b{1, 0, 0, 1}, c{0, 1, 0, 1};
    // One corner with alpha 0xFE is enough to send the whole triangle to the blended list,
    // although the other two corners are opaque.
    recorder->DrawTriangle(a, b, c, kOpaqueRed, 0xFEFFFFFF, kOpaqueRed);
    EXPECT_EQ(recorder.List(DebugDraw::kBlendedTriangles).size(), 3u);
    EXPECT_TRUE(recorder.List(DebugDraw::kSolidTriangles).empty());
    recorder->DrawTriangle(a, b, c, kOpaqueRed, kOpaqueWhite, kOpaqueRed);
    EXPECT_EQ(recorder.List(DebugDraw::kSolidTriangles).size(), 3u);

    recorder->DrawSolidBox({0, 0, 0, 1}, {1, 1, 1, 1}, 0x800000FF);
    recorder->DrawSolidSphere({0, 0, 0, 1}, 1.0f, kOpaqueRed);
    // The box has 6 faces of 2 triangles, so 36 vertices join the blended list because of its
    // alpha 0x80. The opaque sphere adds 310 triangles to the solid list.
    EXPECT_EQ(recorder.List(DebugDraw::kBlendedTriangles).size(), 3u + 36u);
    EXPECT_EQ(recorder.List(DebugDraw::kSolidTriangles).size(), 3u + 310u * 3u);
}

TEST(DebugDrawRecording, ShapesRecordTheirFixedNumbersOfLines)
{
    const Matrix4 at = Translation(5, 6, 7);
    // The lambdas capture nothing and so convert to plain function pointers. The wire sphere's 930
    // lines are the three edges of each of the 310 triangles that the solid sphere has, with
    // shared edges drawn twice.
    const struct
    {
        const char* shape;
        void (*draw)(DebugDraw&, const Matrix4&);
        std::size_t lines;
    } cases[] = {
        {"cross", [](DebugDraw& d, const Matrix4&) { d.DrawCross({0, 0, 0, 1}, 1.0f, kOpaqueRed); }, 3},
        {"box", [](DebugDraw& d, const Matrix4&) { d.DrawBox({0, 0, 0, 1}, {1, 2, 3, 1}, kOpaqueRed); }, 12},
        {"sphere", [](DebugDraw& d, const Matrix4&) { d.DrawSphere({0, 0, 0, 1}, 1.0f, kOpaqueRed); }, 930},
        {"circle", [](DebugDraw& d, const Matrix4&) { d.DrawCircleY({0, 0, 0, 1}, 1.0f, kOpaqueRed); }, 32},
        {"arc", [](DebugDraw& d, const Matrix4& m) { d.DrawArcY(m, 1.0f, kOpaqueRed, 10.0f, 20.0f); }, 32},
        {"oriented sphere", [](DebugDraw& d, const Matrix4& m) { d.DrawOrientedSphere(m, 2.0f, kOpaqueRed); },
         3 * 32 + 3},
        // Sixteen sides of three lines, two arcs a cap.
        {"capsule", [](DebugDraw& d, const Matrix4& m) { d.DrawCapsule(m, 4.0f, 1.0f, kOpaqueRed); },
         16 * 3 + 4 * 32},
    };
    for (const auto& c : cases)
    {
        const Recorder recorder;
        c.draw(*recorder.draw, at);
        // A line is two vertices. The capsule, for instance, has 48 + 128 = 176 lines and so 352
        // vertices.
        EXPECT_EQ(recorder.List(DebugDraw::kLines3D).size(), 2 * c.lines) << c.shape;
    }

    // The capsule's side lines run between the caps' rims, length apart
    // along the local Y axis.
    const Recorder capsule;
    capsule->DrawCapsule(at, 4.0f, 1.0f, kOpaqueRed);
    const Vertices lines = capsule.List(DebugDraw::kLines3D);
    // The matrix puts the centre at (5, 6, 7). With radius 1 and length 4 the second line starts
    // at x = 5 + 1, y = 6 + 2 and ends at y = 6 - 2. The length thus leaves out the caps, which
    // add a radius at each end.
    EXPECT_FLOAT_EQ(lines[2].x, 6.0f);
    EXPECT_FLOAT_EQ(lines[2].y, 8.0f);
    EXPECT_FLOAT_EQ(lines[3].y, 4.0f);
    // The top cap's first arc ends over the top centre.
    const Vertices topArc(lines.begin() + 96, lines.begin() + 96 + 64);
    // The 48 side lines fill the first 96 vertices, so the arc begins there and takes 64. Vertex
    // 31 ends the sixteenth of its 32 lines, halfway round, where the cap is highest: rim height 8
    // plus the radius 1.
    EXPECT_NEAR(topArc[31].y, 8.0f + 1.0f, 1e-5);
}

TEST(DebugDrawRecording, ArcsAndCirclesFollowTheirAngles)
{
    const Matrix4 at = Translation(1, 2, 3);
    const Recorder wrapped;
    const Recorder centred;
    // 270 to 450 degrees is the same arc as -90 to 90, a full turn later. Angles above 360 must be
    // followed as they are, and the start point must match as well as the shape.
    wrapped->DrawArcX(at, 2.0f, kOpaqueRed, 270.0f, 450.0f);
    centred->DrawArcX(at, 2.0f, kOpaqueRed, -90.0f, 90.0f);
    ExpectSameVertices(wrapped.List(DebugDraw::kLines3D), centred.List(DebugDraw::kLines3D), 1e-5f);
    // Local (0, r cos a, r sin a) moved by the matrix.
    const Vertices arc = centred.List(DebugDraw::kLines3D);
    // At -90 degrees the cosine is 0 and the sine -1, so with radius 2 the arc starts at y = 2 and
    // z = 3 - 2 = 1; at +90 degrees it ends at z = 3 + 2 = 5.
    EXPECT_NEAR(arc.front().y, 2.0f, 1e-5);
    EXPECT_NEAR(arc.front().z, 1.0f, 1e-5);
    EXPECT_NEAR(arc.back().z, 5.0f, 1e-5);

    const Recorder point;
    // A radius of 0 is not a special case: the 32 lines are recorded as usual, each shrunk to the
    // centre.
    point->DrawCircleZ({4, 5, 6, 1}, 0.0f, kOpaqueRed);
    const Vertices circle = point.List(DebugDraw::kLines3D);
    ASSERT_EQ(circle.size(), 64u);
    for (const DebugVertex& v : circle)
        EXPECT_TRUE(v.x == 4.0f && v.y == 5.0f && v.z == 6.0f);
}

TEST(DebugDrawRecording, RectanglesOutlineInAFixedOrderAndTextsAreCopied)
{
    const Recorder recorder;
    recorder->DrawRect2D({0.1f, 0.2f, 0.5f, 1}, {0.7f, 0.9f, 0.8f, 1}, kOpaqueRed);
    // The array form lists both x values first and then both y values: left, right, top, bottom as
    // used here. It has no depth, so its lines lie at 0.
    const float rectangle[4] = {0.1f, 0.7f, 0.2f, 0.9f};
    recorder->DrawRect2D(rectangle, kOpaqueRed);
    const Vertices lines = recorder.List(DebugDraw::kLines2D);
    const Vertices expected = {{0.1f, 0.2f, 0.5f, kOpaqueRed}, {0.1f, 0.9f, 0.5f, kOpaqueRed},
                               {0.1f, 0.9f, 0.5f, kOpaqueRed}, {0.7f, 0.9f, 0.5f, kOpaqueRed},
                               {0.7f, 0.9f, 0.5f, kOpaqueRed}, {0.7f, 0.2f, 0.5f, kOpaqueRed},
                               {0.7f, 0.2f, 0.5f, kOpaqueRed}, {0.1f, 0.2f, 0.5f, kOpaqueRed}};
    // The outline goes from the first corner along y, then along x, and back round. Depth comes
    // from the first corner, 0.5, and the second corner's 0.8 is not used. The tolerance is 0
    // because the coordinates are passed on without arithmetic.
    ExpectSameVertices(Vertices(lines.begin(), lines.begin() + 8), expected, 0.0f);
    Vertices flat = expected;
    for (DebugVertex& v : flat)
        v.z = 0.0f;
    ExpectSameVertices(Vertices(lines.begin() + 8, lines.end()), flat, 0.0f);

    std::string text = "100% %s";
    recorder->DrawText(3, 4, kOpaqueRed, text.c_str());
    // The caller's string changes after the call, so the record must hold its own copy. A null
    // text still makes a record, with an empty string.
    text[0] = 'X';
    recorder->DrawText(0, 0, kOpaqueRed, nullptr);
    const std::vector<DebugTextRecord> texts = recorder->GetTexts(0);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_STREQ(texts[0].text.CStr(), "100% %s");
    EXPECT_EQ(texts[0].row, 4);
    EXPECT_STREQ(texts[1].text.CStr(), "");
}

TEST(DebugDrawRecording, ADoubleBufferedRecorderShowsItsLastCompleteStep)
{
    const Recorder single;
    single->DrawLine({0, 0, 0, 1}, {1, 0, 0, 1}, kOpaqueRed, kOpaqueRed);
    EXPECT_EQ(single.List(DebugDraw::kLines3D, 0).size(), 2u);
    single->Clear();
    EXPECT_TRUE(single.List(DebugDraw::kLines3D, 0).empty());

    // Record, switch, clear the new recording set: the step stays in set 0.
    const Recorder twin(true);
    twin->DrawLine({0, 0, 0, 1}, {1, 0, 0, 1}, kOpaqueRed, kOpaqueRed);
    EXPECT_EQ(twin->GetCurrentSet(), 0);
    twin->ToggleList();
    // Clear empties the set now being recorded, which is set 1 after the switch. Called before
    // ToggleList it would wipe the step that was just finished.
    twin->Clear();
    EXPECT_EQ(twin->GetCurrentSet(), 1);
    EXPECT_EQ(twin.List(DebugDraw::kLines3D, 0).size(), 2u);
    // A cross is three lines, so six vertices go to set 1, while the finished step in set 0 keeps
    // its two.
    twin->DrawCross({0, 0, 0, 1}, 1.0f, kOpaqueRed);
    EXPECT_EQ(twin.List(DebugDraw::kLines3D, 1).size(), 6u);
    EXPECT_EQ(twin.List(DebugDraw::kLines3D, 0).size(), 2u);
}

TEST(DebugDrawShading, TrianglesFacingTheLightKeepTheirColourAndOthersDarkenToFortyPercent)
{
    // u and v span the plane across the light (-1, 2, -1); u x v points at it.
    const DebugVertex a{0, 0, 0, 0x80FFFFFF}, b{1, 0, -1, 0x80FFFFFF}, c{-1, -2, -3, 0x80FFFFFF};
    struct Case
    {
        const char* facing;
        DebugVertex corners[3];
        std::uint32_t shaded;
    };
    // For a, b, c the edges (1, 0, -1) and (-1, -2, -3) give the normal (-2, 4, -2), straight at
    // the light. Swapping two corners turns it round. Two equal corners give a zero normal, which
    // counts as dark. 40 percent of 255 is 102, or 0x66, and alpha stays 0x80.
    Case cases[] = {
        {"towards", {a, b, c}, 0x80FFFFFF},
        {"away", {a, c, b}, 0x80666666},
        {"degenerate", {a, a, b}, 0x80666666},
    };
    for (Case& shading : cases)
    {
        // The colours are changed in place, which is why the loop takes each case by a reference
        // that is not const.
        ShadeDebugTriangles(shading.corners, 3);
        for (const DebugVertex& corner : shading.corners)
            EXPECT_EQ(corner.colour, shading.shaded) << shading.facing;
    }
}

namespace
{
// The renderer's recorder and flushes on the Direct3D 11 stand-in.
class DebugDrawFlushTest : public StartedRenderer
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start(DAL_DEVICE_DX11, 320, 200));
        ASSERT_NE(renderer_.debugDraw, nullptr);
        BeginBackbuffer();
        // The log is emptied after the setup, so the draws taken later come from the test's own
        // flushes.
        Log().Clear();
    }

    std::vector<std::uint32_t> Flush3D()
    {
        DebugDraw::Flush(renderer_.context);
        return TakeDraws();
    }

    // What the last map of the shared vertex buffer wrote; the stand-in
    // keeps it after the draw.
    static Vertices LastUpload(std::uint32_t count)
    {
        // The buffer is shared between draws and each upload starts at its beginning. The count
        // must not exceed the last draw, or vertices of an earlier upload would be returned.
        const RefHolder<DAL_VertexBuffer> shared = DebugDraw::GetVertexBuffer();
        const auto& buffer = static_cast<const DAL_DX11_VertexBuffer&>(*shared);
        const auto* first = reinterpret_cast<const DebugVertex*>(buffer.GetCopies().GetCurrent()->GetMemory());
        return {first, first + count};
    }
};
}

TEST_F(DebugDrawFlushTest, LinesAndTrianglesAreDrawnInChunksThatNeverSplitAPrimitive)
{
    for (int i = 0; i < 16385; ++i)
        renderer_.debugDraw->DrawLine({0, 0, 0, 1}, {1, 1, 1, 1}, kOpaqueRed, kOpaqueRed);
    // 16385 lines are 32770 vertices. A draw takes up to 32768 of them, an even number, so the
    // last line goes whole into a second draw.
    EXPECT_EQ(Flush3D(), (std::vector<std::uint32_t>{32768, 2}));
    renderer_.debugDraw->Clear();

    for (int i = 0; i < 10923; ++i)
        renderer_.debugDraw->DrawTriangle({0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, kOpaqueRed, kOpaqueRed,
                                          kOpaqueRed);
    renderer_.debugDraw->DrawTriangle({0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, kOpaqueRed, kOpaqueRed, 0x80FFFFFF);
    // 10923 triangles are 32769 vertices. The chunk stops at 32766, the largest multiple of 3
    // within 32768, and leaves one triangle for the second draw. The third draw is the blended
    // triangle, whose one corner has alpha 0x80.
    EXPECT_EQ(Flush3D(), (std::vector<std::uint32_t>{32766, 3, 3}));
    renderer_.debugDraw->Clear();

    // Triangles are shaded on their way into the buffer; the list keeps its
    // colours.
    renderer_.debugDraw->DrawTriangle({0, 0, 0, 1}, {-1, -2, -3, 1}, {1, 0, -1, 1}, kOpaqueWhite, kOpaqueWhite,
                                      kOpaqueWhite);
    // The corners are ordered so that the triangle faces away from the light, so white is uploaded
    // as 0x66 in each colour channel with alpha unchanged.
    EXPECT_EQ(Flush3D(), (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(LastUpload(3)[2].colour, 0xFF666666u);
    EXPECT_EQ(renderer_.debugDraw->GetVertices(DebugDraw::kSolidTriangles, 0)[2].colour, kOpaqueWhite);
    renderer_.debugDraw->Clear();

    // Two recorders' lines share one draw; empty lists draw nothing.
    const Recorder other;
    for (int i = 0; i < 10; ++i)
    {
        renderer_.debugDraw->DrawLine({0, 0, 0, 1}, {1, 1, 1, 1}, kOpaqueRed, kOpaqueRed);
        other->DrawLine({0, 0, 0, 1}, {1, 1, 1, 1}, kOpaqueRed, kOpaqueRed);
    }
    // Ten lines from each of two recorders are 20 lines, or 40 vertices. Batches are formed by
    // list and not by recorder.
    EXPECT_EQ(Flush3D(), (std::vector<std::uint32_t>{40}));
    renderer_.debugDraw->Clear();
    other->Clear();
    EXPECT_TRUE(Flush3D().empty());

    // The 2D lists go through FlushText: triangles first, then lines.
    renderer_.debugDraw->DrawRect2D({0.1f, 0.1f, 0, 1}, {0.9f, 0.9f, 0, 1}, kOpaqueRed);
    other->DrawTriangle2D({0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, kOpaqueRed, kOpaqueRed, kOpaqueRed);
    DebugDraw::FlushText(renderer_.context);
    // The rectangle was recorded first, yet the triangle's 3 vertices are drawn before its 8: the
    // order follows the kind of list, not the calls.
    EXPECT_EQ(TakeDraws(), (std::vector<std::uint32_t>{3, 8}));
}

TEST_F(DebugDrawFlushTest, RecordedTextsReachTheGridUnformatted)
{
    renderer_.debugDraw->DrawText(2, 1, kOpaqueRed, "50% done %s %d");
    DebugDraw::FlushText(renderer_.context);
    // Column 2 puts two spaces before the 14 characters, hence the 16 compared. The percent signs
    // must come through as written, because the text is data and not a format. The colour is
    // looked up in the same cell, index 2.
    EXPECT_EQ(std::string(renderer_.debugText->GetRowText(1)).substr(0, 16), "  50% done %s %d");
    EXPECT_EQ(renderer_.debugText->GetRowColours(1)[2], kOpaqueRed);

    // A frame draws them and clears both the grid and the renderer's
    // recorder after the present.
    renderer_.context->EndFramebuffer();
    renderer_.context->Unacquire();
    renderer_.Render(nullptr, false, false, nullptr);
    EXPECT_TRUE(renderer_.debugDraw->GetTexts(0).empty());
    EXPECT_EQ(std::string(renderer_.debugText->GetRowText(1)).find('%'), std::string::npos);
}

TEST_F(DebugDrawFlushTest, ShutdownReleasesOnlyTheRenderersRecorder)
{
    // The caller holds the one reference to this recorder, so Shutdown may cut it off from the
    // renderer but must not free it.
    DebugDraw* foreign = renderer_.CreateDebugDraw(true);
    foreign->DrawText(0, 0, kOpaqueRed, "sound");
    renderer_.context->EndFramebuffer();
    renderer_.context->Unacquire();
    renderer_.Shutdown();
    EXPECT_EQ(renderer_.debugDraw, nullptr);
    EXPECT_EQ(renderer_.debugText, nullptr);
    EXPECT_TRUE(foreign->IsOrphaned());
    // Its owner records on and releases it later.
    foreign->DrawCircle2D({0.5f, 0.5f, 0, 1}, 0.1f, kOpaqueRed);
    // This recorder is double buffered, so after the switch the circle's 32 lines, 64 vertices,
    // stay in set 0. Recording works on the lists alone and needs no running renderer.
    foreign->ToggleList();
    EXPECT_EQ(foreign->GetVertices(DebugDraw::kLines2D, 0).size(), 64u);
    EXPECT_EQ(foreign->GetRefCount(), 1);
    // This gives back the last reference, so the pointer must not be used after it.
    foreign->Release();

    // A second start makes a fresh recorder and draws again.
    ASSERT_TRUE(Start(DAL_DEVICE_DX11, 320, 200));
    ASSERT_NE(renderer_.debugDraw, nullptr);
    EXPECT_FALSE(renderer_.debugDraw->IsOrphaned());
    BeginBackbuffer();
    Log().Clear();
    renderer_.debugDraw->DrawLine({0, 0, 0, 1}, {1, 1, 1, 1}, kOpaqueRed, kOpaqueRed);
    EXPECT_EQ(Flush3D(), (std::vector<std::uint32_t>{2}));
}
