#pragma once

#include "game/world/SolarSystem.h"

#include "core/BinaryDataCodec.h"
#include "core/DataReader.h"
#include "core/DataWriter.h"
#include "core/ElementAttributes.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/XmlDataCodec.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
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

inline std::unique_ptr<DataCodec> SolarCodec(bool xml)
{
    if (xml)
        return std::make_unique<XmlDataCodec>();
    return std::make_unique<BinaryDataCodec>();
}

inline std::string WriteSolarDocument(bool xml, const std::function<void(DataWriter&)>& write)
{
    auto* stream = new MemoryStream;
    stream->Open(nullptr, 0, OpenMode::kWrite);
    DataWriter writer(stream, SolarCodec(xml));
    writer.BeginDocument("CUST", 1, "tests", "2026-01-01", 1, 1, 1);
    write(writer);
    EXPECT_EQ(writer.Close(false), 1);
    std::string bytes(static_cast<const char*>(stream->GetData()), stream->Size());
    delete stream;
    return bytes;
}

inline std::string WriteSolarBodies(const std::vector<SolarBodyRecord>& bodies, bool xml)
{
    return WriteSolarDocument(xml, [&](DataWriter& writer) {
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
    MemoryStream stream;
    stream.Open(bytes.data(), bytes.size(), OpenMode::kRead);
    DataReader reader(&stream, SolarCodec(xml));
    bool more = reader.Next();
    while (more)
    {
        if (reader.GetNodeType() != DataPullNode::kElement)
        {
            more = reader.Next();
            continue;
        }
        const std::string name = reader.GetName()->GetName().CStr();
        ElementAttributes attributes(&reader);
        attributes.Load();
        if (name != "SOLARSYSTEM2")
            continue;
        if (visit)
            visit(attributes);
        if (solarSystem != nullptr)
            solarSystem->ReadPlanet(attributes);
    }
}

// Backdrop and sun first: the sun far ahead of the map origin.
inline std::vector<SolarBodyRecord> SolarBackdropAndSun()
{
    SolarBodyRecord backdrop;
    SolarBodyRecord sun;
    sun.position = {0.0f, 0.0f, 1000.0f, 1.0f};
    return {backdrop, sun};
}
