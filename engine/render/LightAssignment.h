#pragma once

#include "render/LightSetTable.h"

#include <vector>

class Light;

// Gives every render item the camera sees this frame the light set of the
// (up to four) nearest lights that reach it, ranked by Light::TestBounds.
// Items that keep out of light assignment, and with skipGBufferItems those
// drawn into the G-buffer, are left alone. Set 0 is the empty set.
void AssignLightSets(LightSetTable& table, const std::vector<Light*>& lights, bool skipGBufferItems);
