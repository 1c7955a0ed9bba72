#pragma once

#include "game/world/LitEntity.h"

#include "core/Vector4.h"

#include <cstdint>
#include <string>

class DataWriter;
class ElementAttributes;

// One body of the solar system: where it stands on the strategic map, how
// large it is there, how it turns, and the entity (with its own light when
// the body shines) that shows it around the camera.
class Planet
{
public:
    // "rotatespeed" in the files is kept in these units; writing divides
    // again (277.77777 is its inverse as the files were always written).
    static constexpr float kRotationSpeedPerUnit = 0.0036f;
    static constexpr float kRotationSpeedWriteFactor = 277.77777f;

    Planet();
    ~Planet();
    Planet(const Planet&) = delete;
    Planet& operator=(const Planet&) = delete;

    // Reads one SOLARSYSTEM2 element and makes the entity. Background bodies
    // are drawn behind the scene and cast no sun shadow.
    void Read(ElementAttributes& attributes, bool background);
    // One SOLARSYSTEM2 element; "rotate" is the starting yaw, not the
    // current one.
    void Write(DataWriter& writer) const;
    // A new model (loaded in the background) and effect, drawn where the old
    // ones were and shown at once.
    void ReplaceLook(const char* meshFile, const char* effectFile);

    const Vector4& GetPosition() const { return position_; }
    float GetMapRadius() const { return mapRadius_; }
    float GetScale() const { return scale_; }
    // Radians per second.
    float GetRotationSpeed() const { return rotationSpeed_; }
    std::int32_t GetMapQuadId() const { return mapQuadId_; }
    LitEntity& GetEntity() { return entity_; }
    const LitEntity& GetEntity() const { return entity_; }

private:
    void CreateLight(float lightRange);
    void MoveToBackground();
    // The light's near distance, the range it was read as; 0 without light.
    float GetLightRange() const;

    LitEntity entity_;
    float mapRadius_ = 0.0f;
    float scale_ = 0.0f;
    float rotate_ = 0.0f;
    float rotationSpeed_ = 0.0f;
    std::int32_t mapQuadId_ = 0;
    bool background_ = false;
    // Empty when the body has none.
    std::string mesh_;
    std::string effect_;
    Vector4 position_;
    Vector4 diffuse_;
    Vector4 ambient_;
    Vector4 specular_;
};
