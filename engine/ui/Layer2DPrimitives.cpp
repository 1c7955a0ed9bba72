/*
 * Turns the layer's draw calls into vertices appended to batches. A draw raises primitiveCount_,
 * packs its colours, gets a batch for its textures, samplers and pass from one of the Open
 * helpers, and appends six vertices per quad, three per triangle or two per line. The layer's
 * blendMode_ and z_ are read during the call, so they must be set before the draw they are meant
 * for. Plain and Transformed variants share their helpers and differ only in passing a null or a
 * real matrix.
 */
#include "ui/Layer2D.h"

#include <algorithm>

namespace
{
using QuadColours = std::uint32_t[4];

// Widens one coordinate pair to the two that a vertex holds. The second pair is zero, for draws
// that bring coordinates for a single texture.
Vector4 PrimitivePairs(const Layer2DUV& uv)
{
    return {uv.u, uv.v, 0.0f, 0.0f};
}

// Takes x from one corner and y, z and w from the other, so a side corner gets its depth from the
// corner that gives its y. Across (30, 60, 5, 1) and down (10, 20, 2, 1) give (30, 20, 2, 1).
Vector4 PrimitiveCorner(const Vector4& across, const Vector4& down)
{
    return {across.x, down.y, down.z, down.w};
}

// The coordinates of a corner built like its position: u from one corner,
// v from the other, for both pairs.
Vector4 PrimitiveUvCorner(const Vector4& across, const Vector4& down)
{
    // Across (1, 1, 0.75, 1) and down (0, 0, 0.5, 0.25) give (1, 0, 0.75, 0.25). Taking z from
    // down, as PrimitiveCorner does, would give the second pair the u of the wrong side.
    return {across.x, down.y, across.z, down.w};
}

// Multiplies a row vector by the matrix, with the translation in the fourth row. p.w is not read:
// the fourth row is added in full, as if w were 1, so the centre offsets from PrimitiveQuadCorners
// still get the translation although their w has been subtracted down to 0.
Vector4 PrimitiveTransformed(const Vector4& p, const Matrix4& m)
{
    const Vector4* r = m.rows;
    return {p.x * r[0].x + p.y * r[1].x + p.z * r[2].x + r[3].x, p.x * r[0].y + p.y * r[1].y + p.z * r[2].y + r[3].y,
            p.x * r[0].z + p.y * r[1].z + p.z * r[2].z + r[3].z, p.x * r[0].w + p.y * r[1].w + p.z * r[2].w + r[3].w};
}

// The four corners from two, turned by the matrix (when given) about the
// quad's centre; only x and y move.
void PrimitiveQuadCorners(const Vector4& topLeft, const Vector4& bottomRight, const Matrix4* matrix,
                          Vector4 (&corners)[4])
{
    // The order is top left, top right, bottom right, bottom left. The index lists of the quad
    // appenders and the callers' colour and coordinate arrays rely on it.
    corners[0] = topLeft;
    corners[1] = PrimitiveCorner(bottomRight, topLeft);
    corners[2] = bottomRight;
    corners[3] = PrimitiveCorner(topLeft, bottomRight);
    // Without a matrix the corners stay exactly as given, free of the rounding that subtracting
    // and adding the centre could bring.
    if (matrix == nullptr)
        return;
    // For corners (10, 20) and (30, 60) the centre is (20, 40). A quarter turn with rows (0, 1)
    // and (-1, 0) takes the top left offset (-10, -20) to (20, -10), so that corner lands on (40,
    // 30).
    const Vector4 centre = {(topLeft.x + bottomRight.x) * 0.5f, (topLeft.y + bottomRight.y) * 0.5f,
                            (topLeft.z + bottomRight.z) * 0.5f, (topLeft.w + bottomRight.w) * 0.5f};
    for (Vector4& corner : corners)
    {
        // The translation row is added to the offset, so a matrix with a translation also shifts
        // the quad. The z offset is 0 when both given corners have the same depth; otherwise the
        // third row moves x and y as well.
        const Vector4 turned = PrimitiveTransformed(
            {corner.x - centre.x, corner.y - centre.y, corner.z - centre.z, corner.w - centre.w}, *matrix);
        corner.x = turned.x + centre.x;
        corner.y = turned.y + centre.y;
    }
}

// uv holds two coordinate pairs, the first in x and y and the second in z and w; both go into the
// vertex unchanged.
Layer2DVertex PrimitiveVertex(const Vector4& position, const Vector4& uv, std::uint32_t colour)
{
    return {{position.x, position.y, position.z, position.w}, {uv.x, uv.y, uv.z, uv.w}, colour};
}

// count must not exceed the length of either array: it is 3 for a triangle and 4 for a quad or a
// set of masks.
void PackPrimitiveColours(const Vector4* colours, std::uint32_t* packed, std::size_t count)
{
    for (std::size_t index = 0; index < count; ++index)
        packed[index] = PackLayer2DColour(colours[index]);
}

// The whole texture, from 0 to 1 in both coordinate pairs.
constexpr Vector4 kFullUvTopLeft = {0.0f, 0.0f, 0.0f, 0.0f};
constexpr Vector4 kFullUvBottomRight = {1.0f, 1.0f, 1.0f, 1.0f};
} // namespace

// An empty holder gives the layer's whiteTexture_, so draws without a texture put the same entry
// in their batch key and need no separate path.
DAL_Texture2D* Layer2D::TextureOrWhite(const RefHolder<DAL_Texture2D>& texture) const
{
    return texture ? texture.Get() : whiteTexture_.Get();
}

// Finds or opens the batch for a draw with one texture. The second texture and sampler slots get
// fixed values, so they never tell two such draws apart. The pass comes from SelectPass, unlike
// OpenDouble, where the caller names it.
Layer2DBatch* Layer2D::OpenSingle(std::int32_t type, const RefHolder<DAL_Texture2D>& texture, bool clamp)
{
    BatchKey key;
    key.type = type;
    key.texture0 = TextureOrWhite(texture);
    // Lines ignore clamp and use the wrapping linear sampler, so line draws cannot differ in their
    // key through this argument.
    key.sampler0 = type == DAL_PRIMITIVE_LINES ? samplerStates_[kWrapLinear].Get() : GetSampler(clamp);
    key.texture1 = whiteTexture_.Get();
    key.sampler1 = samplerStates_[kWrapLinear].Get();
    return FindOrOpenBatch(key, SelectPass());
}

// Finds or opens the batch for a draw with two textures in the pass that the caller names. The
// key's type is not set here and stays at the BatchKey default. When colors is given it must point
// to four values, which become part of the key; null leaves the key's own colours in place.
Layer2DBatch* Layer2D::OpenDouble(Pass pass, const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                  const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const std::uint32_t* colors)
{
    BatchKey key;
    key.texture0 = TextureOrWhite(texture0);
    key.sampler0 = GetSampler(clamp0);
    key.texture1 = TextureOrWhite(texture1);
    key.sampler1 = GetSampler(clamp1);
    if (colors != nullptr)
        std::copy(colors, colors + 4, key.colors);
    return FindOrOpenBatch(key, passes_[pass]);
}

// Finds or opens the batch for a draw with the caller's pixel shader. The shader is handed over
// beside the key, and no pass is chosen here.
Layer2DBatch* Layer2D::OpenCustom(const RefHolder<DAL_PixelShader>& shader, const RefHolder<DAL_Texture2D>& texture0,
                                  bool clamp0, const RefHolder<DAL_Texture2D>& texture1, bool clamp1)
{
    BatchKey key;
    key.texture0 = TextureOrWhite(texture0);
    key.sampler0 = GetSampler(clamp0);
    key.texture1 = TextureOrWhite(texture1);
    key.sampler1 = GetSampler(clamp1);
    return FindOrOpenCustomBatch(key, shader);
}

// Finds or opens the batch for a masked draw. The four masks are packed into the key's colours, so
// they belong to the batch and not to its vertices. This also counts the primitive, which is why
// the masked draw helpers must not raise primitiveCount_ themselves.
Layer2DBatch& Layer2D::OpenMasked(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                  const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const Vector4 (&masks)[4])
{
    ++primitiveCount_;
    std::uint32_t maskColours[4];
    PackPrimitiveColours(masks, maskColours, 4);
    return *OpenDouble(kDrawMask, texture0, clamp0, texture1, clamp1, maskColours);
}

// Additive and multiply blending take the kDrawCombineMullAlpha pass, and other blend modes take
// kDrawCombine. The choice is made anew for each draw, so a later change of blendMode_ does not
// touch the pass already chosen for earlier ones.
Layer2D::Pass Layer2D::CombinePass() const
{
    return blendMode_ == kLayer2DAdditive || blendMode_ == kLayer2DMultiply ? kDrawCombineMullAlpha : kDrawCombine;
}

// Appends an upright rectangle in one colour. A rectangle has no depth of its own, so both corners
// take the layer's current z_, with w at 1.
void Layer2D::AppendRect(Layer2DBatch& batch, const Layer2DRect& rect, std::uint32_t colour, const Vector4& uvTopLeft,
                         const Vector4& uvBottomRight)
{
    const Vector4 topLeft = {rect.left, rect.top, z_, 1.0f};
    const Vector4 bottomRight = {rect.right, rect.bottom, z_, 1.0f};
    const QuadColours colours = {colour, colour, colour, colour};
    AppendQuad(batch, topLeft, uvTopLeft, bottomRight, uvBottomRight, colours, nullptr);
}

// Appends a quad given by two opposite corners as two triangles. Colours are one per corner,
// clockwise from the top left when y points down. The matrix may be null; otherwise it turns the
// positions only.
void Layer2D::AppendQuad(Layer2DBatch& batch, const Vector4& topLeft, const Vector4& uvTopLeft,
                         const Vector4& bottomRight, const Vector4& uvBottomRight, const std::uint32_t (&colours)[4],
                         const Matrix4* matrix)
{
    Vector4 corners[4];
    PrimitiveQuadCorners(topLeft, bottomRight, matrix, corners);
    // The coordinates are built from the unturned corners, so the picture turns together with the
    // quad.
    const Vector4 uvs[4] = {uvTopLeft, PrimitiveUvCorner(uvBottomRight, uvTopLeft), uvBottomRight,
                            PrimitiveUvCorner(uvTopLeft, uvBottomRight)};
    // The triangles 0, 1, 2 and 0, 2, 3 share the diagonal from top left to bottom right and run
    // round the quad in the same direction, so both face the same way. Corners 0 and 2 are stored
    // twice because the batch holds plain vertices without an index list.
    for (const int corner : {0, 1, 2, 0, 2, 3})
        batch.AppendVertex(PrimitiveVertex(corners[corner], uvs[corner], colours[corner]));
}

// Works like AppendQuad, but takes coordinates for each corner from the record instead of deriving
// two of them. The picture can therefore be mirrored, turned or skewed inside the quad. The second
// coordinate pair is zero.
void Layer2D::AppendQuadRecord(Layer2DBatch& batch, const Layer2DQuadRecord& record, const Matrix4* matrix)
{
    std::uint32_t colours[4];
    PackPrimitiveColours(record.colours, colours, 4);
    Vector4 corners[4];
    PrimitiveQuadCorners(record.topLeft, record.bottomRight, matrix, corners);
    for (const int corner : {0, 1, 2, 0, 2, 3})
        batch.AppendVertex(PrimitiveVertex(corners[corner], PrimitivePairs(record.uvs[corner]), colours[corner]));
}

// Appends three vertices in the given order. Unlike a quad, a triangle is transformed about the
// origin of its coordinates and not about its own centre, and z and w are replaced along with x
// and y. Without a matrix the points go in unchanged.
void Layer2D::AppendTriangle(Layer2DBatch& batch, const Vector4 (&points)[3], const std::uint32_t (&colours)[3],
                             const Vector4 (&uvs)[3], const Matrix4* matrix)
{
    for (int vertex = 0; vertex < 3; ++vertex)
    {
        const Vector4 position = matrix != nullptr ? PrimitiveTransformed(points[vertex], *matrix) : points[vertex];
        batch.AppendVertex(PrimitiveVertex(position, uvs[vertex], colours[vertex]));
    }
}

// Draws the whole texture over the rectangle, tinted with an already packed colour.
void Layer2D::DrawTextureRect(const RefHolder<DAL_Texture2D>& texture, bool clamp, std::uint32_t colour,
                              const Layer2DRect& rect)
{
    ++primitiveCount_;
    AppendRect(*OpenSingle(DAL_PRIMITIVE_TRIANGLES, texture, clamp), rect, colour, kFullUvTopLeft,
               kFullUvBottomRight);
}

// Draws a part of the texture. The edges are used as given, so swapping uLeft and uRight mirrors
// the picture.
void Layer2D::DrawTextureRectUV(const RefHolder<DAL_Texture2D>& texture, bool clamp, std::uint32_t colour,
                                const Layer2DRect& rect, const Layer2DUVRect& uvRect)
{
    ++primitiveCount_;
    AppendRect(*OpenSingle(DAL_PRIMITIVE_TRIANGLES, texture, clamp), rect, colour,
               {uvRect.uLeft, uvRect.vTop, 0.0f, 0.0f}, {uvRect.uRight, uvRect.vBottom, 0.0f, 0.0f});
}

// Only packs the colour and forwards; DrawTextureRect does the counting, so the primitive is
// counted once.
void Layer2D::DrawTextureRectF(const RefHolder<DAL_Texture2D>& texture, bool clamp, const Vector4& colour,
                               const Layer2DRect& rect)
{
    DrawTextureRect(texture, clamp, PackLayer2DColour(colour), rect);
}

// Takes the texture part as two coordinate corners and a colour still to be packed. It appends
// directly instead of forwarding, so it counts the primitive itself.
void Layer2D::DrawTextureRectUVF(const RefHolder<DAL_Texture2D>& texture, bool clamp, const Vector4& colour,
                                 const Layer2DRect& rect, const Layer2DUV& uvTopLeft, const Layer2DUV& uvBottomRight)
{
    ++primitiveCount_;
    AppendRect(*OpenSingle(DAL_PRIMITIVE_TRIANGLES, texture, clamp), rect, PackLayer2DColour(colour),
               PrimitivePairs(uvTopLeft), PrimitivePairs(uvBottomRight));
}

// Shared body of DrawQuad and DrawQuadTransformed, with a null matrix for the plain one. The
// corners bring their own z and w, so the layer's z_ plays no part here.
void Layer2D::DrawQuadWith(const RefHolder<DAL_Texture2D>& texture, bool clamp, const Vector4& topLeft,
                           const Layer2DUV& uvTopLeft, const Vector4& bottomRight, const Layer2DUV& uvBottomRight,
                           const Vector4 (&colours)[4], const Matrix4* matrix)
{
    ++primitiveCount_;
    std::uint32_t packed[4];
    PackPrimitiveColours(colours, packed, 4);
    AppendQuad(*OpenSingle(DAL_PRIMITIVE_TRIANGLES, texture, clamp), topLeft, PrimitivePairs(uvTopLeft),
               bottomRight, PrimitivePairs(uvBottomRight), packed, matrix);
}

void Layer2D::DrawQuad(const RefHolder<DAL_Texture2D>& texture, bool clamp, const Vector4& topLeft,
                       const Layer2DUV& uvTopLeft, const Vector4& bottomRight, const Layer2DUV& uvBottomRight,
                       const Vector4 (&colours)[4])
{
    DrawQuadWith(texture, clamp, topLeft, uvTopLeft, bottomRight, uvBottomRight, colours, nullptr);
}

// The matrix works about the quad's own centre, so a pure rotation turns the quad in place and the
// caller need not move it to the origin first.
void Layer2D::DrawQuadTransformed(const RefHolder<DAL_Texture2D>& texture, bool clamp, const Vector4& topLeft,
                                  const Layer2DUV& uvTopLeft, const Vector4& bottomRight,
                                  const Layer2DUV& uvBottomRight, const Vector4 (&colours)[4], const Matrix4& matrix)
{
    DrawQuadWith(texture, clamp, topLeft, uvTopLeft, bottomRight, uvBottomRight, colours, &matrix);
}

// The record brings the corners, a colour for each corner and four separate coordinate pairs;
// AppendQuadRecord packs the colours.
void Layer2D::DrawQuadRecord(const RefHolder<DAL_Texture2D>& texture, bool clamp, const Layer2DQuadRecord& record)
{
    ++primitiveCount_;
    AppendQuadRecord(*OpenSingle(DAL_PRIMITIVE_TRIANGLES, texture, clamp), record, nullptr);
}

// Only the positions are turned; the record's coordinates and colours stay with their corners.
void Layer2D::DrawQuadRecordTransformed(const RefHolder<DAL_Texture2D>& texture, bool clamp,
                                        const Layer2DQuadRecord& record, const Matrix4& matrix)
{
    ++primitiveCount_;
    AppendQuadRecord(*OpenSingle(DAL_PRIMITIVE_TRIANGLES, texture, clamp), record, &matrix);
}

// Draws many rectangles with one texture into a single batch, which is looked up once before the
// loop. Colours pair with rectangles by index, and surplus colours are ignored.
void Layer2D::DrawTextureRects(const RefHolder<DAL_Texture2D>& texture, bool clamp,
                               std::span<const std::uint32_t> colours, std::span<const Layer2DRect> rects)
{
    // An empty list still counts as one primitive, so 0 rectangles add 1 and 5 rectangles add 5.
    primitiveCount_ += static_cast<std::uint32_t>(std::max<std::size_t>(rects.size(), 1));
    Layer2DBatch& batch = *OpenSingle(DAL_PRIMITIVE_TRIANGLES, texture, clamp);
    // With too few colours no rectangle is drawn, not even those that have one. The count has been
    // raised and the batch opened by then.
    if (colours.size() < rects.size())
        return;
    for (std::size_t index = 0; index < rects.size(); ++index)
        AppendRect(batch, rects[index], colours[index], kFullUvTopLeft, kFullUvBottomRight);
}

// Draws quads from parallel lists, where topLefts sets the number of quads. Every quad takes one
// entry from each other list and four entries from colours, in the corner order of AppendQuad.
void Layer2D::DrawQuads(const RefHolder<DAL_Texture2D>& texture, bool clamp, std::span<const Vector4> topLefts,
                        std::span<const Layer2DUV> uvTopLefts, std::span<const Vector4> bottomRights,
                        std::span<const Layer2DUV> uvBottomRights, std::span<const Vector4> colours)
{
    const std::size_t count = topLefts.size();
    primitiveCount_ += static_cast<std::uint32_t>(std::max<std::size_t>(count, 1));
    Layer2DBatch& batch = *OpenSingle(DAL_PRIMITIVE_TRIANGLES, texture, clamp);
    // All lists are checked before the first vertex, so either every quad is handed on or none is.
    // Dividing the number of colours avoids an overflow in count * 4 and rounds down: 11 colours
    // are enough for 2 quads, so a call with 3 draws nothing.
    if (uvTopLefts.size() < count || bottomRights.size() < count || uvBottomRights.size() < count ||
        colours.size() / 4 < count)
        return;
    for (std::size_t index = 0; index < count; ++index)
    {
        std::uint32_t packed[4];
        // Quad 2 takes the colours 8 to 11.
        PackPrimitiveColours(&colours[index * 4], packed, 4);
        AppendQuad(batch, topLefts[index], PrimitivePairs(uvTopLefts[index]), bottomRights[index],
                   PrimitivePairs(uvBottomRights[index]), packed, nullptr);
    }
}

// Draws records into one batch that is looked up once. An empty list appends nothing, but still
// opens the batch and counts as one primitive. There are no parallel lists here, so no lengths
// need checking.
void Layer2D::DrawQuadRecords(const RefHolder<DAL_Texture2D>& texture, bool clamp,
                              std::span<const Layer2DQuadRecord> records)
{
    primitiveCount_ += static_cast<std::uint32_t>(std::max<std::size_t>(records.size(), 1));
    Layer2DBatch& batch = *OpenSingle(DAL_PRIMITIVE_TRIANGLES, texture, clamp);
    for (const Layer2DQuadRecord& record : records)
        AppendQuadRecord(batch, record, nullptr);
}

// Draws a textured triangle without a tint: every bit of the vertex colours is set, which means
// full value in all channels.
void Layer2D::DrawTextureTriangle(const RefHolder<DAL_Texture2D>& texture, bool clamp, const Vector4& point0,
                                  const Layer2DUV& uv0, const Vector4& point1, const Layer2DUV& uv1,
                                  const Vector4& point2, const Layer2DUV& uv2)
{
    ++primitiveCount_;
    const Vector4 points[3] = {point0, point1, point2};
    const std::uint32_t colours[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    const Vector4 uvs[3] = {PrimitivePairs(uv0), PrimitivePairs(uv1), PrimitivePairs(uv2)};
    AppendTriangle(*OpenSingle(DAL_PRIMITIVE_TRIANGLES, texture, clamp), points, colours, uvs, nullptr);
}

// Takes a position, a colour and one coordinate pair for each vertex and gathers them into the
// arrays that AppendTriangle expects. Index 0, 1 and 2 must mean the same vertex in all three
// arrays.
void Layer2D::DrawTriangle(const RefHolder<DAL_Texture2D>& texture, bool clamp, const Vector4& point0,
                           const Vector4& colour0, const Layer2DUV& uv0, const Vector4& point1,
                           const Vector4& colour1, const Layer2DUV& uv1, const Vector4& point2,
                           const Vector4& colour2, const Layer2DUV& uv2)
{
    ++primitiveCount_;
    const Vector4 points[3] = {point0, point1, point2};
    const std::uint32_t colours[3] = {PackLayer2DColour(colour0), PackLayer2DColour(colour1),
                                      PackLayer2DColour(colour2)};
    const Vector4 uvs[3] = {PrimitivePairs(uv0), PrimitivePairs(uv1), PrimitivePairs(uv2)};
    AppendTriangle(*OpenSingle(DAL_PRIMITIVE_TRIANGLES, texture, clamp), points, colours, uvs, nullptr);
}

// Passes both coordinate pairs through as given, while the other single-texture triangle draws set
// the second pair to zero. The batch still comes from OpenSingle, so the second texture slot holds
// whiteTexture_.
void Layer2D::DrawTriangleTwoUV(const RefHolder<DAL_Texture2D>& texture, bool clamp, const Vector4 (&points)[3],
                                const Vector4 (&colours)[3], const Vector4 (&uvs)[3])
{
    ++primitiveCount_;
    std::uint32_t packed[3];
    PackPrimitiveColours(colours, packed, 3);
    AppendTriangle(*OpenSingle(DAL_PRIMITIVE_TRIANGLES, texture, clamp), points, packed, uvs, nullptr);
}

// Draws triangle records into one batch, looked up once before the loop. As with the other lists,
// an empty one counts as one primitive and appends nothing.
void Layer2D::DrawTriangleRecords(const RefHolder<DAL_Texture2D>& texture, bool clamp,
                                  std::span<const Layer2DTriangleRecord> records)
{
    primitiveCount_ += static_cast<std::uint32_t>(std::max<std::size_t>(records.size(), 1));
    Layer2DBatch& batch = *OpenSingle(DAL_PRIMITIVE_TRIANGLES, texture, clamp);
    for (const Layer2DTriangleRecord& record : records)
    {
        // The colours are packed anew for each record, since every vertex has its own.
        std::uint32_t packed[3];
        PackPrimitiveColours(record.colours, packed, 3);
        const Vector4 uvs[3] = {PrimitivePairs(record.uvs[0]), PrimitivePairs(record.uvs[1]),
                                PrimitivePairs(record.uvs[2])};
        AppendTriangle(batch, record.points, packed, uvs, nullptr);
    }
}

// Draws a rectangle with two textures, each with its own part. The first part fills x and y of the
// coordinates and the second fills z and w: parts starting at (0, 0) and (0.5, 0.25) give the top
// left corner (0, 0, 0.5, 0.25). The pass follows the current blend mode.
void Layer2D::DrawCombinedRect(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                               const RefHolder<DAL_Texture2D>& texture1, bool clamp1, std::uint32_t colour,
                               const Layer2DRect& rect, const Layer2DUVRect& uvRect0, const Layer2DUVRect& uvRect1)
{
    ++primitiveCount_;
    AppendRect(*OpenDouble(CombinePass(), texture0, clamp0, texture1, clamp1, nullptr), rect, colour,
               {uvRect0.uLeft, uvRect0.vTop, uvRect1.uLeft, uvRect1.vTop},
               {uvRect0.uRight, uvRect0.vBottom, uvRect1.uRight, uvRect1.vBottom});
}

// Shared body of the combined and multiplied quads, which differ only in the pass. The coordinates
// already hold both pairs. No colours go into the key, as only masked draws use them; the quad's
// own colours travel in its vertices.
void Layer2D::DrawTwoTextureQuad(Pass pass, const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                 const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const Vector4& topLeft,
                                 const Vector4& uvTopLeft, const Vector4& bottomRight, const Vector4& uvBottomRight,
                                 const Vector4 (&colours)[4], const Matrix4* matrix)
{
    ++primitiveCount_;
    std::uint32_t packed[4];
    PackPrimitiveColours(colours, packed, 4);
    AppendQuad(*OpenDouble(pass, texture0, clamp0, texture1, clamp1, nullptr), topLeft, uvTopLeft, bottomRight,
               uvBottomRight, packed, matrix);
}

// The triangle counterpart of DrawTwoTextureQuad. A matrix here moves the points about the origin,
// through AppendTriangle.
void Layer2D::DrawTwoTextureTriangle(Pass pass, const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                     const RefHolder<DAL_Texture2D>& texture1, bool clamp1,
                                     const Vector4 (&points)[3], const Vector4 (&colours)[3], const Vector4 (&uvs)[3],
                                     const Matrix4* matrix)
{
    ++primitiveCount_;
    std::uint32_t packed[3];
    PackPrimitiveColours(colours, packed, 3);
    AppendTriangle(*OpenDouble(pass, texture0, clamp0, texture1, clamp1, nullptr), points, packed, uvs, matrix);
}

// Each uv argument carries the first texture's coordinates in x and y and the second's in z and w.
void Layer2D::DrawCombinedQuad(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                               const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const Vector4& topLeft,
                               const Vector4& uvTopLeft, const Vector4& bottomRight, const Vector4& uvBottomRight,
                               const Vector4 (&colours)[4])
{
    DrawTwoTextureQuad(CombinePass(), texture0, clamp0, texture1, clamp1, topLeft, uvTopLeft, bottomRight,
                       uvBottomRight, colours, nullptr);
}

// Picks the pass from the blend mode just as the plain variant does, then turns the quad about its
// centre.
void Layer2D::DrawCombinedQuadTransformed(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                          const RefHolder<DAL_Texture2D>& texture1, bool clamp1,
                                          const Vector4& topLeft, const Vector4& uvTopLeft,
                                          const Vector4& bottomRight, const Vector4& uvBottomRight,
                                          const Vector4 (&colours)[4], const Matrix4& matrix)
{
    DrawTwoTextureQuad(CombinePass(), texture0, clamp0, texture1, clamp1, topLeft, uvTopLeft, bottomRight,
                       uvBottomRight, colours, &matrix);
}

// The pass is fixed to kDrawMultiply, so the layer's blend mode has no say in choosing it, in
// contrast to the combined draws.
void Layer2D::DrawMultipliedQuad(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                 const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const Vector4& topLeft,
                                 const Vector4& uvTopLeft, const Vector4& bottomRight, const Vector4& uvBottomRight,
                                 const Vector4 (&colours)[4])
{
    DrawTwoTextureQuad(kDrawMultiply, texture0, clamp0, texture1, clamp1, topLeft, uvTopLeft, bottomRight,
                       uvBottomRight, colours, nullptr);
}

// Takes the same fixed pass as DrawMultipliedQuad; the matrix changes only the x and y of the
// corners.
void Layer2D::DrawMultipliedQuadTransformed(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                            const RefHolder<DAL_Texture2D>& texture1, bool clamp1,
                                            const Vector4& topLeft, const Vector4& uvTopLeft,
                                            const Vector4& bottomRight, const Vector4& uvBottomRight,
                                            const Vector4 (&colours)[4], const Matrix4& matrix)
{
    DrawTwoTextureQuad(kDrawMultiply, texture0, clamp0, texture1, clamp1, topLeft, uvTopLeft, bottomRight,
                       uvBottomRight, colours, &matrix);
}

// Shared body of the two masked quad draws. One colour serves all four corners, since the four
// masks are not corner colours but go into the batch key through OpenMasked, which also counts the
// primitive.
void Layer2D::DrawMaskedQuadWith(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                 const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const Vector4& topLeft,
                                 const Vector4& uvTopLeft, const Vector4& bottomRight, const Vector4& uvBottomRight,
                                 const Vector4& colour, const Vector4 (&masks)[4], const Matrix4* matrix)
{
    const std::uint32_t packed = PackLayer2DColour(colour);
    const QuadColours colours = {packed, packed, packed, packed};
    AppendQuad(OpenMasked(texture0, clamp0, texture1, clamp1, masks), topLeft, uvTopLeft, bottomRight, uvBottomRight,
               colours, matrix);
}

void Layer2D::DrawMaskedQuad(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                             const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const Vector4& topLeft,
                             const Vector4& uvTopLeft, const Vector4& bottomRight, const Vector4& uvBottomRight,
                             const Vector4& colour, const Vector4 (&masks)[4])
{
    DrawMaskedQuadWith(texture0, clamp0, texture1, clamp1, topLeft, uvTopLeft, bottomRight, uvBottomRight, colour,
                       masks, nullptr);
}

// The matrix affects the corners alone; the masks reach the batch unchanged.
void Layer2D::DrawMaskedQuadTransformed(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                        const RefHolder<DAL_Texture2D>& texture1, bool clamp1,
                                        const Vector4& topLeft, const Vector4& uvTopLeft, const Vector4& bottomRight,
                                        const Vector4& uvBottomRight, const Vector4& colour,
                                        const Vector4 (&masks)[4], const Matrix4& matrix)
{
    DrawMaskedQuadWith(texture0, clamp0, texture1, clamp1, topLeft, uvTopLeft, bottomRight, uvBottomRight, colour,
                       masks, &matrix);
}

// Colours, points and coordinates are matched by index, and the pass depends on the current blend
// mode.
void Layer2D::DrawCombinedTriangle(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                   const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const Vector4 (&points)[3],
                                   const Vector4 (&colours)[3], const Vector4 (&uvs)[3])
{
    DrawTwoTextureTriangle(CombinePass(), texture0, clamp0, texture1, clamp1, points, colours, uvs, nullptr);
}

// To turn the triangle in place, the matrix must itself hold the move to the pivot and back,
// because no centre is taken out as it is for quads.
void Layer2D::DrawCombinedTriangleTransformed(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                              const RefHolder<DAL_Texture2D>& texture1, bool clamp1,
                                              const Vector4 (&points)[3], const Vector4 (&colours)[3],
                                              const Vector4 (&uvs)[3], const Matrix4& matrix)
{
    DrawTwoTextureTriangle(CombinePass(), texture0, clamp0, texture1, clamp1, points, colours, uvs, &matrix);
}

// Uses kDrawMultiply whatever the blend mode is, like the multiplied quads.
void Layer2D::DrawMultipliedTriangle(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                     const RefHolder<DAL_Texture2D>& texture1, bool clamp1,
                                     const Vector4 (&points)[3], const Vector4 (&colours)[3],
                                     const Vector4 (&uvs)[3])
{
    DrawTwoTextureTriangle(kDrawMultiply, texture0, clamp0, texture1, clamp1, points, colours, uvs, nullptr);
}

void Layer2D::DrawMultipliedTriangleTransformed(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                                const RefHolder<DAL_Texture2D>& texture1, bool clamp1,
                                                const Vector4 (&points)[3], const Vector4 (&colours)[3],
                                                const Vector4 (&uvs)[3], const Matrix4& matrix)
{
    DrawTwoTextureTriangle(kDrawMultiply, texture0, clamp0, texture1, clamp1, points, colours, uvs, &matrix);
}

// Shared body of the masked triangle draws. There are four masks although a triangle has three
// corners, because they describe the batch and not the vertices. The primitive is counted in
// OpenMasked, so there is no increment here.
void Layer2D::DrawMaskedTriangleWith(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                     const RefHolder<DAL_Texture2D>& texture1, bool clamp1,
                                     const Vector4 (&points)[3], const Vector4 (&uvs)[3], const Vector4& colour,
                                     const Vector4 (&masks)[4], const Matrix4* matrix)
{
    const std::uint32_t packed = PackLayer2DColour(colour);
    const std::uint32_t colours[3] = {packed, packed, packed};
    AppendTriangle(OpenMasked(texture0, clamp0, texture1, clamp1, masks), points, colours, uvs, matrix);
}

void Layer2D::DrawMaskedTriangle(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                 const RefHolder<DAL_Texture2D>& texture1, bool clamp1, const Vector4 (&points)[3],
                                 const Vector4 (&uvs)[3], const Vector4& colour, const Vector4 (&masks)[4])
{
    DrawMaskedTriangleWith(texture0, clamp0, texture1, clamp1, points, uvs, colour, masks, nullptr);
}

// The matrix is applied to the full points, z and w included, while coordinates and masks pass
// through as given.
void Layer2D::DrawMaskedTriangleTransformed(const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                            const RefHolder<DAL_Texture2D>& texture1, bool clamp1,
                                            const Vector4 (&points)[3], const Vector4 (&uvs)[3],
                                            const Vector4& colour, const Vector4 (&masks)[4], const Matrix4& matrix)
{
    DrawMaskedTriangleWith(texture0, clamp0, texture1, clamp1, points, uvs, colour, masks, &matrix);
}

// Draws a rectangle with the caller's shader. One texture part is written to both coordinate
// pairs, so both textures are addressed alike; a draw that needs separate parts has to use
// DrawCustomQuad.
void Layer2D::DrawCustomRect(const RefHolder<DAL_PixelShader>& shader, const RefHolder<DAL_Texture2D>& texture0,
                             bool clamp0, const RefHolder<DAL_Texture2D>& texture1, bool clamp1, std::uint32_t colour,
                             const Layer2DRect& rect, const Layer2DUVRect& uvRect)
{
    ++primitiveCount_;
    AppendRect(*OpenCustom(shader, texture0, clamp0, texture1, clamp1), rect, colour,
               {uvRect.uLeft, uvRect.vTop, uvRect.uLeft, uvRect.vTop},
               {uvRect.uRight, uvRect.vBottom, uvRect.uRight, uvRect.vBottom});
}

// Shared body of the custom quads. It follows DrawTwoTextureQuad, but the caller's shader takes
// the place of a pass. Empty texture holders are allowed, as OpenCustom replaces them with
// whiteTexture_.
void Layer2D::DrawCustomQuadWith(const RefHolder<DAL_PixelShader>& shader, const RefHolder<DAL_Texture2D>& texture0,
                                 bool clamp0, const RefHolder<DAL_Texture2D>& texture1, bool clamp1,
                                 const Vector4& topLeft, const Vector4& uvTopLeft, const Vector4& bottomRight,
                                 const Vector4& uvBottomRight, const Vector4 (&colours)[4], const Matrix4* matrix)
{
    ++primitiveCount_;
    std::uint32_t packed[4];
    PackPrimitiveColours(colours, packed, 4);
    AppendQuad(*OpenCustom(shader, texture0, clamp0, texture1, clamp1), topLeft, uvTopLeft, bottomRight,
               uvBottomRight, packed, matrix);
}

void Layer2D::DrawCustomQuad(const RefHolder<DAL_PixelShader>& shader, const RefHolder<DAL_Texture2D>& texture0,
                             bool clamp0, const RefHolder<DAL_Texture2D>& texture1, bool clamp1,
                             const Vector4& topLeft, const Vector4& uvTopLeft, const Vector4& bottomRight,
                             const Vector4& uvBottomRight, const Vector4 (&colours)[4])
{
    DrawCustomQuadWith(shader, texture0, clamp0, texture1, clamp1, topLeft, uvTopLeft, bottomRight, uvBottomRight,
                       colours, nullptr);
}

// The matrix turns the positions before they are stored in the batch, so the shader is not given
// the matrix by this call.
void Layer2D::DrawCustomQuadTransformed(const RefHolder<DAL_PixelShader>& shader,
                                        const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                        const RefHolder<DAL_Texture2D>& texture1, bool clamp1,
                                        const Vector4& topLeft, const Vector4& uvTopLeft, const Vector4& bottomRight,
                                        const Vector4& uvBottomRight, const Vector4 (&colours)[4],
                                        const Matrix4& matrix)
{
    DrawCustomQuadWith(shader, texture0, clamp0, texture1, clamp1, topLeft, uvTopLeft, bottomRight, uvBottomRight,
                       colours, &matrix);
}

// Shared body of the custom triangles, with a null matrix for the plain variant. Both coordinate
// pairs of each vertex reach the batch as given.
void Layer2D::DrawCustomTriangleWith(const RefHolder<DAL_PixelShader>& shader,
                                     const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                     const RefHolder<DAL_Texture2D>& texture1, bool clamp1,
                                     const Vector4 (&points)[3], const Vector4 (&colours)[3], const Vector4 (&uvs)[3],
                                     const Matrix4* matrix)
{
    ++primitiveCount_;
    std::uint32_t packed[3];
    PackPrimitiveColours(colours, packed, 3);
    AppendTriangle(*OpenCustom(shader, texture0, clamp0, texture1, clamp1), points, packed, uvs, matrix);
}

void Layer2D::DrawCustomTriangle(const RefHolder<DAL_PixelShader>& shader, const RefHolder<DAL_Texture2D>& texture0,
                                 bool clamp0, const RefHolder<DAL_Texture2D>& texture1, bool clamp1,
                                 const Vector4 (&points)[3], const Vector4 (&colours)[3], const Vector4 (&uvs)[3])
{
    DrawCustomTriangleWith(shader, texture0, clamp0, texture1, clamp1, points, colours, uvs, nullptr);
}

// As with the other triangles, the matrix is applied to the points directly, without a centre.
void Layer2D::DrawCustomTriangleTransformed(const RefHolder<DAL_PixelShader>& shader,
                                            const RefHolder<DAL_Texture2D>& texture0, bool clamp0,
                                            const RefHolder<DAL_Texture2D>& texture1, bool clamp1,
                                            const Vector4 (&points)[3], const Vector4 (&colours)[3],
                                            const Vector4 (&uvs)[3], const Matrix4& matrix)
{
    DrawCustomTriangleWith(shader, texture0, clamp0, texture1, clamp1, points, colours, uvs, &matrix);
}

// Draws one line as two vertices with a packed colour at each end. The depth comes from the points
// themselves and not from z_.
void Layer2D::DrawLine(const Vector4& point0, std::uint32_t colour0, const Vector4& point1, std::uint32_t colour1)
{
    ++primitiveCount_;
    // The empty holder selects whiteTexture_. The false for clamp has no effect, since OpenSingle
    // fixes the sampler for lines.
    Layer2DBatch& batch = *OpenSingle(DAL_PRIMITIVE_LINES, {}, false);
    batch.AppendVertex(PrimitiveVertex(point0, {}, colour0));
    batch.AppendVertex(PrimitiveVertex(point1, {}, colour1));
}

// Packs both colours and leaves the counting to DrawLine.
void Layer2D::DrawLineF(const Vector4& point0, const Vector4& colour0, const Vector4& point1, const Vector4& colour1)
{
    DrawLine(point0, PackLayer2DColour(colour0), point1, PackLayer2DColour(colour1));
}
