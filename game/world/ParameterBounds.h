#pragma once

#include <cstdint>
#include <string>

class DataReader;

// The bounds of the counts a parameter file gives of entities the game
// makes ("cacheAmount", "shipsOnBoard", "squadronSize"), checked alike by
// the game before it keeps any record of a file and by the mod tool before
// it writes or packs one, so that both refuse a file in the same words.
namespace ParameterBounds
{
// Why the document the reader stands before is refused, or empty when
// every bounded count keeps to its bound and its FX_CACHE records, with
// the cachedEffectsBefore of the files read before it, ask for at most
// FxCacheParams::kMaxCachedEffects cached effects.
std::string FindCountPastItsBound(DataReader& reader, std::int64_t cachedEffectsBefore);
} // namespace ParameterBounds
