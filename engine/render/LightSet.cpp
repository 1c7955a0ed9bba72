/*
 * Collects light candidates and reduces them to the entries with the smallest keys. The builder
 * fills free places unsorted, sorts once when a further light arrives, and from then on replaces
 * only the last entry. Finish belongs after the last Offer, since it sorts only once.
 */
#include "render/LightSet.h"

#include <cstring>
#include <utility>

bool LightSet::operator==(const LightSet& other) const
{
    // Bytes, as the hash sees them: keys 0 and -0 make two sets.
    return std::memcmp(this, &other, sizeof(LightSet)) == 0;
}

void LightSet::Sort()
{
    for (std::int32_t pass = 0; pass < kSize; ++pass)
    {
        bool swapped = false;
        // The strict comparison leaves equal keys in the order they had.
        for (std::int32_t entry = 0; entry + 1 < kSize; ++entry)
            if (keys[entry + 1] < keys[entry])
            {
                std::swap(keys[entry], keys[entry + 1]);
                std::swap(lights[entry], lights[entry + 1]);
                swapped = true;
            }
        if (!swapped)
            return;
    }
}

void LightSetBuilder::Offer(float key, RenderLight* light)
{
    if (key < 0.0f)
        return;
    if (used_ < LightSet::kSize)
    {
        set_.keys[used_] = key;
        set_.lights[used_] = light;
        ++used_;
        return;
    }
    if (!sorted_)
    {
        set_.Sort();
        sorted_ = true;
    }
    constexpr std::int32_t last = LightSet::kSize - 1;
    // With keys 1, 2, 3, 4 an offer of 2.5 replaces the 4 and is sorted to 1, 2, 2.5, 3. An offer
    // of 3.5 is already in place and needs no sort.
    if (key < set_.keys[last])
    {
        set_.keys[last] = key;
        set_.lights[last] = light;
        if (key < set_.keys[last - 1])
            set_.Sort();
    }
}

const LightSet& LightSetBuilder::Finish()
{
    if (!sorted_)
    {
        set_.Sort();
        sorted_ = true;
    }
    return set_;
}
