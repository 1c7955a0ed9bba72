#pragma once

#include "game/world/SolarSystem.h"

#include "core/DataWriter.h"
#include "core/ElementAttributes.h"

#include "DocumentRoundTrip.h"

#include <functional>
#include <string>
#include <vector>

// SOLARSYSTEM2 documents written and read as the game state does, in
// either encoding.

// What a mission file says of one body; attributes left at their
// defaults are still written, as the game writes them.
struct SolarBodyRecord
{
    Vector4 position;
    float scale = 1.0f;
    float mapRadius = 0.0f;
    float rotateSpeed = 0.0f;
    float lightRange = 0.0f;
    const char* effect = "";
};

inline std::string WriteSolarBodies(const std::vector<SolarBodyRecord>& bodies, bool xml)
{
    return DocumentRoundTrip(xml).Write([&](DataWriter& writer) {
        for (const SolarBodyRecord& body : bodies)
        {
            writer.BeginElement("SOLARSYSTEM2");
            writer.PushDepth();
            writer.WriteVector("Diffuse", {0.5f, 0.25f, 0.125f, 1.0f});
            writer.WriteVector("Ambient", {0.1f, 0.2f, 0.3f, 0.0f});
            writer.WriteVector("Specular", {1.0f, 0.0f, 1.0f, 1.0f});
            writer.WriteFloat("LightRange", body.lightRange);
            writer.WriteString("mesh", "0");
            writer.WriteString("fx", body.effect);
            writer.WriteVector("pos", {body.position.x, body.position.y, body.position.z, body.position.w});
            writer.WriteFloat("rotate", 90.0f);
            writer.WriteFloat("rotatespeed", body.rotateSpeed);
            writer.WriteFloat("scale", body.scale);
            writer.WriteFloat("mapRadius", body.mapRadius);
            writer.WriteI32("mapQuadID", 17);
            writer.EndElement();
        }
    });
}

// Reads every SOLARSYSTEM2 element the way the game state is read and
// gives each element's attributes to the visitor (in place of the
// solar system when it is given one).
inline void ReadSolarBodies(const std::string& bytes, bool xml, SolarSystem* solarSystem,
                const std::function<void(ElementAttributes&)>& visit = nullptr)
{
    DocumentRoundTrip(xml).Read(bytes, [&](const std::string& name, ElementAttributes& attributes) {
        if (name != "SOLARSYSTEM2")
            return;
        if (visit)
            visit(attributes);
        if (solarSystem != nullptr)
            solarSystem->ReadPlanet(attributes);
    });
}

// Backdrop and sun first: the sun far ahead of the map origin.
inline std::vector<SolarBodyRecord> SolarBackdropAndSun()
{
    SolarBodyRecord backdrop;
    SolarBodyRecord sun;
    sun.position = {0.0f, 0.0f, 1000.0f, 1.0f};
    return {backdrop, sun};
}
