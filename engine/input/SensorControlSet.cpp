/*
 * Registers a two-entry control set whose second name the caller supplies.
 */
#include "input/SensorControlSet.h"

SensorControlSet::SensorControlSet(const char* sampleName)
    : InputControlSet(2, names_, 2), names_{"None", sampleName}
{
    AddClass(InputControlClass::kAnalog, 1u << kSample);
}
