/*
 * Takes a save image apart into its parts, builds altered ones and moves them to and from disk.
 * PartsOf, PartOf and CutPartInside read the image through ReadParts, and CutPartInside and
 * ImageHolding pack through Pack, so the slot image code itself writes the layout around the
 * parts. FlipBit and WithoutDigest edit raw bytes and leave the rest as it stood. An image that
 * cannot be read or packed fails the running test without stopping it.
 */
#include "support/PlayerFileDamage.h"

#include "game/app/SlotImage.h"

#include "core/OpenMode.h"
#include "services/PlatformServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace
{
// The parts read back over the image's bytes; empty when it is refused.
SavePartList ReadParts(const std::string& image)
{
    // The part streams lie over the image's own memory, so the image must outlive the list.
    SavePartList parts;
    const std::string fault = SlotImage::Read(reinterpret_cast<const std::uint8_t*>(image.data()),
                                              static_cast<std::uint32_t>(image.size()), parts);
    EXPECT_EQ(fault, "") << "the image to damage is no whole save";
    if (!fault.empty())
        parts.clear();
    return parts;
}

std::string Pack(const SavePartList& parts)
{
    MemoryStream packed;
    packed.Open(nullptr, 0, OpenMode::kWrite);
    EXPECT_TRUE(SlotImage::Write(parts, packed));
    return std::string(static_cast<const char*>(packed.GetData()), static_cast<std::size_t>(packed.Size()));
}

void PutWord(std::string& bytes, std::size_t offset, std::int32_t value)
{
    // Lowest byte first: 3000 is 0x0BB8 and becomes B8 0B 00 00.
    for (int index = 0; index < 4; ++index)
        bytes[offset + index] = static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * index));
}
} // namespace

std::vector<PlayerFileDamage::PartPlace> PlayerFileDamage::PartsOf(const std::string& image)
{
    std::vector<PartPlace> places;
    for (const SavePart& part : ReadParts(image))
    {
        PartPlace place;
        place.kind = part.kind;
        // Works because the stream points into image itself; over a copied stream the difference
        // would mean nothing.
        place.offset = static_cast<std::size_t>(static_cast<const char*>(part.stream->GetData()) - image.data());
        place.header = place.offset - SlotImage::kPartHeaderBytes;
        place.size = static_cast<std::size_t>(part.stream->Size());
        places.push_back(place);
    }
    return places;
}

PlayerFileDamage::PartPlace PlayerFileDamage::PartOf(const std::string& image, std::int32_t kind)
{
    for (const PartPlace& place : PartsOf(image))
    {
        if (place.kind == kind)
            return place;
    }
    ADD_FAILURE() << "the image holds no part of kind " << kind;
    // ADD_FAILURE lets the test run on, so the caller gets a place of all zeros.
    return {};
}

std::size_t PlayerFileDamage::DigestOffset(const std::string& image)
{
    // The image must be at least as long as the digest, or the unsigned difference wraps.
    return image.size() - SlotImage::kDigestBytes;
}

std::string PlayerFileDamage::CutPartInside(const std::string& image, std::int32_t kind, std::size_t keep)
{
    SavePartList parts = ReadParts(image);
    for (SavePart& part : parts)
    {
        // Each part gets a stream of its own, filled from the old one before that is replaced.
        // Every part of the kind is cut, not just the first; a keep of 40 leaves 40 bytes of 100,
        // and a part of 30 stays whole.
        auto copy = std::make_unique<MemoryStream>();
        copy->Open(nullptr, 0, OpenMode::kWrite);
        const auto size = static_cast<std::uint32_t>(part.stream->Size());
        copy->Write(part.stream->GetData(), part.kind == kind ? std::min<std::uint32_t>(size, keep) : size);
        part.stream = std::move(copy);
    }
    return Pack(parts);
}

std::string PlayerFileDamage::ImageHolding(std::int32_t kind, std::int32_t format, const std::string& bytes)
{
    SavePartList parts;
    parts.push_back(SavePart{kind, format, std::make_unique<MemoryStream>()});
    parts.back().stream->Open(nullptr, 0, OpenMode::kWrite);
    parts.back().stream->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return Pack(parts);
}

std::string PlayerFileDamage::FlipBit(const std::string& image, std::size_t offset, int bit)
{
    std::string flipped = image;
    // An offset past the end throws from at() instead of writing outside the string.
    flipped.at(offset) = static_cast<char>(flipped.at(offset) ^ (1 << bit));
    return flipped;
}

std::string PlayerFileDamage::WithoutDigest(const std::string& image)
{
    std::string old = image.substr(0, DigestOffset(image));
    // The version word sits at byte 4 of the image.
    PutWord(old, 4, SlotImage::kVersionWithoutDigest);
    return old;
}

std::string PlayerFileDamage::Noise(std::size_t size, std::uint32_t seed)
{
    // The standard fixes this generator's sequence, so a seed gives the same bytes with every
    // library.
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

std::string PlayerFileDamage::SaveFolder(const std::string& dataHome)
{
    return dataHome + "/Velmora/";
}

std::string PlayerFileDamage::SlotFile(const std::string& dataHome, std::uint32_t slot)
{
    const String path = PlatformServices::GetSlotPath(slot);
    // "save://" and the name.
    return SaveFolder(dataHome) + (path.CStr() + std::string(path.CStr()).rfind('/') + 1);
}

void PlayerFileDamage::PutFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string PlayerFileDamage::ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
