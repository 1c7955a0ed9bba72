#pragma once

#include "render/LightSetTable.h"

#include <vector>

class RenderLight;

// Gives every render item the camera sees this frame the light set of the
// (up to four) nearest lights that reach it, ranked by RenderLight::TestBounds.
// Items that keep out of light assignment, and with skipGBufferItems those
// drawn into the G-buffer, are left alone. Set 0 is the empty set.
void AssignLightSets(LightSetTable& table, const std::vector<RenderLight*>& lights, bool skipGBufferItems);
