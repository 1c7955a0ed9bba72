#pragma once

#include "core/Matrix4.h"
#include "core/RefHolder.h"
#include "core/String.h"
#include "core/Vector4.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_Framebuffer.h"
#include "dal/DAL_IndexBuffer.h"
#include "dal/DAL_OcclusionQuery.h"
#include "dal/DAL_Rendertarget.h"
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_TextureCUBE.h"
#include "dal/DAL_VertexBuffer.h"
#include "dal/DAL_VertexDeclaration.h"
#include "render/Effect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class EffectParameter;
class EffectPass;
class EffectTechnique;
class Renderer;
struct SkyParameters;

// Draws the renderer's sky: a dome (a half ellipsoid closed by a flat
// square) shaded by "DrawSkyBox", a cube map of the same sky for the
// materials' reflections, and the sun's lens flares, faded in and out by an
// occlusion query. Device objects are made on the first draw. Render thread
// only.
class SkyBox
{
public:
    static constexpr std::uint32_t kCubeEdge = 256;
    static constexpr std::uint32_t kMaxFlares = 32;
    static constexpr std::uint32_t kFlareVertexBytes = 36;
    static constexpr std::uint32_t kFlareBufferBytes = kMaxFlares * 6 * kFlareVertexBytes;
    static constexpr std::uint32_t kFlareBufferCopies = 8;
    static constexpr std::uint32_t kFlareQueryRing = 4;
    // The cached texture hashes after InvalidateCubemap.
    static constexpr std::uint64_t kInvalidHash = 0xDEADBEEFDEADBEEFull;
    // Two dome points within this in every component are one vertex.
    static constexpr float kMergeDistance = 0.0001f;

    // A dome vertex before packing: position and unit direction.
    struct DomePoint
    {
        Vector4 position;
        Vector4 normal;
    };
    struct Flare
    {
        float texLeft, texRight, texTop, texBottom;
        // Width on screen, and where between the sun (0) and its mirror
        // through the screen centre (1) it stands.
        float size, position;
        // Gamma space.
        Vector4 colour;
    };
    struct FlareVertex
    {
        float x, y, z, u, v;
        float r, g, b, a;
    };

    explicit SkyBox(Renderer& renderer);
    ~SkyBox();
    SkyBox(const SkyBox&) = delete;
    SkyBox& operator=(const SkyBox&) = delete;

    // Makes the device objects once; every draw calls it first.
    void Init();
    void DrawHighQuality(const RefHolder<DAL_Commandbuffer>& commandBuffer, const Matrix4& view,
                         const Matrix4& projection);
    void DrawLowQuality(const RefHolder<DAL_Commandbuffer>& commandBuffer, const Matrix4& view,
                        const Matrix4& projection);
    void DrawFlares(const RefHolder<DAL_Commandbuffer>& commandBuffer, const Matrix4& view,
                    const Matrix4& projection);
    // Redraws the cube map when it was asked for since the last update and
    // the sky changed.
    void UpdateCubemap(const RefHolder<DAL_Commandbuffer>& commandBuffer);
    // The cube map (empty before Init); asks for an update.
    RefHolder<DAL_TextureCUBE> GetCubemap();
    // The next requested update redraws.
    void InvalidateCubemap();
    void ClearFlares() { flares_.clear(); }
    void AddFlare(const Vector4& colour, float texLeft, float texTop, float texRight, float texBottom, float size,
                  float position);
    // A full path, loaded at the next flare draw.
    void SetFlareTexture(const String& name);
    // Where the sun stands on the unit dome (w 1).
    Vector4 GetSunPosition(bool flatten) const;
    // The sun in clip space divided by w; (0, 0, 0, -1) behind the camera.
    Vector4 GetSunScreenPosition() const;
    void ReleaseDome();
    void BuildDome();
    void BindParameters();

    // The dome's vertices and its triangle list.
    static void BuildDomeGeometry(std::vector<DomePoint>& vertices, std::vector<std::uint16_t>& indices);
    // A unit direction in 10:10:10:2 or 8:8:8:8 form.
    static std::uint32_t PackNormal(const Vector4& normal, bool tenBits);
    // The flare quads of one frame; none for a colour below 1/1024 in
    // luminance and none beyond the first 32 records.
    static void AppendFlareQuads(std::vector<FlareVertex>& out, const std::vector<Flare>& flares, float u, float v,
                                 float mirroredU, float mirroredV, float strength, float aspect);
    // How far the visibility moves towards the target after elapsed
    // milliseconds.
    static float FadeStep(float visibility, float target, std::uint32_t elapsedMilliseconds, float fadeTime);

    std::uint32_t GetDomeVertexCount() const { return domeVertexCount_; }
    std::uint32_t GetDomeIndexCount() const { return domeIndexCount_; }
    float GetFlareVisibility() const { return flareVisibility_; }
    const std::vector<Flare>& GetFlares() const { return flares_; }
    const RefHolder<Effect>& GetEffect() const { return effect_; }

    // Milliseconds of a monotonic clock; tests move their own.
    std::function<std::uint32_t()> millisecondClock;

private:
    enum Technique
    {
        kHighQuality,
        kLowQuality,
        kCubemap,
        kSimple,
        kSimpleCubemap,
        kFlare,
        kTechniqueCount
    };
    enum Parameter
    {
        kFlareTexture,
        kViewport,
        kCameraProjection,
        kSkyColorLow,
        kSkyColorMid,
        kSkyColorTop,
        kSkyColorConst,
        kSkySunColor,
        kSkySunGlowColor,
        kSkySunDirection,
        kSkySunPosition,
        kSkyBoxSize,
        kSkyBoxTrn,
        kCloudsFrom,
        kCloudsTo,
        kCloudsBlend,
        kWindDirection,
        kCloudsDensity,
        kCloudsAmbient,
        kCloudsDiffuse,
        kTime,
        kFogColorNear,
        kFogColorFar,
        kFogColorSun,
        kFogCtrl0,
        kFogCtrl1,
        kFogCtrl2,
        kStarfield,
        kStarFactor,
        kSkyFogColor,
        kSkyFogHeight,
        kSkyFogPower,
        kSunMoonFrom,
        kSunMoonTo,
        kSunMoonMorph,
        kHemiSunPos,
        kSkySunSpriteColor,
        kAtmosphereSpecularModifier,
        kParameterCount
    };

    void DrawDome(const RefHolder<DAL_Commandbuffer>& commandBuffer, const Matrix4& view, const Matrix4& projection,
                  Technique technique);
    EffectPass* PickPass(Technique technique, Technique simple) const;
    void BindDome(const RefHolder<DAL_Commandbuffer>& commandBuffer) const;
    void SetVector(Parameter parameter, const Vector4& value) const;
    void SetFloat(Parameter parameter, float value) const;
    void SetMatrix(Parameter parameter, const Matrix4& value) const;
    void SetTexture(Parameter parameter, const RefHolder<DAL_Texture2D>& texture) const;
    bool WriteFlareVertices(const FlareVertex* vertices, std::uint32_t count);
    void DrawFlareVertices(const RefHolder<DAL_Commandbuffer>& commandBuffer, std::uint32_t pass,
                           std::uint32_t count, bool query);
    void AddDefaultFlares();
    // The sky's changes since the cube map was drawn; caches the new state.
    bool TakeCubemapChanges();

    Renderer& renderer_;
    RefHolder<Effect> effect_;
    EffectTechnique* techniques_[kTechniqueCount] = {};
    EffectParameter* parameters_[kParameterCount] = {};
    RefHolder<DAL_VertexBuffer> domeVertices_;
    RefHolder<DAL_IndexBuffer> domeIndices_;
    RefHolder<DAL_VertexDeclaration> domeDeclaration_;
    String flareTextureName_;
    RefHolder<DAL_Texture2D> flareTexture_;
    RefHolder<DAL_VertexBuffer> flareVertices_;
    RefHolder<DAL_VertexDeclaration> flareDeclaration_;
    std::vector<Flare> flares_;
    RefHolder<DAL_OcclusionQuery> flareQuery_;
    float flareVisibility_ = 0.0f;
    std::uint32_t lastFlareTime_ = 0;
    std::uint32_t domeVertexCount_ = 0;
    std::uint32_t domeIndexCount_ = 0;
    RefHolder<DAL_TextureCUBE> cubemap_;
    RefHolder<DAL_Rendertarget> cubeFaces_[6];
    RefHolder<DAL_Framebuffer> cubeFramebuffers_[6];
    bool cubemapRequested_ = false;
    std::unique_ptr<SkyParameters> cubemapSky_;
    std::uint64_t cubemapHashes_[4] = {};
    float cubemapSunMorph_ = 0.0f;
    float cubemapCloudsBlend_ = 0.0f;
    std::vector<FlareVertex> frameFlares_;
};
