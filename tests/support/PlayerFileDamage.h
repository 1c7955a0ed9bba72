#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A player's saved game or profile as a test damages it, in the form the
// game keeps it in: a save slot image (game/app/SlotImage.h), whose parts
// it finds and cuts with the image's lengths and digest made to agree, or
// flips a bit of anywhere, and writes into the save folder of the player's
// XDG data folder. It packs with the game's own slot image code, so a test
// program that uses it links tolv_game_app.
namespace PlayerFileDamage
{
// Where one part of an image lies: its 12-byte header and its bytes.
struct PartPlace
{
    std::int32_t kind = 0;
    std::size_t header = 0;
    std::size_t offset = 0;
    std::size_t size = 0;
};

// The parts of an image the game takes whole (the test fails otherwise).
std::vector<PartPlace> PartsOf(const std::string& image);
// The first part of that kind (the test fails without one).
PartPlace PartOf(const std::string& image, std::int32_t kind);
// Where the digest of an image of the current version begins.
std::size_t DigestOffset(const std::string& image);

// A whole image of one part: the bytes of that kind, in that form.
std::string ImageHolding(std::int32_t kind, std::int32_t format, const std::string& bytes);
// The image with the part of that kind cut to its first keep bytes, packed
// anew so that its lengths and digest agree with what is left.
std::string CutPartInside(const std::string& image, std::int32_t kind, std::size_t keep);
// The image with one bit of the byte at offset flipped (bit 0 the lowest).
std::string FlipBit(const std::string& image, std::size_t offset, int bit);
// The image as the game wrote it before images carried a digest: version
// 3000, the parts, nothing after them.
std::string WithoutDigest(const std::string& image);
// That many bytes of a fixed seed's noise.
std::string Noise(std::size_t size, std::uint32_t seed);

// The save folder in an XDG data folder: "<dataHome>/Velmora/".
std::string SaveFolder(const std::string& dataHome);
// The file of that save slot there ("slot1000.sav", slot 0 the profile).
std::string SlotFile(const std::string& dataHome, std::uint32_t slot);
// The bytes, byte for byte, in place of the file, its folders made.
void PutFile(const std::string& path, const std::string& bytes);
// The file's bytes, empty when it cannot be read.
std::string ReadFile(const std::string& path);
} // namespace PlayerFileDamage
