/*
 * Turns 8-bit strings into textured quads and records them as triangle draws in a command buffer.
 * A font load fills a coverage texture and a table of 256 texture rectangles, from which both
 * drawing and measuring take their sizes. Begin binds the command buffer, maps the vertex buffer
 * and starts the effect pass; DrawText appends six vertices per visible glyph; End draws the rest
 * and closes the pass. The write pointer and triangle count are the state of the running batch,
 * which Flush draws and starts over. Outside Begin and End the pointer is null, so text is
 * dropped.
 */
#include "render/TextRenderer.h"

#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/String.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_TextureHandle.h"
#include "dal/DAL_Types.h"
#include "dal/DAL_VertexBuffer.h"
#include "dal/DAL_VertexDeclaration.h"
#include "render/BuiltInFont.h"
#include "render/Effect.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/EffectPass.h"
#include "render/EffectTechnique.h"
#include "render/Renderer.h"
#include "vfs/DataFormat.h"
#include "vfs/ResourceManager.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr std::uint32_t kTextGlyphCells = BuiltInFont::kCells;
// A8 with the format word's flag 17, else white RGBA8 carrying the coverage
// in alpha.
constexpr DAL_FormatWord kTextCoverageFormat = DAL_FORMAT_A8_UNORM | kDAL_FormatFlag17;
constexpr DAL_FormatWord kTextWhiteAlphaFormat = DAL_FORMAT_R8G8B8A8_UNORM | kDAL_FormatFlag17;

// The widths as the little-endian table the font loaders read.
std::vector<std::uint8_t> DebugFontWidthTable()
{
    std::vector<std::uint8_t> table(512);
    for (std::uint32_t code = 0; code < 256; ++code)
    {
        const std::uint16_t width = BuiltInFont::GlyphWidth(code);
        // Low byte first, the order in which ReadGlyphTable puts the pair together: a width of 9
        // for code 65 becomes table[130] = 9 and table[131] = 0.
        table[code * 2] = static_cast<std::uint8_t>(width & 0xFF);
        table[code * 2 + 1] = static_cast<std::uint8_t>(width >> 8);
    }
    return table;
}

}

TextRenderer::TextRenderer(Renderer& renderer, const char* fontName) : renderer_(renderer)
{
    // The font comes first because the drawing objects are made only for a font that has a
    // texture. Without one technique_ stays null and Begin does nothing.
    LoadFont(fontName);
    if (fontTexture_)
        CreateDrawingObjects();
}

TextRenderer::~TextRenderer()
{
    commandbuffer_.Release();
    effect_.Release();
    vertexLayout_.Release();
    vertexBuffer_.Release();
    fontTexture_.Release();
}

// Each early return leaves technique_ null, and Begin refuses to start in that state. This is why
// End can use technique_ without testing it once a command buffer is bound.
void TextRenderer::CreateDrawingObjects()
{
    DAL_Device* device = renderer_.device;
    if (device == nullptr)
        return;
    device->CreateVertexBuffer(&vertexBuffer_, kBufferBytes, true, false, kBufferCopies, 0, nullptr);
    effect_ = EffectManager::Instance().GetEffect("DrawFont.efo");
    if (!effect_)
        return;
    // The parameters and the technique are plain pointers found through effect_, so effect_ has to
    // be held for as long as they are used. Either parameter may be null; Begin tests both.
    textureParameter_ = effect_->FindParameter("IN_Texture");
    viewportParameter_ = effect_->FindParameter("IN_Viewport");
    technique_ = effect_->FindTechnique("RenderFont");
    if (technique_ == nullptr)
        return;
    const DAL_VertexElement elements[3] = {
        DAL_MakeVertexElement("POSITION", DAL_FORMAT_R32G32B32_FLOAT, offsetof(DebugTextVertex, x)),
        DAL_MakeVertexElement("COLOR", DAL_FORMAT_R8G8B8A8_UNORM, offsetof(DebugTextVertex, colour)),
        DAL_MakeVertexElement("TEXCOORD", DAL_FORMAT_R32G32_FLOAT, offsetof(DebugTextVertex, u))};
    device->CreateVertexDeclaration(&vertexLayout_, elements, 3);
}

void TextRenderer::LoadFont(const char* fontName)
{
    if (fontName != nullptr && std::strcmp(fontName, kBuiltInFontName) == 0)
        LoadBuiltInFont();
    else
        LoadFontFromDisk(fontName != nullptr ? fontName : "");
}

void TextRenderer::LoadBuiltInFont()
{
    builtInFont_ = true;
    // The texture has to exist before the widths are read, since ReadGlyphTable divides by the
    // texture size set here. On failure the zeroed table keeps glyphs of an earlier font from
    // being drawn.
    if (!CreateBuiltInTexture())
    {
        ZeroGlyphs();
        return;
    }
    const std::vector<std::uint8_t> table = DebugFontWidthTable();
    MemoryStream widthStream;
    widthStream.Open(table.data(), table.size(), OpenMode::kRead);
    ReadGlyphTable(widthStream, textureWidth_, textureHeight_, glyphs_);
}

// Decodes the embedded picture, reduces it to coverage and uploads that as the font texture. A
// false return leaves fontTexture_ empty, and both callers then zero the glyph table.
bool TextRenderer::CreateBuiltInTexture()
{
    fontTexture_.Release();
    DAL_Device* device = renderer_.device;
    if (device == nullptr)
        return false;
    MemoryStream picture;
    picture.Open(BuiltInFont::PictureData(), BuiltInFont::PictureSize(), OpenMode::kRead);
    RefHolder<DAL_TextureHandle> handle;
    device->CreateTextureHandleFromStream(&handle, &picture);
    // The tests run left to right, so the pixels and the size are asked for only once WaitReady
    // has succeeded.
    if (!handle || !handle->WaitReady() || handle->GetPixels() == nullptr || handle->GetWidth() == 0 ||
        handle->GetHeight() == 0)
        return false;
    const std::uint32_t width = handle->GetWidth();
    const std::uint32_t height = handle->GetHeight();
    const std::size_t texels = std::size_t{width} * height;
    const std::uint8_t* decoded = handle->GetPixels();
    // The picture is grey: the first byte of each decoded pixel is its
    // coverage.
    const bool coverageOnly = device->IsFormatSupported(kTextCoverageFormat, DAL_USAGE_TEXTURE, 0);
    const DAL_FormatWord format = coverageOnly ? kTextCoverageFormat : kTextWhiteAlphaFormat;
    const std::uint32_t bytesPerTexel = coverageOnly ? 1 : 4;
    std::vector<std::uint8_t> upload(texels * bytesPerTexel);
    for (std::size_t texel = 0; texel < texels; ++texel)
    {
        const std::uint8_t coverage = decoded[texel * 4];
        if (coverageOnly)
            upload[texel] = coverage;
        else
        {
            std::uint8_t* target = &upload[texel * 4];
            target[0] = target[1] = target[2] = 0xFF;
            target[3] = coverage;
        }
    }
    device->CreateTexture2D(&fontTexture_, width, height, 1, format, false, false, false, false, 0, 0);
    if (!fontTexture_)
        return false;
    fontTexture_->Upload(0, upload.data(), format, width * bytesPerTexel);
    // The size is taken from the created texture, as glyph widths, line height and measured text
    // are all computed from these two fields.
    textureWidth_ = static_cast<float>(fontTexture_->GetWidth());
    textureHeight_ = static_cast<float>(fontTexture_->GetHeight());
    return true;
}

void TextRenderer::LoadFontFromDisk(const char* fontName)
{
    builtInFont_ = false;
    fontTexture_.Release();
    DAL_Device* device = renderer_.device;
    std::string textureName = fontName;
    if (device == nullptr || textureName.size() < 3)
    {
        ZeroGlyphs();
        return;
    }
    // Swaps the last three characters for the texture's extension, so "debug.fnt" loads
    // "debug.dds". The length test above keeps the subtraction from wrapping on shorter names.
    textureName.replace(textureName.size() - 3, 3, "dds");
    device->LoadTexture2D(&fontTexture_, textureName.c_str(), false, false);
    // A missing texture does not stop the load: the width file is still read. On a first load the
    // size is then still 0, and ReadGlyphTable gives each code its whole cell.
    if (fontTexture_)
    {
        textureWidth_ = static_cast<float>(fontTexture_->GetWidth());
        textureHeight_ = static_cast<float>(fontTexture_->GetHeight());
    }
    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_NOTNEEDED;
    if (!GetResourceManager().Open(String(fontName), OpenMode::kRead, stream, format) || !stream)
    {
        ZeroGlyphs();
        return;
    }
    ReadGlyphTable(*stream, textureWidth_, textureHeight_, glyphs_);
    stream->Close();
}

// Codes run row by row through the cells. With 16 cells a side and a 256 x 256 texture, code 65
// sits in column 1, row 4: uL = 1/16 = 0.0625, vB = 5/16 = 0.3125, and a width of 10 gives uR =
// 0.0625 + 10/256 = 0.1016. A width of 20 is held to the 16 pixels of the cell.
void TextRenderer::ReadGlyphTable(Stream& widths, float textureWidth, float textureHeight, Glyph* glyphs)
{
    const float cells = static_cast<float>(kTextGlyphCells);
    for (std::uint32_t code = 0; code < 256; ++code)
    {
        // Two bytes at a time; a read that returns nothing leaves the code
        // without a width.
        std::uint8_t bytes[2] = {0, 0};
        const bool widthRead = widths.Read(bytes, 2) == 2;
        const auto width = static_cast<float>(bytes[0] | (bytes[1] << 8));
        const float column = static_cast<float>(code % kTextGlyphCells);
        const float row = static_cast<float>(code / kTextGlyphCells);
        Glyph& glyph = glyphs[code];
        glyph.uL = column / cells;
        // The top edge starts 1.5 texels inside the cell. This also shortens each glyph, so line
        // height and quad height come out 1.5 texels less than a cell before scaling.
        glyph.vT = row / cells + (textureHeight > 0.0f ? 1.5f / textureHeight : 0.0f);
        glyph.vB = (row + 1.0f) / cells;
        if (widthRead && textureWidth > 0.0f)
            glyph.uR = glyph.uL + std::min(textureWidth / cells, width) / textureWidth;
        else
            glyph.uR = (column + 1.0f) / cells;
    }
}

// With equal edges each glyph has zero width and height, so DrawText emits no quads and
// MeasureText returns an empty box.
void TextRenderer::ZeroGlyphs()
{
    std::memset(glyphs_, 0, sizeof(glyphs_));
}

float TextRenderer::GetLineHeight(float scale) const
{
    // Glyph 0 can stand for all codes because ReadGlyphTable gives them the same height. For a 256
    // texel high texture with 16 rows, (16 - 1.5) / 2 = 7.25 pixels at scale 1.
    return textureHeight_ / sizeDivisor_ * (glyphs_[0].vB - glyphs_[0].vT) * scale;
}

void TextRenderer::Begin(const RefHolder<DAL_Commandbuffer>& commandbuffer)
{
    if (commandbuffer_ || technique_ == nullptr || !commandbuffer)
        return;
    commandbuffer_ = commandbuffer;
    if (textureParameter_ != nullptr)
        textureParameter_->AssignTexture(RefHolder<DAL_Texture>(fontTexture_));
    // Scale and offset from pixels to clip space with y turned over: at a width of 1280, pixel 640
    // becomes 640 * 2 / 1280 - 1 = 0. A zero back-buffer size is left out to avoid dividing by it.
    if (viewportParameter_ != nullptr && renderer_.width != 0 && renderer_.height != 0)
        viewportParameter_->SetFloat4(2.0f / static_cast<float>(renderer_.width),
                                      -2.0f / static_cast<float>(renderer_.height), -1.0f, 1.0f);
    Map();
    triangles_ = 0;
    if (EffectPass* pass = technique_->GetPass(0))
    {
        // Both parameters are set before this point so that Commit comes after the new values.
        pass->Begin(commandbuffer_, false);
        pass->Commit();
    }
}

void TextRenderer::Map()
{
    // The discarding lock gives up the old contents, so writing starts again at the first vertex.
    // A null result is allowed: EmitQuad then drops its glyphs and the triangle count stays 0.
    writePointer_ = vertexBuffer_
                        ? static_cast<DebugTextVertex*>(vertexBuffer_->Lock(kDAL_LockWrite | kDAL_LockDiscard, 0))
                        : nullptr;
}

void TextRenderer::DrawText(const DAL_Rect* clip, std::uint32_t colour, const char* text, const DAL_Rect* start,
                            float spacing, const std::uint32_t* perCharColours, float scale)
{
    if (clip == nullptr || text == nullptr || text[0] == '\0')
        return;
    const float x0 = static_cast<float>(start != nullptr ? start->left : clip->left);
    float x = x0;
    float y = static_cast<float>(start != nullptr ? start->top : clip->top);
    const float lineHeight = GetLineHeight(scale);
    const float right = static_cast<float>(clip->right);
    const float bottom = static_cast<float>(clip->bottom);
    for (std::size_t i = 0; text[i] != '\0'; ++i)
    {
        // Plain char may be signed; without the cast, codes from 128 up would index glyphs_ with a
        // negative number.
        const auto code = static_cast<std::uint8_t>(text[i]);
        if (code == '\n')
        {
            x = x0;
            y += lineHeight;
            continue;
        }
        if (code == '\r')
            continue;
        const Glyph& glyph = glyphs_[code];
        const float w = textureWidth_ / sizeDivisor_ * (glyph.uR - glyph.uL) * scale;
        const float h = textureHeight_ / sizeDivisor_ * (glyph.vB - glyph.vT) * scale;
        if (code != ' ')
        {
            // Only glyphs wholly past an edge are skipped here; EmitQuad trims those that straddle
            // one. The pen moves on in both cases, so text entering from the left keeps its
            // position. Lines are not wrapped at the right edge.
            const bool outside = x + w < static_cast<float>(clip->left) || y + h < static_cast<float>(clip->top) ||
                                 x >= right || y >= bottom;
            if (!outside && w > 0.0f && h > 0.0f)
                EmitQuad(x, y, x + w, y + h, glyph, perCharColours != nullptr ? perCharColours[i] : colour, *clip);
            // Testing after each glyph guarantees room for the next six vertices, which EmitQuad
            // does not check itself. After 511 quads 3066 vertices are pending and nothing
            // happens; the 512th fills the buffer to 3072 and triggers the draw.
            if (3 * triangles_ > static_cast<std::int32_t>(kFlushThreshold))
                Flush(false);
        }
        x += w + spacing * scale;
    }
}

// Needs right > left and bottom > top, because the clamping divides by both differences; DrawText
// ensures this before calling.
void TextRenderer::EmitQuad(float left, float top, float right, float bottom, const Glyph& glyph,
                            std::uint32_t colour, const DAL_Rect& clip)
{
    if (writePointer_ == nullptr)
        return;
    // Edges clamped to the clip rectangle take their texture coordinates
    // along in proportion.
    const float width = right - left;
    const float height = bottom - top;
    const float clampedLeft = std::max(left, static_cast<float>(clip.left));
    const float clampedRight = std::min(right, static_cast<float>(clip.right));
    const float clampedTop = std::max(top, static_cast<float>(clip.top));
    const float clampedBottom = std::min(bottom, static_cast<float>(clip.bottom));
    const float du = glyph.uR - glyph.uL;
    const float dv = glyph.vB - glyph.vT;
    // For a glyph from x 10 to 18 and a clip edge at 12, the left coordinate moves by (12 - 10) /
    // 8, a quarter of du, so the letter is cut rather than squeezed.
    const float uLeft = glyph.uL + (clampedLeft - left) / width * du;
    const float uRight = glyph.uL + (clampedRight - left) / width * du;
    const float vTop = glyph.vT + (clampedTop - top) / height * dv;
    const float vBottom = glyph.vT + (clampedBottom - top) / height * dv;
    // Two triangles without an index buffer, so two corners appear twice. Both wind the same way;
    // keep that when reordering them.
    const DebugTextVertex corners[6] = {
        {clampedLeft, clampedBottom, 0.0f, colour, uLeft, vBottom},
        {clampedLeft, clampedTop, 0.0f, colour, uLeft, vTop},
        {clampedRight, clampedBottom, 0.0f, colour, uRight, vBottom},
        {clampedRight, clampedTop, 0.0f, colour, uRight, vTop},
        {clampedRight, clampedBottom, 0.0f, colour, uRight, vBottom},
        {clampedLeft, clampedTop, 0.0f, colour, uLeft, vTop},
    };
    std::memcpy(writePointer_, corners, sizeof(corners));
    writePointer_ += 6;
    triangles_ += 2;
}

void TextRenderer::Flush(bool close)
{
    if (!vertexBuffer_)
        return;
    // With nothing pending, a flush that does not close keeps the current mapping and its write
    // pointer. Only closing has to unlock.
    if (triangles_ == 0)
    {
        if (close && writePointer_ != nullptr)
        {
            vertexBuffer_->Unlock();
            writePointer_ = nullptr;
        }
        return;
    }
    // The buffer is unlocked before the draw that reads it, and the pointer is cleared because the
    // mapping ends here.
    vertexBuffer_->Unlock();
    writePointer_ = nullptr;
    if (commandbuffer_)
    {
        const std::uint32_t offset = 0;
        const std::uint32_t stride = sizeof(DebugTextVertex);
        commandbuffer_->SetVertexBuffers(&vertexBuffer_, 1, &offset, &stride);
        commandbuffer_->SetVertexDeclaration(vertexLayout_);
        commandbuffer_->SetPrimitiveType(DAL_PRIMITIVE_TRIANGLES);
        commandbuffer_->Draw(3 * static_cast<std::uint32_t>(triangles_), 0);
    }
    triangles_ = 0;
    if (!close)
        Map();
}

void TextRenderer::End()
{
    if (!commandbuffer_)
        return;
    // The remaining glyphs must be drawn while the pass is still open. Releasing the command
    // buffer last lets the next Begin through.
    Flush(true);
    if (EffectPass* pass = technique_->GetPass(0))
        pass->End();
    commandbuffer_.Release();
}

// Adds up the same glyph widths as DrawText but no letter spacing, which callers have to add
// themselves. Results are cut to whole pixels: two lines of 7.25 give a height of 14. An empty
// string still counts as one line.
void TextRenderer::MeasureText(const char* text, DAL_Rect& out, float scale) const
{
    out = DAL_Rect{};
    if (text == nullptr)
        return;
    float widest = 0.0f;
    float line = 0.0f;
    std::int32_t lines = 1;
    for (std::size_t i = 0; text[i] != '\0'; ++i)
    {
        const auto code = static_cast<std::uint8_t>(text[i]);
        if (code == '\n')
        {
            widest = std::max(widest, line);
            line = 0.0f;
            ++lines;
        }
        else if (code != '\r')
            line += textureWidth_ / sizeDivisor_ * (glyphs_[code].uR - glyphs_[code].uL);
    }
    widest = std::max(widest, line);
    out.right = static_cast<std::int32_t>(widest * scale);
    out.bottom = static_cast<std::int32_t>(static_cast<float>(lines) * GetLineHeight(1.0f) * scale);
}

void TextRenderer::OnDeviceLost()
{
    // A font loaded from disk keeps its texture here. The glyph table stays too, as the same
    // picture brings back the same coordinates.
    if (builtInFont_)
        fontTexture_.Release();
}

void TextRenderer::OnDeviceRestored()
{
    if (builtInFont_ && !CreateBuiltInTexture())
        ZeroGlyphs();
}
