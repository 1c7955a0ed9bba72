#include "FuzzReaders.h"

#include "game/world/ParameterDatabase.h"

namespace
{
// Reads the bytes as a parameter file in both encodings, every record and
// then the quads alone. Returns how many records were taken.
std::uint32_t ReadParameterFile(const std::uint8_t* data, std::size_t size)
{
    std::size_t records = 0;
    for (const bool xml : {false, true})
    {
        ParameterDatabase database;
        database.ReadBytes(data, size, xml, false);
        records += database.GetRecordCount() + static_cast<std::size_t>(database.GetMaxQuadId() > 0);
        database.ReadBytes(data, size, xml, true);
        records += database.GetQuads().size();
    }
    return static_cast<std::uint32_t>(records);
}

const FuzzReaderRegistration registration("ParameterFile", ReadParameterFile);
} // namespace
