#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// A data document written again in the other of its two forms: the binary
// chunk form the game reads (".bml") as the readable XML form (".tml") that a
// text editor can change, and back. Element by element, each attribute with
// its name and type; the XML form writes each float with the fewest digits
// that read back to the same bits, so a round trip gives the same bytes.
namespace DocumentForms
{
// Why the bytes to write are refused, or empty.
using Check = std::function<std::string(const std::uint8_t* data, std::size_t size)>;

// targetFormat is PT_TML or PT_BML; the source's form is detected. False,
// with the reason in error, when the source does not exist, is no data
// document or is damaged anywhere, the check refuses what would be
// written (nothing is written then), or the target cannot be written
// (see ReplacedFile: the old target then stays as it was).
bool Convert(const std::filesystem::path& source, const std::filesystem::path& target, std::int32_t targetFormat,
             std::string& error, const Check& check = {});
}
