#pragma once

#include <cstdint>

// Standard Base64 (RFC 4648 alphabet, '=' padding). The optional mask XORs
// byte i of the data with byte (i mod 3) of the mask, least significant
// first: it hides bytes from casual reading and protects nothing.

// Room for the text of length bytes and its NUL: 4 * ceil(length / 3) + 1;
// 0 when that does not fit 32 bits.
std::uint32_t Base64EncodedLength(std::uint32_t length);

// Writes Base64EncodedLength(length) bytes to text. False for null data or
// text, a length of 0, or a length too long to encode.
bool Base64Encode(const void* data, std::uint32_t length, char* text, std::uint32_t mask);

// Decodes up to the first '=' or character outside the alphabet; a final
// group of 2 or 3 characters gives 1 or 2 bytes, a lone character none. At
// most capacity bytes are written; outputLength receives how many were.
// False for a null argument or when the text holds more than capacity bytes.
bool Base64Decode(const char* text, void* output, std::uint32_t capacity, std::uint32_t* outputLength,
                  std::uint32_t mask);
// The bytes the text decodes to: three per four characters up to the first
// one outside the alphabet (or textLength), one or two for a final group of
// two or three.
std::uint32_t Base64DecodableLength(const char* text, std::uint32_t textLength);

// The same as above on a text that ends after textLength characters at the
// latest.
bool Base64Decode(const char* text, std::uint32_t textLength, void* output, std::uint32_t capacity,
                  std::uint32_t* outputLength, std::uint32_t mask);
