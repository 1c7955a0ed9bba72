#pragma once

#include <cstddef>
#include <cstdint>

// Hands the bytes to one image decoder of the GL device. Returns the number
// of texels decoded, 0 when the file was refused; stops the program when a
// decoder accepts a picture whose texels it did not fill.
std::uint32_t DecodeTgaImage(const std::uint8_t* data, std::size_t size);
std::uint32_t DecodeBmpImage(const std::uint8_t* data, std::size_t size);
std::uint32_t DecodeJpegImage(const std::uint8_t* data, std::size_t size);
std::uint32_t DecodePngImage(const std::uint8_t* data, std::size_t size);
std::uint32_t DecodeDdsImage(const std::uint8_t* data, std::size_t size);
