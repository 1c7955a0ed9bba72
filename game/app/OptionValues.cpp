/*
 * Turns option values into render settings, bounding the eye separation and writing the cinema
 * tint into the sky.
 */
#include "game/app/OptionValues.h"

#include "render/Renderer.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"

#include <algorithm>

float OptionValues::GetEyeSeparation(float stereoSeparation)
{
    // 0.5 gives 0.1; 0.02 would give 0.004 and is raised to 0.01; 2 would give 0.4 and is cut to
    // 0.2.
    const float separation = stereoSeparation * kEyeSeparationPerUnit;
    // Written so that a separation that is no number gives the smallest.
    if (!(separation > kMinEyeSeparation))
        return kMinEyeSeparation;
    return std::min(separation, kMaxEyeSeparation);
}

void OptionValues::ApplyStereo(Renderer& renderer, float stereoSeparation)
{
    if (!renderer.stereoActive)
        return;
    renderer.eyeSeparation = GetEyeSeparation(stereoSeparation);
    renderer.overlayStereoShift = kSecondEyeShift;
    renderer.convergence = kConvergence;
}

void OptionValues::ApplyCinema(Sky& sky) const
{
    // Read, changed and set back whole, so the sky's other parameters survive.
    SkyParameters parameters = sky.GetParameters();
    parameters.colorize = cinema;
    sky.SetParameters(parameters);
}
