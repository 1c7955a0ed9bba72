/*
 * Draws the sky as a dome around the eye, keeps a cube map of the same sky and lays lens flares
 * over the scene. The dome draws, UpdateCubemap and DrawFlares call Init first, which finds the
 * effect's techniques and parameters and builds the buffers once. BindParameters copies the state
 * of Sky into the effect, and PickPass chooses the pass for the simple, plain or cloud-blending
 * look. The cube map is redrawn only after GetCubemap has asked for it and TakeCubemapChanges
 * finds a difference. Flares fade with an occlusion query whose result is read before the next one
 * is issued.
 */
#include "render/SkyBox.h"

#include "core/Platform.h"
#include "core/VectorMath.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_Texture.h"
#include "dal/DAL_Types.h"
#include "render/Camera.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/EffectPass.h"
#include "render/EffectTechnique.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
    constexpr std::int32_t kDomeSquareSide = 12;
    // 33 points make 32 steps around a ring, so the last point lies on the first and closes it.
    constexpr std::int32_t kDomeSegments = 33;
    // Rings 0..16 lie above the horizon; the strip runs over 0..15.
    constexpr std::int32_t kDomeStripRings = 16;
    // The dome is a half sphere of radius 1 pressed to this height. The factor 0.75 on the sun's y
    // in BindParameters and GetSunPosition matches it, so change them together.
    constexpr float kDomeHeight = 0.75f;
    constexpr float kDomeSquareHeight = 0.0001f;
    constexpr float kSkyBoxTinyBlend = 0.0001f;
    // One step of an eight-bit colour channel; a change of blend weight up to this does not redraw
    // the cube map.
    constexpr float kSkyBoxColourStep = 1.0f / 255.0f;
    constexpr float kFlareDimmest = 1.0f / 1024.0f;

    // 0 not chosen yet, 1 ten bits a channel, 2 eight.
    std::atomic<int> g_domeNormalForm{0};

    // The first choice holds for the whole process, since later calls return at once. BuildDome
    // packs its normals by it, so the vertex declaration made in Init has to name the same format.
    void ChooseDomeNormalForm(const DAL_Device* device)
    {
        if (g_domeNormalForm.load() != 0)
            return;
        const bool tenBits =
            device == nullptr || device->IsFormatSupported(DAL_FORMAT_R10G10B10A2_UNORM, DAL_USAGE_VERTEX_ELEMENT, 0);
        g_domeNormalForm.store(tenBits ? 1 : 2);
    }

    Vector4 DomeDirection(float x, float y, float z)
    {
        return Normalize3({x, y, z, 0.0f});
    }

    bool DomePointsMatch(const SkyBox::DomePoint& a, const SkyBox::DomePoint& b)
    {
        // Compared with a tolerance because one place reached through two angles, such as segments
        // 0 and 32 of a ring, differs by rounding.
        auto near = [](float p, float q) { return std::fabs(p - q) <= SkyBox::kMergeDistance; };
        return near(a.position.x, b.position.x) && near(a.position.y, b.position.y) &&
               near(a.position.z, b.position.z) && near(a.normal.x, b.normal.x) && near(a.normal.y, b.normal.y) &&
               near(a.normal.z, b.normal.z);
    }

    // The sky box's projections: rows (c, 0, 0, 0), (0, c, 0, 0),
    // (0, 0, q, -1), (0, 0, q n, 0) with q = f / (n - f).
    Matrix4 SkyBoxProjection(float cotangent, float nearZ, float farZ)
    {
        // With n = 1 and f = 5, q is -1.25: a point at z = -1 gets depth (1.25 - 1.25) / 1 = 0,
        // and one at z = -5 gets (6.25 - 1.25) / 5 = 1.
        const float q = farZ / (nearZ - farZ);
        Matrix4 m = {};
        m.rows[0] = {cotangent, 0, 0, 0};
        m.rows[1] = {0, cotangent, 0, 0};
        m.rows[2] = {0, 0, q, -1};
        m.rows[3] = {0, 0, q * nearZ, 0};
        return m;
    }

    // The view without its translation, so the dome stays around the eye.
    Matrix4 SkyBoxCentred(const Matrix4& view)
    {
        Matrix4 centred = view;
        // Vectors are rows here, so the last row is the one that holds the translation.
        centred.rows[3] = {0, 0, 0, 1};
        return centred;
    }

    Vector4 Scaled(const Vector4& v, float s)
    {
        // The w is scaled too, which the perspective divide relies on: (2, 4, 6, 2) times 1 / 2
        // becomes (1, 2, 3, 1).
        return {v.x * s, v.y * s, v.z * s, v.w * s};
    }

    std::uint64_t SkyTextureHash(const RefHolder<DAL_Texture2D>& texture)
    {
        // An empty holder counts as 0, so a texture that arrives later with another hash shows up
        // as a change.
        return texture ? texture->GetNameHash() : 0;
    }
}

SkyBox::SkyBox(Renderer& renderer) : renderer_(renderer)
{
    // Counter over frequency is seconds, so 5,000,000 ticks at 10,000,000 a second give 500
    // milliseconds. DrawFlares times its fade by this clock.
    millisecondClock = [] {
        return static_cast<std::uint32_t>(static_cast<double>(Platform::GetPerformanceCounter()) /
                                          static_cast<double>(Platform::GetPerformanceFrequency()) * 1000.0);
    };
    ChooseDomeNormalForm(renderer_.device);
}

SkyBox::~SkyBox() = default;

std::uint32_t SkyBox::PackNormal(const Vector4& normal, bool tenBits)
{
    const float most = tenBits ? 1023.0f : 255.0f;
    const std::uint32_t shift = tenBits ? 10 : 8;
    auto channel = [most](float v) {
        // Maps -1..1 onto 0..most and cuts off the fraction. The normal (0, 1, 0) in ten bits
        // becomes 511, 1023 and 511; in eight bits it becomes 127, 255 and 127. The clamp keeps a
        // slightly overlong normal from spilling into the next channel.
        return static_cast<std::uint32_t>(std::clamp(v * 0.5f + 0.5f, 0.0f, 1.0f) * most);
    };
    return channel(normal.x) | channel(normal.y) << shift | channel(normal.z) << (2 * shift);
}

// Fills both lists from scratch with a flat square and a dome over it, as a plain triangle list.
// The square gives 11 * 11 * 6 = 726 indices and the dome's 1054 strip triangles 3162, so 3888 in
// all. There are at most 144 + 17 * 33 = 705 vertices, well within 16-bit indices.
void SkyBox::BuildDomeGeometry(std::vector<DomePoint>& vertices, std::vector<std::uint16_t>& indices)
{
    vertices.clear();
    indices.clear();
    const Vector4 up = {0, 1, 0, 0};
    // Twelve points a side at steps of 2 / 11 run from -1 to 1 in x and z, just above height 0.
    for (std::int32_t row = 0; row < kDomeSquareSide; ++row)
        for (std::int32_t column = 0; column < kDomeSquareSide; ++column)
            vertices.push_back({{2.0f * static_cast<float>(column) / 11.0f - 1.0f, kDomeSquareHeight,
                                 2.0f * static_cast<float>(row) / 11.0f - 1.0f, 1.0f},
                                up});
    for (std::int32_t row = 0; row + 1 < kDomeSquareSide; ++row)
        for (std::int32_t column = 0; column + 1 < kDomeSquareSide; ++column)
        {
            // A row holds 12 points, so g + 12 is the neighbour in the next row and g + 13 the one
            // diagonally across. Both triangles share the diagonal from g to g + 13.
            const auto g = static_cast<std::uint16_t>(kDomeSquareSide * row + column);
            indices.insert(indices.end(), {g, static_cast<std::uint16_t>(g + 1), static_cast<std::uint16_t>(g + 13),
                                           g, static_cast<std::uint16_t>(g + 13), static_cast<std::uint16_t>(g + 12)});
        }
    auto point = [](std::int32_t k) {
        const std::int32_t ring = k / kDomeSegments;
        const std::int32_t segment = k % kDomeSegments;
        // Ring 0 is the top of the dome and ring 16, at a quarter turn, its rim. Segments step by
        // a sixteenth of pi, so segment 32 is back at segment 0.
        const double a = ring * std::numbers::pi / 32.0;
        const double b = segment * std::numbers::pi / 16.0;
        const auto sa = static_cast<float>(std::sin(a));
        const auto ca = static_cast<float>(std::cos(a));
        const auto sb = static_cast<float>(std::sin(b));
        const auto cb = static_cast<float>(std::cos(b));
        // The normal is taken with half the height of the position, 0.375 against 0.75, and so is
        // not simply the direction of the point from the centre.
        return DomePoint{{-sb * sa, kDomeHeight * ca, -cb * sa, 1.0f}, DomeDirection(-sb * sa, 0.375f * ca, -cb * sa)};
    };
    std::vector<std::int32_t> strip;
    for (std::int32_t ring = 0; ring < kDomeStripRings; ++ring)
        for (std::int32_t segment = 0; segment < kDomeSegments; ++segment)
        {
            // Each ring adds 66 entries that zigzag to the ring below: 0, 33, 1, 34 and so on. No
            // restart is needed between rings: in 32, 65, 33, 66 the points 65 and 33 coincide, so
            // the joining triangles have no area. The even count also keeps the winding in step.
            const std::int32_t k = kDomeSegments * ring + segment;
            strip.push_back(k);
            strip.push_back(k + kDomeSegments);
        }
    const std::size_t base = vertices.size();
    // The first triangle goes in without a search, so points 0 and 1, which both lie at the top,
    // stay separate vertices here.
    for (std::size_t entry = 0; entry < 3; ++entry)
    {
        vertices.push_back(point(strip[entry]));
        indices.push_back(static_cast<std::uint16_t>(base + entry));
    }
    auto indexOf = [&](std::int32_t k) {
        const DomePoint wanted = point(k);
        // Starts at base so that dome points never merge with those of the square. The search is
        // linear, which a few hundred points can bear.
        for (std::size_t index = base; index < vertices.size(); ++index)
            if (DomePointsMatch(vertices[index], wanted))
                return static_cast<std::uint16_t>(index);
        vertices.push_back(wanted);
        return static_cast<std::uint16_t>(vertices.size() - 1);
    };
    for (std::size_t g = 3; g < strip.size(); ++g)
    {
        // Every other triangle of a strip is wound the opposite way, so odd ones swap their first
        // two points. Entry 3 gives points 1, 33, 34 and entry 4 gives 1, 34, 2.
        const bool odd = (g % 2) == 1;
        const std::int32_t first = odd ? strip[g - 1] : strip[g - 2];
        const std::int32_t second = odd ? strip[g - 2] : strip[g - 1];
        const std::uint16_t a = indexOf(first);
        const std::uint16_t b = indexOf(second);
        const std::uint16_t c = indexOf(strip[g]);
        indices.insert(indices.end(), {a, b, c});
    }
}

void SkyBox::ReleaseDome()
{
    domeVertices_.Release();
    domeIndices_.Release();
    // The counts fall with the buffers, because the draws take a zero index count to mean that
    // there is no dome.
    domeVertexCount_ = 0;
    domeIndexCount_ = 0;
}

void SkyBox::BuildDome()
{
    ReleaseDome();
    DAL_Device* device = renderer_.device;
    if (device == nullptr)
        return;
    ChooseDomeNormalForm(device);
    std::vector<DomePoint> points;
    std::vector<std::uint16_t> indices;
    BuildDomeGeometry(points, indices);
    const bool tenBits = g_domeNormalForm.load() == 1;
    // A vertex takes 16 bytes: three floats of position, then the packed normal at offset 12. The
    // stride in BindDome and the offsets of domeDeclaration_ must agree with this.
    std::vector<std::uint8_t> bytes(points.size() * 16);
    for (std::size_t index = 0; index < points.size(); ++index)
    {
        const float position[3] = {points[index].position.x, points[index].position.y, points[index].position.z};
        const std::uint32_t normal = PackNormal(points[index].normal, tenBits);
        std::memcpy(&bytes[index * 16], position, sizeof(position));
        std::memcpy(&bytes[index * 16 + 12], &normal, sizeof(normal));
    }
    device->CreateVertexBuffer(&domeVertices_, static_cast<std::uint32_t>(bytes.size()), false, false, 0, 0,
                               bytes.data());
    device->CreateIndexBuffer(&domeIndices_, static_cast<std::uint32_t>(indices.size() * 2), DAL_FORMAT_R16_UINT,
                              false, false, 0, indices.data());
    // The counts are set only when both buffers exist, so a nonzero domeIndexCount_ promises that
    // the dome can be bound.
    if (domeVertices_ && domeIndices_)
    {
        domeVertexCount_ = static_cast<std::uint32_t>(points.size());
        domeIndexCount_ = static_cast<std::uint32_t>(indices.size());
    }
}

// Does its work once, with effect_ as the mark that it has run. While the effect cannot be had,
// the mark stays empty and the next call tries again.
void SkyBox::Init()
{
    if (effect_)
        return;
    DAL_Device* device = renderer_.device;
    effect_ = EffectManager::Instance().GetEffect("DrawSkyBox.efo");
    if (!effect_ || device == nullptr)
        return;
    // Both name lists are in the order of the Technique and Parameter values that index
    // techniques_ and parameters_. A name inserted in one place only would shift each one after
    // it.
    static const char* const kTechniqueNames[kTechniqueCount] = {"RenderHighQuality", "RenderLowQuality",
                                                                 "RenderCubemap",     "RenderSimple",
                                                                 "RenderSimpleCubemap", "RenderFlare"};
    static const char* const kParameterNames[kParameterCount] = {
        "IN_FlareTexture", "IN_Viewport", "IN_CameraProjectionMatrix", "IN_SkyColorLow", "IN_SkyColorMid",
        "IN_SkyColorTop", "IN_SkyColorConst", "IN_SkySunColor", "IN_SkySunGlowColor", "IN_SkySunDirection",
        "IN_SkySunPosition", "IN_SkyBoxSize", "IN_SkyBoxTrn", "IN_CloudsFrom", "IN_CloudsTo", "IN_CloudsBlend",
        "IN_WindDirection", "IN_CloudsDensity", "IN_CloudsAmbient", "IN_CloudsDiffuse", "IN_Time",
        "IN_FogColorNear", "IN_FogColorFar", "IN_FogColorSun", "IN_FogCtrl0", "IN_FogCtrl1", "IN_FogCtrl2",
        "IN_Starfield", "IN_StarFactor", "IN_SkyFogColor", "IN_SkyFogHeight", "IN_SkyFogPower", "IN_SunMoonFrom",
        "IN_SunMoonTo", "IN_SunMoonMorph", "IN_HemiSunPos", "IN_SkySunSpriteColor", "IN_AtmosphereSpecularModifier"};
    for (int technique = 0; technique < kTechniqueCount; ++technique)
        techniques_[technique] = effect_->FindTechnique(kTechniqueNames[technique]);
    for (int parameter = 0; parameter < kParameterCount; ++parameter)
        parameters_[parameter] = effect_->FindParameter(kParameterNames[parameter]);
    // Scale and offset that undo the mapping to u and v in DrawFlares: x = 2u - 1 and y = -2v + 1.
    // It has to come after the lookup above, as SetVector drops values for parameters that are
    // null.
    SetVector(kViewport, {2.0f, -2.0f, -1.0f, 1.0f});
    // Must exist before InvalidateCubemap, which resets it, and before TakeCubemapChanges, which
    // reads it without a test.
    cubemapSky_ = std::make_unique<SkyParameters>();
    InvalidateCubemap();
    flareVisibility_ = 0.0f;
    lastFlareTime_ = 0;
    device->CreateOcclusionQuery(&flareQuery_, "FlareQuery", kFlareQueryRing, 0, 0);
    device->CreateVertexBuffer(&flareVertices_, kFlareBufferBytes, true, false, kFlareBufferCopies, 0, nullptr);
    // The offsets follow FlareVertex: three floats of position, two of texture coordinates from
    // byte 12 and four of colour from byte 20.
    const DAL_VertexElement flareElements[3] = {
        DAL_MakeVertexElement("POSITION", DAL_FORMAT_R32G32B32_FLOAT, 0),
        DAL_MakeVertexElement("TEXCOORD", DAL_FORMAT_R32G32_FLOAT, 12),
        DAL_MakeVertexElement("COLOR", DAL_FORMAT_R32G32B32A32_FLOAT, 20)};
    device->CreateVertexDeclaration(&flareDeclaration_, flareElements, 3);
    device->CreateTextureCUBE(&cubemap_, kCubeEdge, 1, DAL_FORMAT_R16G16B16A16_FLOAT, false, true, false, false, 0);
    for (std::uint32_t face = 0; face < 6 && cubemap_; ++face)
    {
        // Each face gets a framebuffer of its own, so UpdateCubemap can draw them one after
        // another and pass over one that is absent.
        device->CreateFramebuffer(&cubeFramebuffers_[face], "SkyDome", 0, 0);
        device->CreateRendertarget(&cubeFaces_[face], RefHolder<DAL_Texture>(cubemap_),
                                   DAL_FORMAT_R16G16B16A16_FLOAT, 0, face);
        if (cubeFramebuffers_[face])
            cubeFramebuffers_[face]->SetRendertarget(cubeFaces_[face], 0);
    }
    // The normals were packed by the answer to this same question, so the declaration follows it
    // too.
    const bool tenBits = device->IsFormatSupported(DAL_FORMAT_R10G10B10A2_UNORM, DAL_USAGE_VERTEX_ELEMENT, 0);
    const DAL_VertexElement domeElements[2] = {
        DAL_MakeVertexElement("POSITION", DAL_FORMAT_R32G32B32_FLOAT, 0),
        DAL_MakeVertexElement("NORMAL", tenBits ? DAL_FORMAT_R10G10B10A2_UNORM : DAL_FORMAT_R8G8B8A8_UNORM, 12)};
    device->CreateVertexDeclaration(&domeDeclaration_, domeElements, 2);
    BuildDome();
    // Replaces a flare texture set before Init, so a caller's own choice has to come after it.
    // Flares added earlier stay, with the default ones behind them in the list.
    SetFlareTexture(String("Textures/Sky/DefaultFlare.dds"));
    AddDefaultFlares();
}

void SkyBox::AddDefaultFlares()
{
    const Vector4 white = {1, 1, 1, 1};
    // The first flare in the list matters beyond its own look: its size sets the area that
    // DrawFlares tests for visibility. Position 0 puts it on the sun.
    AddFlare(white, 0.0f, 0.0f, 1.0f, 0.5f, 0.5f, 0.0f);
    AddFlare(white, 0.5f, 0.875f, 0.75f, 1.0f, 0.3f, 0.0f);
    AddFlare(white, 0.0f, 0.5f, 0.5f, 0.75f, 0.25f, 0.65f);
    AddFlare(white, 0.0f, 0.75f, 0.5f, 1.0f, 0.2f, 0.75f);
    AddFlare(white, 0.5f, 0.5f, 0.75f, 0.625f, 0.1f, 0.4f);
    AddFlare(white, 0.75f, 0.75f, 1.0f, 0.875f, 0.1f, 0.35f);
    AddFlare(white, 0.5f, 0.75f, 0.75f, 0.875f, 0.12f, 0.43f);
    AddFlare(white, 0.5f, 0.625f, 0.75f, 0.75f, 0.13f, 0.52f);
}

void SkyBox::AddFlare(const Vector4& colour, float texLeft, float texTop, float texRight, float texBottom,
                      float size, float position)
{
    // The texture edges go in as left, right, top, bottom, although the arguments come as left,
    // top, right, bottom.
    flares_.push_back({texLeft, texRight, texTop, texBottom, size, position, colour});
}

void SkyBox::SetFlareTexture(const String& name)
{
    // Only notes the name; DrawFlares loads the texture when it next needs it. Until then the
    // holder is empty and no flare is drawn.
    flareTexture_.Release();
    flareTextureName_ = name;
}

// Forgets what the cube map was drawn with, so that the next TakeCubemapChanges reports a change.
// It draws nothing itself and asks for nothing: the redraw still waits for GetCubemap and
// UpdateCubemap.
void SkyBox::InvalidateCubemap()
{
    std::fill(std::begin(cubemapHashes_), std::end(cubemapHashes_), kInvalidHash);
    cubemapSunMorph_ = 0.0f;
    cubemapCloudsBlend_ = 0.0f;
    // Sky may call this before Init has made the copy.
    if (cubemapSky_)
        cubemapSky_->SetDefaults();
}

RefHolder<DAL_TextureCUBE> SkyBox::GetCubemap()
{
    // Taking the map is what orders its upkeep: UpdateCubemap clears the flag, so a map that
    // nobody fetches again costs no further drawing. Before Init has run the holder returned is
    // empty.
    cubemapRequested_ = true;
    return cubemap_;
}

void SkyBox::SetVector(Parameter parameter, const Vector4& value) const
{
    // A parameter the effect does not have is passed over, here and in the three setters below.
    if (parameters_[parameter] != nullptr)
        parameters_[parameter]->SetVector({value.x, value.y, value.z, value.w});
}

void SkyBox::SetFloat(Parameter parameter, float value) const
{
    if (parameters_[parameter] != nullptr)
        parameters_[parameter]->SetFloat(value);
}

void SkyBox::SetMatrix(Parameter parameter, const Matrix4& value) const
{
    if (parameters_[parameter] != nullptr)
        parameters_[parameter]->SetMatrix(&value.rows[0].x);
}

void SkyBox::SetTexture(Parameter parameter, const RefHolder<DAL_Texture2D>& texture) const
{
    if (parameters_[parameter] != nullptr)
        parameters_[parameter]->SetTexture(RefHolder<DAL_Texture>(texture));
}

// Copies the sky into the effect's parameters, so it must run before the pass is committed.
// Colours are turned from gamma to linear on the way, while directions and plain numbers go as
// they are. Without a sky the parameters keep their earlier values.
void SkyBox::BindParameters()
{
    Sky* sky = renderer_.GetSky();
    if (sky == nullptr)
        return;
    // Comes first because the texture getters below return whatever is loaded at that moment.
    sky->LoadTextures();
    const SkyParameters& values = sky->GetParameters();
    SetFloat(kStarFactor, values.starFactor);
    SetVector(kFogColorNear, sky->GetFogColorNear());
    SetVector(kFogColorFar, sky->GetFogColorFar());
    SetVector(kFogColorSun, sky->GetFogColorSun());
    SetVector(kFogCtrl0, sky->GetFogCtrl0());
    SetVector(kFogCtrl1, sky->GetFogCtrl1());
    SetVector(kFogCtrl2, sky->GetFogCtrl2());
    SetVector(kSkyColorLow, GammaToLinear(values.skyColorLow));
    SetVector(kSkyColorMid, GammaToLinear(values.skyColorMid));
    SetVector(kSkyColorTop, GammaToLinear(values.skyColorTop));
    SetVector(kSkyColorConst, GammaToLinear(values.skyColorConst));
    SetVector(kSkySunColor, GammaToLinear(values.skySunColor));
    SetVector(kSkySunGlowColor, GammaToLinear(values.sunGlowColor));
    SetVector(kSkySunDirection, values.skySunDirection);
    SetVector(kSkySunPosition, GetSunPosition(true));
    SetTexture(kCloudsFrom, sky->GetCloudsTexture());
    SetTexture(kCloudsTo, sky->GetSecondCloudsTexture());
    SetFloat(kCloudsBlend, sky->GetCloudsBlend());
    SetTexture(kStarfield, sky->GetStarfieldTexture());
    SetFloat(kCloudsDensity, values.cloudsDensity);
    SetVector(kCloudsAmbient, GammaToLinear(values.cloudsAmbient));
    SetVector(kCloudsDiffuse, GammaToLinear(values.cloudsDiffuse));
    // Wrapped before the cast to float, since a float loses its fractions as the clock grows.
    SetFloat(kTime, static_cast<float>(std::fmod(renderer_.clock, Renderer::kClockWrap)));
    SetVector(kSkyFogColor, GammaToLinear(values.skyFogColor));
    SetFloat(kSkyFogHeight, values.skyFogHeight);
    SetFloat(kSkyFogPower, values.skyFogPower);
    SetTexture(kSunMoonFrom, sky->GetSunTexture());
    SetTexture(kSunMoonTo, sky->GetSecondSunTexture());
    SetFloat(kSunMoonMorph, sky->GetSunMorph());
    SetVector(kSkySunSpriteColor, GammaToLinear(values.sunSpriteColor));
    SetVector(kAtmosphereSpecularModifier, GammaToLinear(values.sunSpecular));
    const float size = values.skyBoxSize;
    // A size of 100 gives (100, 50, 100, -16.5): half the height, and an offset of a third of that
    // height downwards.
    SetVector(kSkyBoxSize, {size, 0.5f * size, size, size * -0.5f * 0.33f});
    // The same shape at 0.95 of the camera's far distance, or 0 without a camera.
    const float trn = renderer_.camera != nullptr ? 0.95f * renderer_.camera->farDistance : 0.0f;
    SetVector(kSkyBoxTrn, {trn, 0.5f * trn, trn, trn * -0.5f * 0.33f});
    // The height is pressed by 0.75 like the dome's, so that the sprite's view looks along the sun
    // as it is drawn there.
    const Vector4 sprite = Normalize3(
        {values.skySunDirection.x, 0.75f * values.skySunDirection.y, values.skySunDirection.z, 0.0f});
    const Matrix4 spriteView = MatrixLookTo({0, 0, 0, 1}, sprite, {0, 1, 0, 0});
    // The factors 2 and 0.5 cancel, so theta is sunSpriteSize degrees in radians and serves as the
    // half angle of view: a size of 5 gives 0.087 and a cotangent of about 11.4.
    const float theta = values.sunSpriteSize * 2.0f * std::numbers::pi_v<float> * (1.0f / 180.0f) * 0.5f;
    const float farZ = values.skyBoxSize + 128.0f;
    SetMatrix(kHemiSunPos,
              MultiplyMatrices(spriteView, SkyBoxProjection(std::cos(theta) / std::sin(theta), 0.1f, farZ)));
    // This takes the offset that Sky::Advance has summed up, not the wind's direction.
    SetVector(kWindDirection, sky->GetWindOffset());
}

// The simple sky has one pass whatever the clouds do. Otherwise pass 1 serves while a second
// clouds texture has weight and pass 0 when it has not. Null means that nothing can be drawn, and
// callers must test for it.
EffectPass* SkyBox::PickPass(Technique technique, Technique simple) const
{
    const Sky* sky = renderer_.GetSky();
    if (sky != nullptr && sky->IsSimpleSky())
        return techniques_[simple] != nullptr ? techniques_[simple]->GetPass(0) : nullptr;
    if (techniques_[technique] == nullptr)
        return nullptr;
    const bool blending = sky != nullptr && sky->GetCloudsBlend() > kSkyBoxTinyBlend;
    return techniques_[technique]->GetPass(blending ? 1 : 0);
}

void SkyBox::BindDome(const RefHolder<DAL_Commandbuffer>& commandBuffer) const
{
    // Shared by the screen and cube map draws, which both check domeIndexCount_ before they come
    // here.
    commandBuffer->SetIndexBuffer(domeIndices_, 0);
    const std::uint32_t offset = 0;
    const std::uint32_t stride = 16;
    commandBuffer->SetVertexBuffers(&domeVertices_, 1, &offset, &stride);
    commandBuffer->SetVertexDeclaration(domeDeclaration_);
    commandBuffer->SetPrimitiveType(DAL_PRIMITIVE_TRIANGLES);
}

void SkyBox::DrawDome(const RefHolder<DAL_Commandbuffer>& commandBuffer, const Matrix4& view,
                      const Matrix4& projection, Technique technique)
{
    // Has to come before PickPass, since Init fills in the techniques.
    Init();
    EffectPass* pass = PickPass(technique, kSimple);
    // Without its pass or its dome the sky is not drawn at all.
    if (pass == nullptr || domeIndexCount_ == 0 || !commandBuffer)
        return;
    // The matrix and the sky values are set before Commit, which comes before the draw.
    SetMatrix(kCameraProjection, MultiplyMatrices(SkyBoxCentred(view), projection));
    BindParameters();
    pass->Begin(commandBuffer, false);
    pass->Commit();
    BindDome(commandBuffer);
    commandBuffer->DrawIndexed(domeIndexCount_, 0, 0);
    pass->End();
}

void SkyBox::DrawHighQuality(const RefHolder<DAL_Commandbuffer>& commandBuffer, const Matrix4& view,
                             const Matrix4& projection)
{
    // The two qualities differ only in their technique, and a simple sky replaces both with
    // kSimple.
    DrawDome(commandBuffer, view, projection, kHighQuality);
}

void SkyBox::DrawLowQuality(const RefHolder<DAL_Commandbuffer>& commandBuffer, const Matrix4& view,
                            const Matrix4& projection)
{
    DrawDome(commandBuffer, view, projection, kLowQuality);
}

// Compares the sky with the copies kept from earlier calls and brings those that differ up to
// date. Each test runs even after one has found a change; stopping early would leave old copies
// behind and cause another redraw. Cloud drift and the clock are not compared, so by themselves
// they never redraw the map.
bool SkyBox::TakeCubemapChanges()
{
    const Sky* sky = renderer_.GetSky();
    if (sky == nullptr)
        return false;
    bool changed = false;
    if (!SkyParameters::NearlyEquals(sky->GetParameters(), *cubemapSky_))
    {
        *cubemapSky_ = sky->GetParameters();
        changed = true;
    }
    const std::uint64_t hashes[4] = {SkyTextureHash(sky->GetSunTexture()), SkyTextureHash(sky->GetSecondSunTexture()),
                                     SkyTextureHash(sky->GetCloudsTexture()),
                                     SkyTextureHash(sky->GetSecondCloudsTexture())};
    if (!std::equal(std::begin(hashes), std::end(hashes), std::begin(cubemapHashes_)))
    {
        std::copy(std::begin(hashes), std::end(hashes), std::begin(cubemapHashes_));
        changed = true;
    }
    // The stored weight moves only when the step is passed, so slow changes add up: from 0.300, a
    // weight of 0.302 is ignored and 0.304 counts.
    if (std::fabs(cubemapSunMorph_ - sky->GetSunMorph()) > kSkyBoxColourStep)
    {
        cubemapSunMorph_ = sky->GetSunMorph();
        changed = true;
    }
    if (std::fabs(cubemapCloudsBlend_ - sky->GetCloudsBlend()) > kSkyBoxColourStep)
    {
        cubemapCloudsBlend_ = sky->GetCloudsBlend();
        changed = true;
    }
    return changed;
}

void SkyBox::UpdateCubemap(const RefHolder<DAL_Commandbuffer>& commandBuffer)
{
    // The cube map is made in Init, so before that the request simply stays pending.
    if (!cubemapRequested_ || !cubemap_ || !commandBuffer)
        return;
    cubemapRequested_ = false;
    Init();
    if (!TakeCubemapChanges())
        return;
    BindParameters();
    EffectPass* pass = PickPass(kCubemap, kSimpleCubemap);
    if (pass == nullptr || domeIndexCount_ == 0)
        return;
    pass->Begin(commandBuffer, false);
    BindDome(commandBuffer);
    const Camera* camera = renderer_.camera;
    const float nearZ = camera != nullptr ? camera->nearDistance : 0.1f;
    const float farZ = camera != nullptr ? camera->farDistance : 4096.0f;
    const auto quarter = std::numbers::pi / 4.0;
    // The cotangent of 45 degrees is 1, which gives each face a 90 degree view, and six such views
    // cover all directions.
    const float cotangent = static_cast<float>(std::cos(quarter)) / static_cast<float>(std::sin(quarter));
    const Matrix4 projection = SkyBoxProjection(cotangent, nearZ, farZ);
    // The index is the face number given to the render targets in Init, so face 0 looks along +z.
    // Faces 2 and 3 look down and up and take an x axis as their up vector, because the y axis
    // would be parallel to the view.
    static const Vector4 kFaceDirections[6] = {{0, 0, 1, 0}, {0, 0, -1, 0}, {0, -1, 0, 0},
                                               {0, 1, 0, 0}, {1, 0, 0, 0},  {-1, 0, 0, 0}};
    static const Vector4 kFaceUps[6] = {{0, 1, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0},
                                        {-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}};
    const DAL_Colour none = {0, 0, 0, 0};
    for (std::uint32_t face = 0; face < 6; ++face)
    {
        if (!cubeFramebuffers_[face] ||
            !commandBuffer->BeginFramebuffer(cubeFramebuffers_[face], false, false, false, 1.0f, 0, &none))
            continue;
        DAL_Rect viewport;
        viewport.right = static_cast<std::int32_t>(cubemap_->GetWidth());
        viewport.bottom = viewport.right;
        commandBuffer->SetViewport(viewport, 0.0f, 1.0f);
        SetMatrix(kCameraProjection,
                  MultiplyMatrices(MatrixLookTo({0, 0, 0, 1}, kFaceDirections[face], kFaceUps[face]), projection));
        // Committed again for each face, since only the matrix changes while the pass stays open.
        pass->Commit();
        commandBuffer->DrawIndexed(domeIndexCount_, 0, 0);
        commandBuffer->EndFramebuffer();
    }
    pass->End();
    commandBuffer->ResetState(true);
}

// Finds where the sun stands on a sphere of radius 1 around the eye, with w = 1. The stored
// direction points away from the sun and is negated first. With flatten, (0.6, -0.8, 0) becomes
// (-0.6, 0.8, 0), then (-0.6, 0.6, 0), and ends as (-0.707, 0.707, 0). An all-zero result, w
// included, means that there is no position.
Vector4 SkyBox::GetSunPosition(bool flatten) const
{
    const Sky* sky = renderer_.GetSky();
    if (sky == nullptr)
        return {0, 0, 0, 0};
    const Vector4& direction = sky->GetParameters().skySunDirection;
    Vector4 v = {-direction.x, -direction.y, -direction.z, -direction.w};
    if (flatten)
    {
        v = Normalize3(v);
        v = {v.x, v.y * 0.75f, v.z, 0.0f};
    }
    const Vector4 n = Normalize3(v);
    // A ray from four units out back to the centre meets the sphere: b = -8, disc = 64 - 60 = 4,
    // and the nearer t is (8 - 2) / 2 = 3, which ends at n itself.
    const Vector4 origin = {4.0f * n.x, 4.0f * n.y, 4.0f * n.z, 0.0f};
    const Vector4 toward = {-n.x, -n.y, -n.z, 0.0f};
    const float b = 2.0f * Dot3(origin, toward);
    const float disc = b * b - 4.0f * (Dot3(origin, origin) - 1.0f);
    // Written as a negation so that not-a-number takes this way out as well.
    if (!(disc >= 0.0f))
        return {0, 0, 0, 0};
    float t = -b / 2.0f;
    if (disc >= 0.0001f)
        t = std::fmin((-b + std::sqrt(disc)) / 2.0f, (-b - std::sqrt(disc)) / 2.0f);
    return {origin.x + t * toward.x, origin.y + t * toward.y, origin.z + t * toward.z, 1.0f};
}

// Gives the sun in clip space after the divide, so w is 1 when it lies in front of the camera. A w
// of -1 tells the caller that there is no camera or that the sun is behind it, and x and y then
// mean nothing.
Vector4 SkyBox::GetSunScreenPosition() const
{
    Camera* camera = renderer_.camera;
    if (camera == nullptr)
        return {0, 0, 0, -1};
    // Run before viewProjectionMatrix is read below.
    camera->Update();
    const Vector4 sun = Scaled(GetSunPosition(true), 0.95f * camera->farDistance);
    const Vector4 h = TransformRowVector(sun, camera->viewProjectionMatrix);
    if (h.w <= 0.0f)
        return {0, 0, 0, -1};
    return Scaled(h, 1.0f / h.w);
}

float SkyBox::FadeStep(float visibility, float target, std::uint32_t elapsedMilliseconds, float fadeTime)
{
    // Goes the elapsed share of the way to the target: from 0.2 towards 1, 100 milliseconds of a
    // 0.5 second fade give a step of 0.2 and a result of 0.36. A fade time of 0 jumps straight to
    // the target, as fmin turns both infinity and not-a-number into 1.
    const float step = std::fmin(static_cast<float>(elapsedMilliseconds) / (fadeTime * 1000.0f), 1.0f);
    return std::clamp(visibility + (target - visibility) * step, 0.0f, 1.0f);
}

void SkyBox::AppendFlareQuads(std::vector<FlareVertex>& out, const std::vector<Flare>& flares, float u, float v,
                              float mirroredU, float mirroredV, float strength, float aspect)
{
    // Flares past kMaxFlares are not drawn, which bounds the vertices handed to WriteFlareVertices
    // at six for each allowed flare.
    const std::size_t count = std::min<std::size_t>(flares.size(), kMaxFlares);
    for (std::size_t index = 0; index < count; ++index)
    {
        const Flare& flare = flares[index];
        const Vector4 colour = Scaled(GammaToLinear(flare.colour), strength);
        // Weighs the channels by their brightness to the eye; the weights add up to 1, so white at
        // strength 0.5 counts as 0.5.
        if (0.2125f * colour.x + 0.7154f * colour.y + 0.0721f * colour.z < kFlareDimmest)
            continue;
        // Position runs along the line from the sun at 0 to its mirror point at 1, with the
        // screen's centre at 0.5. With u = 0.8, mirroredU = 0.2 and position 0.65, cx is 0.41.
        const float cx = u + (mirroredU - u) * flare.position;
        const float cy = v + (mirroredV - v) * flare.position;
        const float w = flare.size * 0.5f;
        // Both u and v run from 0 to 1 across the screen, so the height is stretched by the aspect
        // to look square: at 1000 by 500, w = 0.15 and h = 0.3 are 150 pixels each.
        const float h = w * aspect;
        const FlareVertex topLeft = {cx - w, cy - h, 0, flare.texLeft, flare.texTop,
                                     colour.x, colour.y, colour.z, colour.w};
        FlareVertex topRight = topLeft;
        topRight.x = cx + w;
        topRight.u = flare.texRight;
        FlareVertex bottomRight = topRight;
        bottomRight.y = cy + h;
        bottomRight.v = flare.texBottom;
        FlareVertex bottomLeft = bottomRight;
        bottomLeft.x = cx - w;
        bottomLeft.u = flare.texLeft;
        // Two triangles that share the diagonal from top left to bottom right.
        out.insert(out.end(), {topLeft, topRight, bottomRight, topLeft, bottomRight, bottomLeft});
    }
}

bool SkyBox::WriteFlareVertices(const FlareVertex* vertices, std::uint32_t count)
{
    if (!flareVertices_)
        return false;
    // Old contents can be discarded because each write starts at the beginning and covers all that
    // is drawn from it. The count is not checked here, so it has to fit the buffer.
    void* mapped = flareVertices_->Lock(kDAL_LockWrite | kDAL_LockDiscard, 0);
    if (mapped == nullptr)
        return false;
    std::memcpy(mapped, vertices, std::size_t{count} * sizeof(FlareVertex));
    flareVertices_->Unlock();
    return true;
}

// DrawFlares uses pass 1 with a query for the visibility test and pass 0 without one for the
// flares themselves.
void SkyBox::DrawFlareVertices(const RefHolder<DAL_Commandbuffer>& commandBuffer, std::uint32_t pass,
                               std::uint32_t count, bool query)
{
    EffectPass* flarePass = techniques_[kFlare] != nullptr ? techniques_[kFlare]->GetPass(pass) : nullptr;
    if (flarePass == nullptr)
        return;
    SetTexture(kFlareTexture, flareTexture_);
    flarePass->Begin(commandBuffer, false);
    flarePass->Commit();
    const std::uint32_t offset = 0;
    const std::uint32_t stride = kFlareVertexBytes;
    commandBuffer->SetVertexBuffers(&flareVertices_, 1, &offset, &stride);
    commandBuffer->SetVertexDeclaration(flareDeclaration_);
    commandBuffer->SetPrimitiveType(DAL_PRIMITIVE_TRIANGLES);
    // The query encloses just this draw, so that no other pixels enter the count.
    if (query)
        commandBuffer->BeginQuery(flareQuery_);
    commandBuffer->Draw(count, 0);
    if (query)
        commandBuffer->EndQuery(flareQuery_);
    flarePass->End();
}

// Runs in two stages. First it draws a small quad at the sun inside an occlusion query and moves
// flareVisibility_ towards the share of pixels an earlier quad had visible. Then it draws the
// flares at that visibility. Without a query object nothing raises the visibility from 0, so no
// flare appears.
void SkyBox::DrawFlares(const RefHolder<DAL_Commandbuffer>& commandBuffer, const Matrix4& view,
                        const Matrix4& projection)
{
    Init();
    const Sky* sky = renderer_.GetSky();
    Camera* camera = renderer_.camera;
    if (!renderer_.sceneEnabled || sky == nullptr || camera == nullptr || !commandBuffer)
        return;
    if (!flareTextureName_.IsEmpty() && renderer_.device != nullptr)
    {
        renderer_.device->LoadTexture2D(&flareTexture_, flareTextureName_.CStr(), false, true);
        // Cleared so that the load is asked for once and not in each frame.
        flareTextureName_ = String();
    }
    if (!flareTexture_ || !flareTexture_->IsReady() || flares_.empty())
    {
        // Starting again from 0 lets the flares fade in once the texture is ready.
        flareVisibility_ = 0.0f;
        return;
    }
    const SkyParameters& values = sky->GetParameters();
    const Matrix4 sunView = MultiplyMatrices(SkyBoxCentred(view), projection);
    const Vector4 sun = GetSunPosition(values.flattenFlareSun);
    const Vector4 h = TransformRowVector(Scaled(sun, 0.95f * camera->farDistance), sunView);
    // For a sun behind the eye, ndc keeps its undivided w of 0 or less, which sets the target to 0
    // further down. The visibility drops at once instead of fading.
    Vector4 ndc = h;
    if (h.w > 0.0f)
        ndc = Scaled(h, 1.0f / h.w);
    else
        flareVisibility_ = 0.0f;
    // Clip space becomes 0..1 with v running downwards: (0.5, 0.5) gives u = 0.75 and v = 0.25.
    const float u = ndc.x * 0.5f + 0.5f;
    const float v = -ndc.y * 0.5f + 0.5f;
    if (flareQuery_)
    {
        // Read before this frame's quad is drawn, so the count belongs to an earlier one. While no
        // result has come in, the sun counts as hidden.
        std::uint32_t count = flareQuery_->GetResult();
        if (count == DAL_OcclusionQuery::kNoResult)
            count = 0;
        float target = 0.0f;
        if (ndc.w > 0.0f && !flares_.empty())
        {
            const float s = values.flareQuerySize * flares_.front().size;
            const float t = s * camera->aspect;
            const FlareVertex quad[6] = {{u - s, v - t, 0, 0, 0, 0, 0, 0, 0}, {u + s, v - t, 0, 0, 0, 0, 0, 0, 0},
                                         {u + s, v + t, 0, 0, 0, 0, 0, 0, 0}, {u - s, v - t, 0, 0, 0, 0, 0, 0, 0},
                                         {u + s, v + t, 0, 0, 0, 0, 0, 0, 0}, {u - s, v + t, 0, 0, 0, 0, 0, 0, 0}};
            if (WriteFlareVertices(quad, 6))
                DrawFlareVertices(commandBuffer, 1, 6, true);
            // The full area of the quad in pixels: with s = 0.05 and t = 0.1 at 1000 by 500 it is
            // 100 * 100 = 10000, so a count of 2500 gives a target of 0.25. Parts beyond the
            // screen's edge count as hidden.
            const float pixels = (static_cast<float>(renderer_.width) * 2.0f * s) *
                                 (static_cast<float>(renderer_.height) * 2.0f * t);
            target = pixels > 0.0f ? std::clamp(static_cast<float>(count) / pixels, 0.0f, 1.0f) : 0.0f;
        }
        const std::uint32_t now = millisecondClock();
        // A last time of 0 means that no frame has been timed yet, so no time is taken to have
        // passed.
        const std::uint32_t elapsed = lastFlareTime_ == 0 ? 0 : now - lastFlareTime_;
        lastFlareTime_ = now;
        flareVisibility_ = FadeStep(flareVisibility_, target, elapsed, values.flareFadeTime);
    }
    if (!(flareVisibility_ > kFlareDimmest))
        return;
    frameFlares_.clear();
    // The mirror point through the screen's centre, equal to 1 - u and 1 - v.
    const float mirroredU = -ndc.x * 0.5f + 0.5f;
    const float mirroredV = ndc.y * 0.5f + 0.5f;
    // Fades the flares out around the horizon: a sun.y of -0.1 or more gives 1, -0.15 gives 0.5
    // and -0.2 or less gives 0.
    const float horizon = std::clamp((sun.y + 0.2f) * 10.0f, 0.0f, 1.0f);
    const float intensity = values.flareStrength * horizon;
    AppendFlareQuads(frameFlares_, flares_, u, v, mirroredU, mirroredV, intensity * flareVisibility_, camera->aspect);
    if (frameFlares_.empty() || !(intensity * flareVisibility_ > kFlareDimmest))
        return;
    const auto count = static_cast<std::uint32_t>(frameFlares_.size());
    // The query quad's draw is already recorded, so the same vertex buffer can now be written
    // again for the visible flares.
    if (WriteFlareVertices(frameFlares_.data(), count))
        DrawFlareVertices(commandBuffer, 0, count, false);
}
