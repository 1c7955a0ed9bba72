#pragma once

#include <string>
#include <vector>

// How a cost grows with its input: for every case and implementation
// measured at sizes 1x, 10x, 100x ... of its smallest size (the last
// argument, "Case@Impl/8", "/80", "/800"), the time at each size over the
// time at the smallest. Time that grows as the size does gives the size's
// own factor; a quadratic cost shows as its square.
class GrowthTable
{
public:
    void Add(const std::string& caseKey, const std::string& implementation, double nanosecondsPerIteration);
    // Prints nothing when no case was measured at such sizes.
    void Print() const;

private:
    struct Point
    {
        std::string caseName;
        std::string implementation;
        double size;
        double nanoseconds;
    };

    std::vector<Point> points_;
};
