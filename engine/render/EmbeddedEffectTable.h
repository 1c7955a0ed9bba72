#pragma once

#include <cstdint>

class EmbeddedEffect;

// The effect files built into the program, in a unit that the build makes
// from data/effects. Its records register themselves at start-up, in the
// order of data/effects/Table.list.
class EmbeddedEffectTable
{
public:
    // True once the unit's records are registered. Naming it keeps the
    // unit in every program that links the effect manager.
    static const bool s_Registered;

    // The table's last record; the list runs from it down to the first.
    static const EmbeddedEffect* GetHead();
    static std::uint32_t GetCount();
};
