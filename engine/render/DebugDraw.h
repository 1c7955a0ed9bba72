#pragma once

#include "core/Matrix4.h"
#include "core/RefCounted.h"
#include "core/RefHolder.h"
#include "core/String.h"
#include "core/Vector4.h"
#include "dal/DAL_Types.h"

#include <cstdint>
#include <vector>

class DAL_Commandbuffer;
class DAL_VertexBuffer;
class Renderer;

// The vertex of every debug list and of the shared vertex buffer; colour
// bytes red, green, blue, alpha.
struct DebugVertex
{
    float x;
    float y;
    float z;
    std::uint32_t colour;
};
static_assert(sizeof(DebugVertex) == 16, "debug vertices are 16 bytes in the vertex buffer");

// One recorded text for the debug text grid.
struct DebugTextRecord
{
    std::int32_t column;
    std::int32_t row;
    std::uint32_t colour;
    String text;
};

// Darkens each triangle's colours by how far it faces away from the light
// (-1, 2, -1): 0.4 + 0.6 * max(0, N.L); alpha stays.
void ShadeDebugTriangles(DebugVertex* vertices, std::uint32_t count);

// A recorder of debug geometry and texts for one frame. Any thread records
// into a recorder of its own; the renderer draws the lists of every live
// recorder at fixed points of its frame. A double-buffered recorder draws
// the set it does not record into, so its owner switches sets once a step.
// Colours are 32-bit words, red in the lowest byte and alpha in the highest;
// 2D positions run 0..1 from the top left of the screen.
class DebugDraw : public RefCounted
{
public:
    enum List : std::uint32_t
    {
        kLines3D,
        kSolidTriangles,
        kBlendedTriangles,
        kLines2D,
        kTriangles2D,
        kVertexListCount,
    };
    static constexpr std::uint32_t kBufferBytes = 0x80000;
    static constexpr std::uint32_t kBufferCopies = 4;
    // Draw sizes, multiples of two and three so no primitive straddles two.
    static constexpr std::uint32_t kLineChunk = 32768;
    static constexpr std::uint32_t kTriangleChunk = 32766;
    static constexpr std::uint32_t kCircleSegments = 32;
    static constexpr std::uint32_t kCapsuleSides = 16;

    // Joins the list of live recorders.
    explicit DebugDraw(bool doubleBuffered);

    // Empties the recording set; the recorder counts as not drawn again.
    void Clear();
    void ToggleList();
    // Set by the scene path that drew this recorder's 3D geometry.
    void MarkDrawn();
    bool WasDrawn() const;

    void DrawLine(const Vector4& from, const Vector4& to, std::uint32_t colourFrom, std::uint32_t colourTo);
    void DrawCross(const Vector4& centre, float halfSize, std::uint32_t colour);
    void DrawBox(const Vector4& boxMin, const Vector4& boxMax, std::uint32_t colour);
    void DrawOrientedBox(const Vector4& boxMin, const Vector4& boxMax, const Matrix4& matrix, std::uint32_t colour);
    void DrawSolidBox(const Vector4& boxMin, const Vector4& boxMax, std::uint32_t colour);
    void DrawSolidOrientedBox(const Vector4& boxMin, const Vector4& boxMax, const Matrix4& matrix,
                              std::uint32_t colour);
    void DrawSphere(const Vector4& centre, float radius, std::uint32_t colour);
    void DrawSolidSphere(const Vector4& centre, float radius, std::uint32_t colour);
    void DrawCircleX(const Vector4& centre, float radius, std::uint32_t colour);
    void DrawCircleY(const Vector4& centre, float radius, std::uint32_t colour);
    void DrawCircleZ(const Vector4& centre, float radius, std::uint32_t colour);
    // Angles in degrees; 32 segments from start to end.
    void DrawArcX(const Matrix4& matrix, float radius, std::uint32_t colour, float startAngle, float endAngle);
    void DrawArcY(const Matrix4& matrix, float radius, std::uint32_t colour, float startAngle, float endAngle);
    void DrawArcZ(const Matrix4& matrix, float radius, std::uint32_t colour, float startAngle, float endAngle);
    void DrawOrientedSphere(const Matrix4& matrix, float radius, std::uint32_t colour);
    // Along the matrix's local Y axis, length between the caps' centres.
    void DrawCapsule(const Matrix4& matrix, float length, float radius, std::uint32_t colour);
    // Solid only when all three colours are opaque, else blended.
    void DrawTriangle(const Vector4& a, const Vector4& b, const Vector4& c, std::uint32_t colourA,
                      std::uint32_t colourB, std::uint32_t colourC);
    void DrawLine2D(const Vector4& from, const Vector4& to, std::uint32_t colourFrom, std::uint32_t colourTo);
    void DrawTriangle2D(const Vector4& a, const Vector4& b, const Vector4& c, std::uint32_t colourA,
                        std::uint32_t colourB, std::uint32_t colourC);
    void DrawCircle2D(const Vector4& centre, float radius, std::uint32_t colour);
    void DrawRect2D(const Vector4& a, const Vector4& b, std::uint32_t colour);
    // rectangle: left, right, top, bottom.
    void DrawRect2D(const float* rectangle, std::uint32_t colour);
    // The text is copied and later written into the debug text grid as it
    // stands; null is an empty text.
    void DrawText(std::int32_t column, std::int32_t row, std::uint32_t colour, const char* text);

    // The effect, vertex buffer and layout every recorder shares, on the
    // renderer's device; flushes draw with the renderer's camera and write
    // texts into its debug text grid.
    static void Init(Renderer& renderer);
    // The 3D lists of every recorder, over the scene.
    static void Flush(const RefHolder<DAL_Commandbuffer>& commandbuffer);
    // The 2D lists of every recorder, then their texts into the grid.
    static void FlushText(const RefHolder<DAL_Commandbuffer>& commandbuffer);

    // The vertex buffer every recorder's draws go through.
    static RefHolder<DAL_VertexBuffer> GetVertexBuffer();
    // Copies of the lists of one set, taken under the debug lock.
    std::vector<DebugVertex> GetVertices(List list, std::uint32_t set) const;
    std::vector<DebugTextRecord> GetTexts(std::uint32_t set) const;
    std::int32_t GetCurrentSet() const;
    bool IsDoubleBuffered() const { return doubleBuffered_; }
    // Set once the renderer has shut down while another owner held this
    // recorder: it records on, harmlessly, and is drawn no more.
    bool IsOrphaned() const;

private:
    friend void DestroyDebugDraws();
    struct ListSet
    {
        std::vector<DebugVertex> vertices[kVertexListCount];
        std::vector<DebugTextRecord> texts;
    };

    ~DebugDraw() override;

    // One list of every recorder's drawn set, under the debug lock.
    static void DrawEveryRecorder(const RefHolder<DAL_Commandbuffer>& commandbuffer, DAL_PrimitiveType primitive,
                                  List list, std::uint32_t limit, bool shade);

    ListSet& Recording() { return sets_[currentSet_]; }
    const ListSet& Drawn() const { return sets_[doubleBuffered_ ? currentSet_ ^ 1 : 0]; }
    void AddLine(List list, const Vector4& from, const Vector4& to, std::uint32_t colourFrom,
                 std::uint32_t colourTo);
    void AddTriangle(List list, const Vector4& a, const Vector4& b, const Vector4& c, std::uint32_t colourA,
                     std::uint32_t colourB, std::uint32_t colourC);
    void AddSolidBox(const Vector4* corners, std::uint32_t colour);
    void AddSphereStrip(const Vector4& centre, float radius, std::uint32_t colour, bool solid);
    template <typename Point>
    void AddCircle(List list, std::uint32_t colour, std::uint32_t segments, Point point);
    template <typename Point>
    void AddArc(const Matrix4& matrix, std::uint32_t colour, float startAngle, float endAngle, Point point);

    ListSet sets_[2];
    std::int32_t currentSet_ = 0;
    const bool doubleBuffered_;
    bool orphaned_ = false;
    bool drawn_ = false;
};

// At renderer shutdown, after the renderer released its own recorder:
// recorders other owners still hold leave the list (orphaned, still theirs
// to release), then the shared effect, buffer and layout go.
void DestroyDebugDraws();
