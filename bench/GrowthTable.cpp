#include "GrowthTable.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
    // Whether the size is 10, 100, ... times the smallest one.
    bool IsTenfold(double size, double smallest)
    {
        const double steps = std::log10(size / smallest);
        return steps >= 1.0 && std::fabs(steps - std::round(steps)) < 1e-9;
    }
}

void GrowthTable::Add(const std::string& caseKey, const std::string& implementation, double nanosecondsPerIteration)
{
    // "Case/800": the case and its size; cases of other arguments stay out.
    const std::size_t slash = caseKey.rfind('/');
    if (slash == std::string::npos)
        return;
    const std::string size = caseKey.substr(slash + 1);
    char* end = nullptr;
    const double value = std::strtod(size.c_str(), &end);
    if (size.empty() || *end != '\0' || value <= 0.0)
        return;
    points_.push_back({caseKey.substr(0, slash), implementation, value, nanosecondsPerIteration});
}

void GrowthTable::Print() const
{
    bool headed = false;
    for (std::size_t i = 0; i < points_.size(); ++i)
    {
        const Point& base = points_[i];
        bool isSmallest = true;
        for (const Point& other : points_)
        {
            const bool same = other.caseName == base.caseName && other.implementation == base.implementation;
            isSmallest = isSmallest && !(same && other.size < base.size);
        }
        if (!isSmallest)
            continue;
        for (const Point& point : points_)
        {
            if (point.caseName != base.caseName || point.implementation != base.implementation ||
                !IsTenfold(point.size, base.size))
                continue;
            if (!headed)
            {
                std::printf("\n%-40s %-24s %10s %14s\n", "growth of case", "implementation", "size", "time/time(1x)");
                headed = true;
            }
            std::printf("%-40s %-24s %9.0fx %13.2fx\n", point.caseName.c_str(), point.implementation.c_str(),
                        point.size / base.size, point.nanoseconds / base.nanoseconds);
        }
    }
    if (headed)
        std::printf("(linear growth: time/time(1x) near the size's factor)\n");
}
