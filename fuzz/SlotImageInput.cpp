#include "FuzzReaders.h"

#include "game/app/GameOptions.h"
#include "game/app/SavePartCheck.h"
#include "game/app/SlotImage.h"

#include <vector>

namespace
{
// Splits the bytes as a save slot image and checks every part as a load
// does, then reads every part's bytes through its stream and every profile
// part as the profile, whole or not; the number of parts and bytes read.
std::uint32_t ReadSlotImage(const std::uint8_t* data, std::size_t size)
{
    SavePartList parts;
    bool whole = SlotImage::Read(data, static_cast<std::uint32_t>(size), parts).empty();
    std::uint32_t total = static_cast<std::uint32_t>(parts.size());
    for (SavePart& part : parts)
        whole = SavePartCheck::FindFault(part).empty() && whole;
    GameOptions options;
    for (SavePart& part : parts)
    {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(part.stream->Size()));
        total += part.stream->Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        part.stream->Seek(0);
        if (part.kind == SavePart::kProfile)
            options.ReadProfile(part.stream.get(), part.format);
    }
    return total + static_cast<std::uint32_t>(whole) + static_cast<std::uint32_t>(options.autoTargetting);
}

const FuzzReaderRegistration slotImageRegistration("SlotImage", ReadSlotImage);
} // namespace
