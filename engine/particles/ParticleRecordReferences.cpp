/*
 * Looks after what an emitter definition refers to and answers how its first frame looks. Models
 * are owned outright and deleted with the definition, while the texture mask is a counted use that
 * goes back when it is replaced or the definition dies. GetFirstFrame works out the size and
 * leaves the texture rectangle to GetFirstFrameRect.
 */
#include "particles/ModelEmitterData.h"
#include "particles/ParticleCurves.h"
#include "particles/ParticleEmitterData.h"
#include "particles/ParticleMasks.h"

#include <utility>

namespace
{
constexpr std::int32_t kRecordModelParticle = 0;
constexpr std::size_t kRecordWidthCurve = 6;
constexpr std::size_t kRecordHeightCurve = 8;
constexpr std::int32_t kRecordUvRectMode = 1;
constexpr std::uint32_t kRecordMaskCoordinateBits = 0xFFFF;
} // namespace

ModelEmitterData::~ModelEmitterData()
{
    ClearModels();
}

void ModelEmitterData::ClearModels()
{
    for (ParticleModel* model : models)
        delete model;
    models.clear();
}

void ModelEmitterData::GetFirstFrameRect(float& ua, float& va, float& ub, float& vb) const
{
    if (uvMode == kRecordUvRectMode)
    {
        ua = uvRect[0];
        va = uvRect[1];
        ub = uvRect[2];
        vb = uvRect[3];
    }
    else if (sheetColumns > 0 && sheetRows > 0)
    {
        const float columns = static_cast<float>(sheetColumns);
        const float rows = static_cast<float>(sheetRows);
        // Frames run along the rows: with 4 columns and 2 rows, frame 5 is column 1, row 1, giving
        // u 0.25 to 0.5 and v 0.5 to 1.
        ua = static_cast<float>(firstFrame % sheetColumns) / columns;
        va = static_cast<float>(firstFrame / sheetColumns) / rows;
        ub = ua + 1.0f / columns;
        vb = va + 1.0f / rows;
    }
    else
    {
        ua = 0.0f;
        va = 0.0f;
        ub = 1.0f;
        vb = 1.0f;
    }
    if (flipU)
        std::swap(ua, ub);
    if (flipV)
        std::swap(va, vb);
}

bool ModelEmitterData::GetFirstFrame(String& texture, float& width, float& height, float& ua, float& va, float& ub,
                                     float& vb) const
{
    // The outputs are left untouched in this case, so a caller must check the result before using
    // them.
    if (particleType == kRecordModelParticle)
        return false;
    texture = textureNames.empty() ? String() : textureNames.front();
    width = spriteWidth;
    height = spriteHeight;
    if ((flags & kNoSizeCurves) == 0)
    {
        width *= EvaluateParticleCurve(curves.curves[kRecordWidthCurve], 0, lifeFrames);
        height *= EvaluateParticleCurve(curves.curves[kRecordHeightCurve], 0, lifeFrames);
    }
    GetFirstFrameRect(ua, va, ub, vb);
    return true;
}

ParticleEmitterData::~ParticleEmitterData()
{
    SetTextureMask(nullptr);
}

void ParticleEmitterData::SetTextureMask(TextureMask* mask)
{
    // Takes over the caller's use of the new mask without adding one, and gives back the use of
    // the old one.
    if (TextureMask* old = std::exchange(textureMask_, mask))
        old->Release();
    maskPoints_ = {};
    if (mask == nullptr)
        return;
    maskPoints_.width = mask->width;
    maskPoints_.height = mask->height;
    maskPoints_.points.reserve(mask->points.size());
    // 0x00030005 unpacks to {5, 3}.
    for (const std::uint32_t packed : mask->points)
        maskPoints_.points.push_back({static_cast<std::int32_t>(packed & kRecordMaskCoordinateBits),
                                      static_cast<std::int32_t>(packed >> 16)});
    maskPoints_.colours = mask->colours;
}
