#pragma once

#include <array>
#include <cstddef>

// The gain of a positioned sound by its nearness: 1,025 entries from the
// maximum distance (entry 0) to the minimum distance (entry 1023, repeated
// in 1024 so that the nearest lookup needs no clamp), interpolated from a
// curve of points.
class SoundDistanceTable
{
public:
    static constexpr std::size_t kEntries = 1025;

    // x is the nearness (0 at the maximum distance, 1 at the minimum), y
    // the gain; x ascends from point to point.
    struct Point
    {
        float x;
        float y;
    };

    // Built from the sound system's own curve.
    SoundDistanceTable();

    // Fewer than two points build nothing.
    void Build(const Point* points, std::size_t count);
    float GetEntry(std::size_t index) const { return entries_[index]; }
    // At or within the minimum distance the nearest entry, at or beyond the
    // maximum the farthest.
    float GetGain(float distance, float minDistance, float maxDistance) const;

private:
    std::array<float, kEntries> entries_{};
};
