/*
 * Reads the basic values of a saved ship from its element and looks up its parameter record by the
 * ID just read, so Read has to come before FindParams.
 */
#include "game/world/SavedShipInfo.h"

#include "game/world/ParameterDatabase.h"

#include "core/ElementAttributes.h"

namespace
{
    std::int32_t IntOrZero(ElementAttributes& element, const char* name)
    {
        // Has is asked first, so the getter runs only for an attribute that is there.
        return element.Has(name) ? element.GetInt(name) : 0;
    }

    float FloatOrZero(ElementAttributes& element, const char* name)
    {
        return element.Has(name) ? element.GetFloat(name) : 0.0f;
    }
}

void SavedShipInfo::Read(ElementAttributes& element)
{
    id = IntOrZero(element, "ID");
    paramId = IntOrZero(element, "paramID");
    party = IntOrZero(element, "party");
    if (element.Has("pos"))
    {
        const Vec4Value pos = element.GetVector("pos");
        position = {pos.x, pos.y, pos.z, pos.w};
    }
    else
    {
        // Set explicitly, so a struct that is read again keeps no position from the element
        // before.
        position = {0.0f, 0.0f, 0.0f, 0.0f};
    }
    angleH = FloatOrZero(element, "angleH");
    angleV = FloatOrZero(element, "angleV");
    tactic = IntOrZero(element, "tactic");
    immune = IntOrZero(element, "immune");
    pilotVoiceId = IntOrZero(element, "pilotVoiceID");
    inHangar = IntOrZero(element, "inHangar");
}

const ShipParams* SavedShipInfo::FindParams() const
{
    return ParameterDatabase::Instance().FindShip(paramId);
}
