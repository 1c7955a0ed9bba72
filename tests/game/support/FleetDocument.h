#pragma once

#include "game/world/FleetManager.h"

#include "core/BinaryDataCodec.h"
#include "core/DataReader.h"
#include "core/ElementAttributes.h"
#include "core/MemoryStream.h"
#include "core/XmlDataCodec.h"

#include "ParameterFileWriter.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// FLEET elements as mission files and saves hold them, read into the fleet
// manager the way the game-state document does.
inline std::unique_ptr<DataCodec> FleetDocumentCodec(bool xml)
{
    if (xml)
        return std::make_unique<XmlDataCodec>();
    return std::make_unique<BinaryDataCodec>();
}

// Every FLEET element of the document joins the manager in document order.
inline void ReadFleets(const std::string& bytes, bool xml, bool fromSave)
{
    MemoryStream stream;
    stream.Open(bytes.data(), bytes.size(), OpenMode::kRead);
    DataReader reader(&stream, FleetDocumentCodec(xml));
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
        if (name == "FLEET")
            FleetManager::Instance().ReadFleet(attributes, fromSave);
    }
}

inline std::string MissionFleets(const std::vector<ParameterElement>& fleets)
{
    const std::vector<std::uint8_t> bytes = WriteParameterDocument(fleets, false);
    return std::string(bytes.begin(), bytes.end());
}

// The changes replace or join the element's attributes.
inline ParameterElement WithChanges(ParameterElement element,
                                    const std::vector<std::pair<std::string, ParameterValue>>& changes)
{
    for (const auto& change : changes)
    {
        auto same = std::find_if(element.attributes.begin(), element.attributes.end(),
                                 [&change](const auto& attribute) { return attribute.first == change.first; });
        if (same != element.attributes.end())
            same->second = change.second;
        else
            element.attributes.push_back(change);
    }
    return element;
}

// A fleet of party 2 at (10, 0, 20) with 200 hit points and speed 4, its
// ships in tier 2 of ship file 7, without an order; the changes replace or
// join its attributes.
inline ParameterElement FleetElement(std::int32_t id,
                                     const std::vector<std::pair<std::string, ParameterValue>>& changes)
{
    ParameterElement fleet{"FLEET",
                           {{"ID", id},
                            {"loadFileID", 7},
                            {"tierID", 2},
                            {"party", 2},
                            {"speed", 4.0f},
                            {"pos", Vec4Value{10.0f, 0.0f, 20.0f, 1.0f}},
                            {"HP", 200.0f},
                            {"tactic", 0},
                            {"inactiveTime", 0.0f}}};
    return WithChanges(std::move(fleet), changes);
}
