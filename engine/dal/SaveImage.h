#pragma once

#include "dal/DAL_Pixels.h"

// Writers of a 4-byte R, G, B, A picture (top row first) through the
// resource manager. Each returns true once the whole file is written; a file
// that does not open or a picture that is not 4 bytes a pixel gives false.
// A short write leaves a partial file.

// Picks the writer by the text after the path's last '.', exactly as
// written: "dds", "bmp" or "tga"; anything else writes nothing.
bool SaveImage(const DAL_Pixels& image, const char* path);
// 24-bit, bottom row first, each row padded with black pixels to a width
// that is a multiple of 4, which the file gives as its width.
bool SaveBmp(const DAL_Pixels& image, const char* path);
// 32-bit uncompressed true colour, bottom row first.
bool SaveTga(const DAL_Pixels& image, const char* path);
// 32-bit B, G, R, A with masks, top row first.
bool SaveDdsImage(const DAL_Pixels& image, const char* path);
