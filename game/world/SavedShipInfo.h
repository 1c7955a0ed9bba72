#pragma once

#include "core/Vector4.h"

#include <cstdint>

class ElementAttributes;
struct ShipParams;

// What the fleets read of a SHIP element before they build the ship.
struct SavedShipInfo
{
    // Each field from the attribute of its name; 0 when missing.
    void Read(ElementAttributes& element);
    // Null when "paramID" names no SHIP record: no ship can be built from
    // the element.
    const ShipParams* FindParams() const;

    std::int32_t id = 0;
    std::int32_t paramId = 0;
    std::int32_t party = 0;
    Vector4 position = {0.0f, 0.0f, 0.0f, 0.0f};
    float angleH = 0.0f;
    float angleV = 0.0f;
    std::int32_t tactic = 0;
    std::int32_t immune = 0;
    std::int32_t pilotVoiceId = 0;
    std::int32_t inHangar = 0;
};
