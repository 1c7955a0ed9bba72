/*
 * Records debug lines, triangles and texts from any thread and draws them together later. Each
 * DebugDraw keeps its own lists and registers itself with one shared state, which holds the lock,
 * the effect and a single vertex buffer. Init has to set that state up before anything appears;
 * Flush then draws the 3D lists of all registered recorders, and FlushText the 2D lists and the
 * texts. Flushing does not empty the lists, so they are drawn again until Clear. DestroyDebugDraws
 * detaches the recorders and drops the shared resources.
 */
#include "render/DebugDraw.h"

#include "core/CriticalSection.h"
#include "core/VectorMath.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_VertexBuffer.h"
#include "dal/DAL_VertexDeclaration.h"
#include "render/Camera.h"
#include "render/DebugTextGrid.h"
#include "render/Effect.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/EffectPass.h"
#include "render/EffectTechnique.h"
#include "render/Renderer.h"
#include "dal/DAL_Types.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
constexpr float kDebugDegrees = std::numbers::pi_v<float> / 180.0f;

// What all recorders share. The lock and the list live as long as the
// program, so a recorder another thread keeps past the renderer's shutdown
// still has a lock to record under.
struct DebugDrawShared
{
    // Guards the fields below and the lists of every recorder. It must be re-entrant, because
    // DrawCapsule holds it while calling the arc methods, which take it again.
    CriticalSection lock;
    // Plain pointers without ownership: the constructor adds a recorder, its destructor takes it
    // out.
    std::vector<DebugDraw*> recorders;
    Renderer* renderer = nullptr;
    // The techniques and parameters below are plain pointers looked up in this effect, so they are
    // replaced or cleared whenever it is.
    RefHolder<Effect> effect;
    EffectTechnique* render2D = nullptr;
    EffectTechnique* renderSolid3D = nullptr;
    EffectTechnique* renderBlend3D = nullptr;
    EffectParameter* cameraProjection = nullptr;
    EffectParameter* viewport = nullptr;
    RefHolder<DAL_VertexBuffer> vertexBuffer;
    RefHolder<DAL_VertexDeclaration> vertexLayout;
};

DebugDrawShared& DebugShared()
{
    // The initialiser of a local static runs once even when threads race to it, and the lock is
    // created before the pointer can be seen. The object is never deleted, so recorders destroyed
    // late in the program's exit still find it.
    static DebugDrawShared* const shared = [] {
        auto* made = new DebugDrawShared();
        made->lock.Create();
        return made;
    }();
    return *shared;
}

bool IsOpaqueDebugColour(std::uint32_t colour)
{
    // Alpha is the top byte: 0xFF0000FF is opaque, 0x800000FF is not. Even 0xFE counts as
    // see-through and sends a shape to the blended list.
    return (colour >> 24) == 0xFF;
}

DebugVertex MakeDebugVertex(const Vector4& point, std::uint32_t colour)
{
    return {point.x, point.y, point.z, colour};
}

Vector4 TransformDebugPoint(float x, float y, float z, const Matrix4& matrix)
{
    return TransformRowVector({x, y, z, 1.0f}, matrix);
}

// The matrix moved along its own Y axis.
Matrix4 ShiftDebugMatrixAlongY(const Matrix4& matrix, float distance)
{
    // Row 3 is the translation and row 1 the Y axis. The axis is not normalised, so under a scaled
    // matrix the move is scaled like the points are, and equals transforming (0, distance, 0).
    Matrix4 moved = matrix;
    moved.rows[3].x += distance * matrix.rows[1].x;
    moved.rows[3].y += distance * matrix.rows[1].y;
    moved.rows[3].z += distance * matrix.rows[1].z;
    return moved;
}

// The eight corners of a box: c0..c3 on y = min, c4..c7 on y = max.
void DebugBoxCorners(const Vector4& lo, const Vector4& hi, Vector4* corners)
{
    corners[0] = {lo.x, lo.y, lo.z, 1.0f};
    corners[1] = {lo.x, lo.y, hi.z, 1.0f};
    corners[2] = {hi.x, lo.y, hi.z, 1.0f};
    corners[3] = {hi.x, lo.y, lo.z, 1.0f};
    corners[4] = {lo.x, hi.y, lo.z, 1.0f};
    corners[5] = {lo.x, hi.y, hi.z, 1.0f};
    corners[6] = {hi.x, hi.y, hi.z, 1.0f};
    corners[7] = {hi.x, hi.y, lo.z, 1.0f};
}

void TransformDebugCorners(Vector4* corners, const Matrix4& matrix)
{
    for (int i = 0; i < 8; ++i)
        corners[i] = TransformDebugPoint(corners[i].x, corners[i].y, corners[i].z, matrix);
}

// Four edges of the lower face, four of the upper, then the four uprights between them, each edge
// once; a wire box thus costs 24 vertices.
constexpr int kDebugBoxEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                       {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
// Two triangles a face, each wound outwards.
constexpr int kDebugBoxTriangles[12][3] = {{2, 1, 0}, {2, 0, 3}, {4, 5, 6}, {4, 6, 7}, {0, 4, 7}, {0, 7, 3},
                                           {3, 7, 6}, {3, 6, 2}, {0, 5, 4}, {0, 1, 5}, {1, 6, 5}, {1, 2, 6}};

// Thirteen rings 15 degrees apart from pole to pole, with thirteen points 30 degrees apart on
// each; the last point of a ring repeats the first to close it.
constexpr int kDebugSphereSteps = 13;
// The strip has 12 bands x 13 points x 2 = 312 indices, and a strip makes two fewer triangles than
// it has indices. This must change together with the step count.
constexpr int kDebugSphereTriangles = 310;

std::uint8_t ShadeDebugChannel(std::uint32_t colour, int shift, float factor)
{
    // The channel is scaled as a fraction and cut back to a byte: 255 at a factor of 0.4 gives
    // 102.
    const float value = std::clamp(static_cast<float>((colour >> shift) & 0xFF) / 255.0f * factor, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(value * 255.0f);
}

// Copies lists into the shared buffer in draws of at most limit vertices;
// the running count carries over from one recorder's list to the next.
class DebugChunkUpload
{
public:
    // The limit must be a whole number of primitives, or a line or triangle would be split between
    // two draws. It must also fit in the vertex buffer.
    DebugChunkUpload(const RefHolder<DAL_Commandbuffer>& commandbuffer, std::uint32_t limit, bool shade)
        : commandbuffer_(commandbuffer), limit_(limit), shade_(shade)
    {
    }
    // Draws what is left over after the last list, so the object has to go while its pass and
    // primitive type are still set.
    ~DebugChunkUpload() { DrawPending(); }
    DebugChunkUpload(const DebugChunkUpload&) = delete;
    DebugChunkUpload& operator=(const DebugChunkUpload&) = delete;

    // With a limit of 6, lists of 3 and 9 vertices make two draws: the first holds 3 + 3, the
    // second the remaining 6.
    void Add(const std::vector<DebugVertex>& vertices)
    {
        const DAL_VertexBuffer* buffer = DebugShared().vertexBuffer.Get();
        std::size_t copied = 0;
        while (copied < vertices.size() && buffer != nullptr)
        {
            // The buffer is locked only when there is something to copy. Each chunk starts again
            // at the front, hence the discard of the former contents.
            if (pointer_ == nullptr)
                pointer_ = static_cast<DebugVertex*>(
                    DebugShared().vertexBuffer->Lock(kDAL_LockWrite | kDAL_LockDiscard, 0));
            // Without memory the rest of this list is skipped; the next list tries the lock again.
            if (pointer_ == nullptr)
                return;
            const auto take = static_cast<std::uint32_t>(
                std::min<std::size_t>(vertices.size() - copied, limit_ - count_));
            std::memcpy(pointer_ + count_, vertices.data() + copied, take * sizeof(DebugVertex));
            // Shading works on the copy just made, not on the recorder's list. Otherwise a list
            // flushed twice would be darkened twice.
            if (shade_)
                ShadeDebugTriangles(pointer_ + count_, take);
            count_ += take;
            copied += take;
            if (count_ == limit_)
                DrawPending();
        }
    }

private:
    void DrawPending()
    {
        if (pointer_ == nullptr)
            return;
        // The buffer is unlocked before the draw reads it, and the empty pointer makes the next
        // Add lock it afresh.
        DebugShared().vertexBuffer->Unlock();
        pointer_ = nullptr;
        if (count_ == 0)
            return;
        const std::uint32_t offset = 0;
        const std::uint32_t stride = sizeof(DebugVertex);
        commandbuffer_->SetVertexBuffers(&DebugShared().vertexBuffer, 1, &offset, &stride);
        commandbuffer_->SetVertexDeclaration(DebugShared().vertexLayout);
        commandbuffer_->Draw(count_, 0);
        count_ = 0;
    }

    // Held by reference, so the caller's holder must outlive the upload.
    const RefHolder<DAL_Commandbuffer>& commandbuffer_;
    const std::uint32_t limit_;
    const bool shade_;
    // Vertices written into the chunk so far; back at 0 after each draw.
    std::uint32_t count_ = 0;
    // Set only while the vertex buffer is locked, which is how DrawPending tells whether there is
    // anything to finish.
    DebugVertex* pointer_ = nullptr;
};

// Viewport mapping 0..1 from the top left onto clip space, no index
// buffer, the debug vertex layout.
void PrepareDebugDraws(const RefHolder<DAL_Commandbuffer>& commandbuffer)
{
    DebugDrawShared& shared = DebugShared();
    // Scale and offset: x becomes 2x - 1 and y becomes 1 - 2y, so (0, 0) lands on (-1, 1), the top
    // left, and (0.5, 0.5) on the centre.
    if (shared.viewport != nullptr)
        shared.viewport->SetFloat4(2.0f, -2.0f, -1.0f, 1.0f);
    commandbuffer->SetIndexBuffer(RefHolder<DAL_IndexBuffer>(), 0);
    commandbuffer->SetVertexDeclaration(shared.vertexLayout);
}

// One pass of a debug technique; nothing when the technique is missing.
class DebugPassScope
{
public:
    // A missing technique or pass leaves the scope closed, and the caller has to ask IsOpen before
    // drawing. An open pass is ended by the destructor, so two passes must not overlap in scope.
    DebugPassScope(const RefHolder<DAL_Commandbuffer>& commandbuffer, EffectTechnique* technique)
        : pass_(technique != nullptr ? technique->GetPass(0) : nullptr)
    {
        if (pass_ == nullptr)
            return;
        pass_->Begin(commandbuffer, false);
        pass_->Commit();
    }
    ~DebugPassScope()
    {
        if (pass_ != nullptr)
            pass_->End();
    }
    DebugPassScope(const DebugPassScope&) = delete;
    DebugPassScope& operator=(const DebugPassScope&) = delete;

    bool IsOpen() const { return pass_ != nullptr; }

private:
    EffectPass* pass_;
};
}

void ShadeDebugTriangles(DebugVertex* vertices, std::uint32_t count)
{
    const float lightLength = std::sqrt(6.0f);
    // The direction (-1, 2, -1) has length sqrt(6), so dividing by that makes it a unit vector
    // pointing towards the light, mostly upwards.
    const Vector4 light = {-1.0f / lightLength, 2.0f / lightLength, -1.0f / lightLength, 0.0f};
    // Vertices beyond the last full triangle are left as they are.
    for (std::uint32_t first = 0; first + 3 <= count; first += 3)
    {
        DebugVertex* corner = vertices + first;
        const Vector4 ab = {corner[1].x - corner[0].x, corner[1].y - corner[0].y, corner[1].z - corner[0].z, 0.0f};
        const Vector4 bc = {corner[2].x - corner[1].x, corner[2].y - corner[1].y, corner[2].z - corner[1].z, 0.0f};
        // The normal follows the winding, so a triangle wound the other way is lit as if seen from
        // behind.
        const Vector4 normal = Cross3(ab, bc);
        const float length = std::sqrt(Dot3(normal, normal));
        // A degenerate triangle has no facing; it takes the darkest shade.
        const float facing = length > 0.0f ? Dot3(normal, light) / length : 0.0f;
        // Brightness runs from 0.4 for faces turned away to 1.0 for faces square to the light. A
        // box's upper face has a facing of 2 / sqrt(6) = 0.816 and gets about 0.89.
        const float factor = 0.4f + 0.6f * std::max(0.0f, facing);
        for (int i = 0; i < 3; ++i)
        {
            const std::uint32_t colour = corner[i].colour;
            // Each corner keeps its own colour and its alpha; only the three lower bytes are
            // scaled.
            corner[i].colour = (colour & 0xFF000000u) | ShadeDebugChannel(colour, 0, factor) |
                               (std::uint32_t{ShadeDebugChannel(colour, 8, factor)} << 8) |
                               (std::uint32_t{ShadeDebugChannel(colour, 16, factor)} << 16);
        }
    }
}

DebugDraw::DebugDraw(bool doubleBuffered) : doubleBuffered_(doubleBuffered)
{
    CriticalSectionGuard guard(DebugShared().lock);
    // From here on every flush includes this recorder.
    DebugShared().recorders.push_back(this);
}

DebugDraw::~DebugDraw()
{
    CriticalSectionGuard guard(DebugShared().lock);
    std::vector<DebugDraw*>& recorders = DebugShared().recorders;
    const auto found = std::find(recorders.begin(), recorders.end(), this);
    // After DestroyDebugDraws the list no longer names this recorder, so not finding it is a
    // normal case.
    if (found != recorders.end())
        recorders.erase(found);
}

void DebugDraw::Clear()
{
    // Only the set being recorded is emptied; the other one keeps its contents.
    CriticalSectionGuard guard(DebugShared().lock);
    ListSet& set = Recording();
    for (std::vector<DebugVertex>& list : set.vertices)
        list.clear();
    set.texts.clear();
    drawn_ = false;
}

void DebugDraw::MarkDrawn()
{
    CriticalSectionGuard guard(DebugShared().lock);
    drawn_ = true;
}

bool DebugDraw::WasDrawn() const
{
    CriticalSectionGuard guard(DebugShared().lock);
    return drawn_;
}

void DebugDraw::ToggleList()
{
    CriticalSectionGuard guard(DebugShared().lock);
    // Flips between sets 0 and 1. Nothing is emptied, so a set that is switched to still holds its
    // earlier contents until Clear is called.
    currentSet_ ^= 1;
}

void DebugDraw::AddLine(List list, const Vector4& from, const Vector4& to, std::uint32_t colourFrom,
                        std::uint32_t colourTo)
{
    // Takes no lock itself: the caller must hold it, as push_back may move a list that a flush is
    // reading. Vertices go in by twos, so a line list keeps an even length.
    std::vector<DebugVertex>& vertices = Recording().vertices[list];
    vertices.push_back(MakeDebugVertex(from, colourFrom));
    vertices.push_back(MakeDebugVertex(to, colourTo));
}

void DebugDraw::AddTriangle(List list, const Vector4& a, const Vector4& b, const Vector4& c, std::uint32_t colourA,
                            std::uint32_t colourB, std::uint32_t colourC)
{
    // The caller must hold the lock here too. Vertices go in by threes, which shading and the
    // triangle draws count on.
    std::vector<DebugVertex>& vertices = Recording().vertices[list];
    vertices.push_back(MakeDebugVertex(a, colourA));
    vertices.push_back(MakeDebugVertex(b, colourB));
    vertices.push_back(MakeDebugVertex(c, colourC));
}

void DebugDraw::DrawLine(const Vector4& from, const Vector4& to, std::uint32_t colourFrom, std::uint32_t colourTo)
{
    CriticalSectionGuard guard(DebugShared().lock);
    AddLine(kLines3D, from, to, colourFrom, colourTo);
}

void DebugDraw::DrawCross(const Vector4& centre, float halfSize, std::uint32_t colour)
{
    CriticalSectionGuard guard(DebugShared().lock);
    // Each arm runs halfSize to both sides of the centre along a world axis, so it is twice
    // halfSize long.
    const float h = halfSize;
    AddLine(kLines3D, {centre.x - h, centre.y, centre.z, 1.0f}, {centre.x + h, centre.y, centre.z, 1.0f}, colour,
            colour);
    AddLine(kLines3D, {centre.x, centre.y - h, centre.z, 1.0f}, {centre.x, centre.y + h, centre.z, 1.0f}, colour,
            colour);
    AddLine(kLines3D, {centre.x, centre.y, centre.z - h, 1.0f}, {centre.x, centre.y, centre.z + h, 1.0f}, colour,
            colour);
}

void DebugDraw::DrawBox(const Vector4& boxMin, const Vector4& boxMax, std::uint32_t colour)
{
    // The identity matrix leaves the corners in place, so both kinds of wire box share one path.
    DrawOrientedBox(boxMin, boxMax, IdentityMatrix(), colour);
}

void DebugDraw::DrawOrientedBox(const Vector4& boxMin, const Vector4& boxMax, const Matrix4& matrix,
                                std::uint32_t colour)
{
    Vector4 corners[8];
    DebugBoxCorners(boxMin, boxMax, corners);
    // The corners are worked out before the lock is taken, which keeps other recording threads
    // waiting for less time.
    TransformDebugCorners(corners, matrix);
    CriticalSectionGuard guard(DebugShared().lock);
    for (const auto& edge : kDebugBoxEdges)
        AddLine(kLines3D, corners[edge[0]], corners[edge[1]], colour, colour);
}

// Picks the list by alpha and adds 36 vertices. Swapping the minimum and maximum on one axis, or
// using a mirroring matrix, would turn the winding inwards and so change the shading.
void DebugDraw::AddSolidBox(const Vector4* corners, std::uint32_t colour)
{
    const List list = IsOpaqueDebugColour(colour) ? kSolidTriangles : kBlendedTriangles;
    CriticalSectionGuard guard(DebugShared().lock);
    for (const auto& triangle : kDebugBoxTriangles)
        AddTriangle(list, corners[triangle[0]], corners[triangle[1]], corners[triangle[2]], colour, colour, colour);
}

void DebugDraw::DrawSolidBox(const Vector4& boxMin, const Vector4& boxMax, std::uint32_t colour)
{
    Vector4 corners[8];
    DebugBoxCorners(boxMin, boxMax, corners);
    AddSolidBox(corners, colour);
}

void DebugDraw::DrawSolidOrientedBox(const Vector4& boxMin, const Vector4& boxMax, const Matrix4& matrix,
                                     std::uint32_t colour)
{
    Vector4 corners[8];
    DebugBoxCorners(boxMin, boxMax, corners);
    TransformDebugCorners(corners, matrix);
    AddSolidBox(corners, colour);
}

void DebugDraw::AddSphereStrip(const Vector4& centre, float radius, std::uint32_t colour, bool solid)
{
    // Points are laid out ring by ring, so point k of ring i is at i x 13 + k and the one below it
    // 13 further on.
    Vector4 points[kDebugSphereSteps * kDebugSphereSteps];
    for (int i = 0; i < kDebugSphereSteps; ++i)
    {
        const float theta = static_cast<float>(i) * 15.0f * kDebugDegrees;
        for (int k = 0; k < kDebugSphereSteps; ++k)
        {
            const float phi = static_cast<float>(k) * 30.0f * kDebugDegrees;
            points[i * kDebugSphereSteps + k] = {centre.x - radius * std::sin(theta) * std::sin(phi),
                                            centre.y + radius * std::cos(theta),
                                            centre.z - radius * std::sin(theta) * std::cos(phi), 1.0f};
        }
    }
    int strip[kDebugSphereTriangles + 2];
    int at = 0;
    // Each band alternates between its upper and lower ring. All bands form one strip: the
    // triangles joining two bands have two corners on the same spot, because a ring ends where it
    // starts, and so cover no area.
    for (int i = 0; i < kDebugSphereSteps - 1; ++i)
        for (int k = 0; k < kDebugSphereSteps; ++k)
        {
            strip[at++] = i * kDebugSphereSteps + k;
            strip[at++] = i * kDebugSphereSteps + k + kDebugSphereSteps;
        }
    const List list = IsOpaqueDebugColour(colour) ? kSolidTriangles : kBlendedTriangles;
    CriticalSectionGuard guard(DebugShared().lock);
    for (int t = 0; t < kDebugSphereTriangles; ++t)
    {
        // A strip's winding alternates, so every odd triangle swaps its first two corners to keep
        // all of them facing outwards.
        const bool even = t % 2 == 0;
        const Vector4& a = points[even ? strip[t] : strip[t + 1]];
        const Vector4& b = points[even ? strip[t + 1] : strip[t]];
        const Vector4& c = points[strip[t + 2]];
        if (solid)
            AddTriangle(list, a, b, c, colour, colour, colour);
        else
        {
            // In wire form each triangle gives its three sides, so edges shared by neighbours are
            // recorded more than once.
            AddLine(kLines3D, a, b, colour, colour);
            AddLine(kLines3D, b, c, colour, colour);
            AddLine(kLines3D, c, a, colour, colour);
        }
    }
}

void DebugDraw::DrawSphere(const Vector4& centre, float radius, std::uint32_t colour)
{
    AddSphereStrip(centre, radius, colour, false);
}

void DebugDraw::DrawSolidSphere(const Vector4& centre, float radius, std::uint32_t colour)
{
    AddSphereStrip(centre, radius, colour, true);
}

// Segments from angle 0 round to the start again, each (cos, sin) pair
// turned from the one before.
template <typename Point>
void DebugDraw::AddCircle(List list, std::uint32_t colour, std::uint32_t segments, Point point)
{
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(segments);
    const float stepCos = std::cos(step);
    const float stepSin = std::sin(step);
    float cosine = 1.0f;
    float sine = 0.0f;
    CriticalSectionGuard guard(DebugShared().lock);
    for (std::uint32_t segment = 0; segment < segments; ++segment)
    {
        // The angle-sum formulas advance the pair by one step without a sine or cosine call per
        // segment. With 4 segments the step is 90 degrees and (1, 0) goes to (0, 1), then (-1, 0).
        const float nextCosine = cosine * stepCos - sine * stepSin;
        const float nextSine = sine * stepCos + cosine * stepSin;
        AddLine(list, point(cosine, sine), point(nextCosine, nextSine), colour, colour);
        cosine = nextCosine;
        sine = nextSine;
    }
}

void DebugDraw::DrawCircleX(const Vector4& centre, float radius, std::uint32_t colour)
{
    AddCircle(kLines3D, colour, kCircleSegments, [&](float c, float s) {
        return Vector4{centre.x, centre.y + radius * c, centre.z + radius * s, 1.0f};
    });
}

void DebugDraw::DrawCircleY(const Vector4& centre, float radius, std::uint32_t colour)
{
    AddCircle(kLines3D, colour, kCircleSegments, [&](float c, float s) {
        return Vector4{centre.x + radius * c, centre.y, centre.z + radius * s, 1.0f};
    });
}

void DebugDraw::DrawCircleZ(const Vector4& centre, float radius, std::uint32_t colour)
{
    AddCircle(kLines3D, colour, kCircleSegments, [&](float c, float s) {
        return Vector4{centre.x + radius * c, centre.y + radius * s, centre.z, 1.0f};
    });
}

void DebugDraw::DrawCircle2D(const Vector4& centre, float radius, std::uint32_t colour)
{
    // The radius is applied to x and y alike in 0..1 picture coordinates, so it is a share of the
    // width across and of the height down; the shape is round only on a square picture.
    AddCircle(kLines2D, colour, kCircleSegments, [&](float c, float s) {
        return Vector4{centre.x + radius * c, centre.y + radius * s, centre.z, 1.0f};
    });
}

// 33 points from start to end, each angle's sine and cosine taken anew.
template <typename Point>
void DebugDraw::AddArc(const Matrix4& matrix, std::uint32_t colour, float startAngle, float endAngle, Point point)
{
    Vector4 points[kCircleSegments + 1];
    for (std::uint32_t i = 0; i <= kCircleSegments; ++i)
    {
        // Runs evenly from the start angle to the end angle in degrees: for 270 to 450 the middle
        // point, 16 of 32, is at 360. An end below the start simply runs backwards.
        const float degrees =
            startAngle + static_cast<float>(i) * (endAngle - startAngle) / static_cast<float>(kCircleSegments);
        const Vector4 local = point(std::cos(degrees * kDebugDegrees), std::sin(degrees * kDebugDegrees));
        points[i] = TransformDebugPoint(local.x, local.y, local.z, matrix);
    }
    // The points are complete before the lock is taken.
    CriticalSectionGuard guard(DebugShared().lock);
    for (std::uint32_t i = 0; i < kCircleSegments; ++i)
        AddLine(kLines3D, points[i], points[i + 1], colour, colour);
}

void DebugDraw::DrawArcX(const Matrix4& matrix, float radius, std::uint32_t colour, float startAngle, float endAngle)
{
    AddArc(matrix, colour, startAngle, endAngle,
           [radius](float c, float s) { return Vector4{0.0f, radius * c, radius * s, 1.0f}; });
}

void DebugDraw::DrawArcY(const Matrix4& matrix, float radius, std::uint32_t colour, float startAngle, float endAngle)
{
    AddArc(matrix, colour, startAngle, endAngle,
           [radius](float c, float s) { return Vector4{radius * c, 0.0f, radius * s, 1.0f}; });
}

void DebugDraw::DrawArcZ(const Matrix4& matrix, float radius, std::uint32_t colour, float startAngle, float endAngle)
{
    AddArc(matrix, colour, startAngle, endAngle,
           [radius](float c, float s) { return Vector4{radius * c, radius * s, 0.0f, 1.0f}; });
}

void DebugDraw::DrawOrientedSphere(const Matrix4& matrix, float radius, std::uint32_t colour)
{
    // Three full circles and a cross through the matrix's translation. The circles follow the
    // matrix, while the cross keeps to the world axes.
    DrawArcX(matrix, radius, colour, 0.0f, 360.0f);
    DrawArcY(matrix, radius, colour, 0.0f, 360.0f);
    DrawArcZ(matrix, radius, colour, 0.0f, 360.0f);
    DrawCross(matrix.rows[3], radius, colour);
}

void DebugDraw::DrawCapsule(const Matrix4& matrix, float length, float radius, std::uint32_t colour)
{
    // The length is measured between the centres of the two caps, so the whole capsule is length
    // plus twice the radius tall.
    const float half = length * 0.5f;
    // The sides and both caps in one hold, so a flush never sees half a
    // capsule.
    CriticalSectionGuard guard(DebugShared().lock);
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(kCapsuleSides);
    const float stepCos = std::cos(step);
    const float stepSin = std::sin(step);
    float c0 = 1.0f;
    float s0 = 0.0f;
    for (std::uint32_t side = 0; side < kCapsuleSides; ++side)
    {
        const float c1 = c0 * stepCos - s0 * stepSin;
        const float s1 = s0 * stepCos + c0 * stepSin;
        const Vector4 top0 = TransformDebugPoint(radius * c0, half, radius * s0, matrix);
        const Vector4 top1 = TransformDebugPoint(radius * c1, half, radius * s1, matrix);
        const Vector4 bottom0 = TransformDebugPoint(radius * c0, -half, radius * s0, matrix);
        const Vector4 bottom1 = TransformDebugPoint(radius * c1, -half, radius * s1, matrix);
        // Each step adds a piece of the upper ring, one upright and a piece of the lower ring; the
        // upright at the far side comes with the next step.
        AddLine(kLines3D, top0, top1, colour, colour);
        AddLine(kLines3D, top0, bottom0, colour, colour);
        AddLine(kLines3D, bottom0, bottom1, colour, colour);
        c0 = c1;
        s0 = s1;
    }
    const Matrix4 topCap = ShiftDebugMatrixAlongY(matrix, half);
    // The X arc has its cosine on Y, which is positive from 270 to 450 degrees; the Z arc has its
    // sine on Y, positive from 0 to 180. Both therefore bulge upwards from the upper ring.
    DrawArcX(topCap, radius, colour, 270.0f, 450.0f);
    DrawArcZ(topCap, radius, colour, 0.0f, 180.0f);
    const Matrix4 bottomCap = ShiftDebugMatrixAlongY(matrix, -half);
    // The complementary halves, where cosine and sine are negative, give the lower cap.
    DrawArcX(bottomCap, radius, colour, 90.0f, 270.0f);
    DrawArcZ(bottomCap, radius, colour, 180.0f, 360.0f);
}

void DebugDraw::DrawTriangle(const Vector4& a, const Vector4& b, const Vector4& c, std::uint32_t colourA,
                             std::uint32_t colourB, std::uint32_t colourC)
{
    // One see-through corner is enough to send the whole triangle to the blended list.
    const bool solid = IsOpaqueDebugColour(colourA) && IsOpaqueDebugColour(colourB) && IsOpaqueDebugColour(colourC);
    CriticalSectionGuard guard(DebugShared().lock);
    AddTriangle(solid ? kSolidTriangles : kBlendedTriangles, a, b, c, colourA, colourB, colourC);
}

void DebugDraw::DrawLine2D(const Vector4& from, const Vector4& to, std::uint32_t colourFrom, std::uint32_t colourTo)
{
    CriticalSectionGuard guard(DebugShared().lock);
    AddLine(kLines2D, from, to, colourFrom, colourTo);
}

void DebugDraw::DrawTriangle2D(const Vector4& a, const Vector4& b, const Vector4& c, std::uint32_t colourA,
                               std::uint32_t colourB, std::uint32_t colourC)
{
    CriticalSectionGuard guard(DebugShared().lock);
    // 2D triangles share one list whatever their alpha.
    AddTriangle(kTriangles2D, a, b, c, colourA, colourB, colourC);
}

void DebugDraw::DrawRect2D(const Vector4& a, const Vector4& b, std::uint32_t colour)
{
    // All four corners take their depth from a; the z of b is not used.
    const Vector4 topLeft = {a.x, a.y, a.z, 1.0f};
    const Vector4 bottomLeft = {a.x, b.y, a.z, 1.0f};
    const Vector4 bottomRight = {b.x, b.y, a.z, 1.0f};
    const Vector4 topRight = {b.x, a.y, a.z, 1.0f};
    CriticalSectionGuard guard(DebugShared().lock);
    AddLine(kLines2D, topLeft, bottomLeft, colour, colour);
    AddLine(kLines2D, bottomLeft, bottomRight, colour, colour);
    AddLine(kLines2D, bottomRight, topRight, colour, colour);
    AddLine(kLines2D, topRight, topLeft, colour, colour);
}

void DebugDraw::DrawRect2D(const float* rectangle, std::uint32_t colour)
{
    // The array is ordered x, x, y, y: {0.1, 0.5, 0.2, 0.8} spans (0.1, 0.2) to (0.5, 0.8).
    DrawRect2D({rectangle[0], rectangle[2], 0.0f, 1.0f}, {rectangle[1], rectangle[3], 0.0f, 1.0f}, colour);
}

void DebugDraw::DrawText(std::int32_t column, std::int32_t row, std::uint32_t colour, const char* text)
{
    // A null text is recorded as an empty one. The string is made before the lock is taken to keep
    // the hold short.
    String copy(text != nullptr ? text : "");
    CriticalSectionGuard guard(DebugShared().lock);
    Recording().texts.push_back({column, row, colour, std::move(copy)});
}

std::vector<DebugVertex> DebugDraw::GetVertices(List list, std::uint32_t set) const
{
    CriticalSectionGuard guard(DebugShared().lock);
    // Only the lowest bit counts, so the index stays within the two sets: 2 reads set 0. The list
    // is returned by value, and the caller can read it without the lock.
    return sets_[set & 1].vertices[list];
}

std::vector<DebugTextRecord> DebugDraw::GetTexts(std::uint32_t set) const
{
    CriticalSectionGuard guard(DebugShared().lock);
    return sets_[set & 1].texts;
}

std::int32_t DebugDraw::GetCurrentSet() const
{
    CriticalSectionGuard guard(DebugShared().lock);
    return currentSet_;
}

RefHolder<DAL_VertexBuffer> DebugDraw::GetVertexBuffer()
{
    CriticalSectionGuard guard(DebugShared().lock);
    return DebugShared().vertexBuffer;
}

bool DebugDraw::IsOrphaned() const
{
    CriticalSectionGuard guard(DebugShared().lock);
    return orphaned_;
}

void DebugDraw::Init(Renderer& renderer)
{
    DebugDrawShared& shared = DebugShared();
    CriticalSectionGuard guard(shared.lock);
    shared.renderer = &renderer;
    shared.effect = EffectManager::Instance().GetEffect("DrawDebug.efo");
    const Effect* effect = shared.effect.Get();
    // Without the effect every lookup is null; the passes then stay closed and the flushes draw no
    // geometry.
    shared.render2D = effect != nullptr ? effect->FindTechnique("Render2D") : nullptr;
    shared.renderSolid3D = effect != nullptr ? effect->FindTechnique("RenderSolid3D") : nullptr;
    shared.renderBlend3D = effect != nullptr ? effect->FindTechnique("RenderBlend3D") : nullptr;
    shared.cameraProjection = effect != nullptr ? effect->FindParameter("IN_CameraProjectionMatrix") : nullptr;
    shared.viewport = effect != nullptr ? effect->FindParameter("IN_Viewport") : nullptr;
    // Releasing first lets Init run again, and leaves no old buffer behind when the renderer has
    // no device.
    shared.vertexBuffer.Release();
    shared.vertexLayout.Release();
    DAL_Device* device = renderer.device;
    if (device == nullptr)
        return;
    device->CreateVertexBuffer(&shared.vertexBuffer, kBufferBytes, true, false, kBufferCopies, 0, nullptr);
    // The layout must match DebugVertex: three floats of position, then the colour bytes with red
    // lowest and alpha highest.
    const DAL_VertexElement elements[2] = {
        DAL_MakeVertexElement("POSITION", DAL_FORMAT_R32G32B32_FLOAT, offsetof(DebugVertex, x)),
        DAL_MakeVertexElement("COLOR", DAL_FORMAT_R8G8B8A8_UNORM, offsetof(DebugVertex, colour))};
    device->CreateVertexDeclaration(&shared.vertexLayout, elements, 2);
}

void DebugDraw::Flush(const RefHolder<DAL_Commandbuffer>& commandbuffer)
{
    DebugDrawShared& shared = DebugShared();
    // Held for the whole flush, so the lists cannot change while they are copied; recording
    // threads wait until it ends.
    CriticalSectionGuard guard(shared.lock);
    if (!commandbuffer || !shared.vertexBuffer)
        return;
    Camera* camera = shared.renderer != nullptr ? shared.renderer->camera : nullptr;
    if (camera != nullptr && shared.cameraProjection != nullptr)
    {
        // The placement may have changed since the matrices were last computed, so they are
        // brought up to date before being handed to the effect.
        camera->Update();
        shared.cameraProjection->SetMatrix(&camera->viewProjectionMatrix.rows[0].x);
    }
    PrepareDebugDraws(commandbuffer);
    {
        // The inner block ends the solid pass before the blended one begins. Solid shapes come
        // first so that see-through ones can mix with what lies behind them.
        const DebugPassScope solid(commandbuffer, shared.renderSolid3D);
        if (solid.IsOpen())
        {
            // Lines go through the solid pass whatever their alpha, and unshaded, as they have no
            // surface normal.
            DrawEveryRecorder(commandbuffer, DAL_PRIMITIVE_LINES, kLines3D, kLineChunk, false);
            DrawEveryRecorder(commandbuffer, DAL_PRIMITIVE_TRIANGLES, kSolidTriangles, kTriangleChunk, true);
        }
    }
    const DebugPassScope blended(commandbuffer, shared.renderBlend3D);
    if (blended.IsOpen())
        DrawEveryRecorder(commandbuffer, DAL_PRIMITIVE_TRIANGLES, kBlendedTriangles, kTriangleChunk, true);
}

void DebugDraw::DrawEveryRecorder(const RefHolder<DAL_Commandbuffer>& commandbuffer, DAL_PrimitiveType primitive,
                                  List list, std::uint32_t limit, bool shade)
{
    commandbuffer->SetPrimitiveType(primitive);
    // One upload serves all recorders, so many short lists share a draw. It is destroyed on
    // return, which draws the remainder with this primitive type.
    DebugChunkUpload upload(commandbuffer, limit, shade);
    for (const DebugDraw* recorder : DebugShared().recorders)
        upload.Add(recorder->Drawn().vertices[list]);
}

void DebugDraw::FlushText(const RefHolder<DAL_Commandbuffer>& commandbuffer)
{
    DebugDrawShared& shared = DebugShared();
    CriticalSectionGuard guard(shared.lock);
    if (commandbuffer && shared.vertexBuffer)
    {
        PrepareDebugDraws(commandbuffer);
        const DebugPassScope pass(commandbuffer, shared.render2D);
        if (pass.IsOpen())
        {
            DrawEveryRecorder(commandbuffer, DAL_PRIMITIVE_TRIANGLES, kTriangles2D, kTriangleChunk, false);
            // Lines follow the triangles and so are drawn over them. They use the triangle chunk
            // as their limit, which must therefore be divisible by 2 as well as 3.
            DrawEveryRecorder(commandbuffer, DAL_PRIMITIVE_LINES, kLines2D, kTriangleChunk, false);
        }
    }
    // The grid's lock is taken under the debug lock, never the other way.
    Renderer* renderer = shared.renderer;
    // Texts need only the renderer, so they are printed even when the geometry above was skipped.
    if (renderer == nullptr)
        return;
    // Recorded texts are printed as they are, never read as formats.
    for (const DebugDraw* recorder : shared.recorders)
        for (const DebugTextRecord& record : recorder->Drawn().texts)
            renderer->Printf(record.column, record.row, record.colour, "%s", record.text.CStr());
}

void DestroyDebugDraws()
{
    DebugDrawShared& shared = DebugShared();
    CriticalSectionGuard guard(shared.lock);
    // Whoever still holds a recorder keeps it; it just is drawn no more.
    for (DebugDraw* recorder : shared.recorders)
        recorder->orphaned_ = true;
    // Only the constructor adds to this list, so a recorder detached here is not drawn after a
    // later Init either. It can still record, since the lock remains.
    shared.recorders.clear();
    shared.effect.Release();
    shared.render2D = nullptr;
    shared.renderSolid3D = nullptr;
    shared.renderBlend3D = nullptr;
    shared.cameraProjection = nullptr;
    shared.viewport = nullptr;
    // With the buffer and the renderer gone, a flush that comes later returns without drawing.
    shared.vertexBuffer.Release();
    shared.vertexLayout.Release();
    shared.renderer = nullptr;
}
