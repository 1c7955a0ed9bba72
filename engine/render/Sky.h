#pragma once

#include "core/Matrix4.h"
#include "core/RefHolder.h"
#include "core/Vector4.h"
#include "dal/DAL_Texture2D.h"
#include "render/SkyParameters.h"

class Renderer;

// The renderer's one outdoor state: the current parameter set, the cloud
// drift it derives each frame and the sky textures, which load on first use
// after each change of the set. The fog getters give the six fog values
// every stage binds. Render thread only.
class Sky
{
public:
    // A wind slower than this does not turn the clouds.
    static constexpr float kStillWind = 0.0001f;
    // The drift wraps here so that its precision lasts.
    static constexpr float kWindWrap = 8192.0f;
    // Blend weights within this of 0 or 1 take one set whole.
    static constexpr float kBlendEnd = 0.0001f;
    // Fog values at or below this (or not a number) are bound as this.
    static constexpr float kSmallestFogValue = 0.01f;

    explicit Sky(Renderer& renderer);
    ~Sky() = default;
    Sky(const Sky&) = delete;
    Sky& operator=(const Sky&) = delete;

    const SkyParameters& GetParameters() const { return parameters_; }
    // Takes the set; the textures load again from its names when next
    // wanted.
    void SetParameters(const SkyParameters& parameters);
    // The set blended from one to the other by t (SkyParameters::Blend),
    // one set whole near either end. The second sun and clouds textures
    // load from the set whose names were not taken, weighted by at most 0.5.
    void SetParametersBlended(const SkyParameters& from, const SkyParameters& to, float t);
    // Moves the clouds on by dt seconds of wind and turns the wind motion
    // matrix with them.
    void Advance(float dt);
    // Loads whichever of the sun, clouds and star-field textures is not
    // loaded, from under "Textures/", at once. A file that cannot be read
    // gives a texture without data, kept until the set changes.
    void LoadTextures();

    RefHolder<DAL_Texture2D> GetSunTexture() const { return sunTexture_; }
    RefHolder<DAL_Texture2D> GetSecondSunTexture() const { return secondSunTexture_; }
    RefHolder<DAL_Texture2D> GetCloudsTexture() const { return cloudsTexture_; }
    RefHolder<DAL_Texture2D> GetSecondCloudsTexture() const { return secondCloudsTexture_; }
    RefHolder<DAL_Texture2D> GetStarfieldTexture() const { return starfieldTexture_; }
    // The weights of the second sun and clouds textures.
    float GetSunMorph() const { return sunMorph_; }
    float GetCloudsBlend() const { return cloudsBlend_; }
    const Vector4& GetWindOffset() const { return windOffset_; }
    const Matrix4& GetWindMotionMatrix() const { return windMotionMatrix_; }

    // The sky box's cube map is drawn again with the new look.
    void SetSimpleSky(bool on);
    bool IsSimpleSky() const { return simpleSky_; }
    bool IsHighQualitySky() const { return highQualitySky_; }

    // Fog colours in linear space, with the alphas of their own members.
    Vector4 GetFogColorNear() const;
    Vector4 GetFogColorFar() const;
    Vector4 GetFogColorSun() const;
    // (fogNear squared, fogCtrl0Y, 1 / the squared fog range of at least 1,
    // fogCtrl0W).
    Vector4 GetFogCtrl0() const;
    // (near squared, fogCtrl1Y, 1 / (far - near) squared, fogCtrl1W) of the
    // renderer's camera.
    Vector4 GetFogCtrl1() const;
    Vector4 GetFogCtrl2() const;

    // The render paths draw the sky box only while this is set.
    bool skyBoxVisible = true;

private:
    void ReleaseTextures();
    void LoadTexture(RefHolder<DAL_Texture2D>& texture, const String& name) const;

    Renderer& renderer_;
    SkyParameters parameters_;
    Vector4 windOffset_;
    Matrix4 windMotionMatrix_;
    RefHolder<DAL_Texture2D> sunTexture_;
    RefHolder<DAL_Texture2D> secondSunTexture_;
    float sunMorph_ = 0.0f;
    RefHolder<DAL_Texture2D> cloudsTexture_;
    RefHolder<DAL_Texture2D> secondCloudsTexture_;
    float cloudsBlend_ = 0.0f;
    RefHolder<DAL_Texture2D> starfieldTexture_;
    bool simpleSky_ = false;
    bool highQualitySky_ = true;
};
