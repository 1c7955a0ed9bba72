/*
 * Loads one body of the solar system from an element's attributes, shows it through an entity and
 * writes it back as an element. Read fills the fields first and builds the entity, its light and
 * its layer from them. The light's range has no field of its own: it lives in the light attached
 * to the entity, and Write fetches it from there. The file names are kept as Read found them, so a
 * look set by ReplaceLook is not written.
 */
#include "game/world/Planet.h"
#include "game/world/Vec4ValueConversions.h"

#include "core/DataWriter.h"
#include "core/ElementAttributes.h"
#include "scene/Light.h"
#include "scene/ModelObject.h"
#include "scene/VisualEffectObject.h"

#include <algorithm>
#include <cmath>

namespace
{
    // An empty name counts as none, so a written body without a model
    // reads back without one.
    std::string ReadPlanetFileName(ElementAttributes& attributes, const char* name)
    {
        const char* text = attributes.GetString(name);
        return text != nullptr ? std::string(text) : std::string();
    }

    const char* PlanetFileOrNull(const std::string& name)
    {
        return name.empty() ? nullptr : name.c_str();
    }
} // namespace

Planet::Planet() = default;

Planet::~Planet()
{
    entity_.ReleaseEngineObjects();
}

void Planet::Read(ElementAttributes& attributes, bool background)
{
    mapRadius_ = attributes.GetFloat("mapRadius");
    scale_ = attributes.GetFloat("scale");
    ambient_ = Vector4FromValue(attributes.GetVector("Ambient"));
    diffuse_ = Vector4FromValue(attributes.GetVector("Diffuse"));
    specular_ = Vector4FromValue(attributes.GetVector("Specular"));
    const float lightRange = attributes.GetFloat("LightRange");
    mapQuadId_ = attributes.GetInt("mapQuadID");
    position_ = Vector4FromValue(attributes.GetVector("pos"));
    rotate_ = attributes.GetFloat("rotate");
    // A "rotatespeed" of 100 is kept as 0.36, and Write turns 0.36 back into 100 to within
    // rounding.
    rotationSpeed_ = attributes.GetFloat("rotatespeed") * kRotationSpeedPerUnit;
    mesh_ = ReadPlanetFileName(attributes, "mesh");
    effect_ = ReadPlanetFileName(attributes, "fx");

    // The entity starts at the origin, as position_ is only the place on the map. Yaw, scale and
    // file names must be read before this call.
    entity_.Init({0.0f, 0.0f, 0.0f, 0.0f}, rotate_, 0.0f, scale_, PlanetFileOrNull(mesh_), PlanetFileOrNull(effect_),
                 true, false);
    // An infinite range would leave the light no finite volume.
    if (lightRange > 0.0f && std::isfinite(lightRange))
        CreateLight(lightRange);
    // Kept so that ReplaceLook can send a new model and effect to the background too.
    background_ = background;
    if (background_)
        MoveToBackground();
}

void Planet::MoveToBackground()
{
    if (ModelObject* model = entity_.GetModel())
    {
        // Clears the one bit and leaves the model's other flags as they are.
        model->flags &= ~ModelObject::kFlagSunShadow;
        model->renderLayer = SceneObject::kBackgroundLayer;
    }
    if (VisualEffectObject* effect = entity_.GetEffect())
        effect->renderLayer = SceneObject::kBackgroundLayer;
}

void Planet::ReplaceLook(const char* meshFile, const char* effectFile)
{
    entity_.SetModel(meshFile, true, true);
    entity_.SetEffect(effectFile, false);
    // The new look stays behind the scene like the one it replaces.
    if (background_)
        MoveToBackground();
    entity_.UpdateWorldMatrix();
    entity_.Show();
}

void Planet::CreateLight(float lightRange)
{
    entity_.CreateLight();
    auto* light = static_cast<Light*>(entity_.GetAttached());
    // A range below 1 is raised to 1, so 0.5 gives distances 1 and 2 and is written back as 1,
    // while 50 gives 50 and 51.
    const float nearDistance = std::max(lightRange, 1.0f);
    light->SetLightType(Light::kOmni);
    light->SetDistances(nearDistance, std::max(lightRange + 1.0f, nearDistance + 1.0f));
    light->SetDiffuseColor(diffuse_);
    light->SetColor0(ambient_);
    light->SetSpecularColor(specular_);
}

float Planet::GetLightRange() const
{
    const SceneObject* attached = entity_.GetAttached();
    // The type is checked first because the cast below checks nothing itself.
    if (attached == nullptr || attached->GetType() != SceneObject::kLight)
        return 0.0f;
    return static_cast<const Light*>(attached)->GetNearDistance();
}

void Planet::Write(DataWriter& writer) const
{
    writer.BeginElement("SOLARSYSTEM2");
    writer.PushDepth();
    writer.WriteVector("Diffuse", Vec4ValueFrom(diffuse_));
    writer.WriteVector("Ambient", Vec4ValueFrom(ambient_));
    writer.WriteVector("Specular", Vec4ValueFrom(specular_));
    // A body without a light writes 0, which Read takes as no light.
    writer.WriteFloat("LightRange", GetLightRange());
    writer.WriteString("mesh", mesh_.c_str());
    writer.WriteString("fx", effect_.c_str());
    writer.WriteVector("pos", Vec4ValueFrom(position_));
    writer.WriteFloat("rotate", rotate_);
    writer.WriteFloat("rotatespeed", rotationSpeed_ * kRotationSpeedWriteFactor);
    writer.WriteFloat("scale", scale_);
    writer.WriteFloat("mapRadius", mapRadius_);
    writer.WriteI32("mapQuadID", mapQuadId_);
    writer.EndElement();
}
