#include "FuzzReaders.h"

#include "game/interface/TranslationTable.h"

namespace
{
// Reads the bytes as a language file into a table of its own; the number of
// texts it then holds.
std::uint32_t ReadLanFile(const std::uint8_t* data, std::size_t size)
{
    TranslationTable table;
    table.ReadLan(data, size);
    return static_cast<std::uint32_t>(table.GetCount());
}

const FuzzReaderRegistration lanFileRegistration("LanFile", ReadLanFile);
} // namespace
