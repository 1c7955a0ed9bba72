/*
 * Answers the fleet code from plain fields that a test can set, while the world it hands out is
 * the shared instance.
 */
#pragma once

#include "game/world/FleetMapHost.h"
#include "game/world/WorldObjects.h"

#include <cstdint>

// The player far from every fleet unless a test moves them.
struct FakeFleetHost : FleetMapHost
{
    Vector4 GetPlayerMapPosition() const override { return playerPosition; }
    float GetPlayerScannerRange() const override { return scannerRange; }
    void AddPlayerPoints(std::int32_t added) override { points += added; }
    WorldObjects& GetWorld() override { return WorldObjects::Instance(); }

    // About 686 from a fleet at (10, 0, 20), against a scanner range of 30.
    Vector4 playerPosition = {500.0f, 0.0f, 500.0f, 1.0f};
    float scannerRange = 30.0f;
    std::int32_t points = 0;
};
