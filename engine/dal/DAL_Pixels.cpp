/*
 * Owns one heap block of pixels together with its sizes, and keeps both in step: sizes are set
 * only once a block exists and go back to zero when it is freed or handed over. Allocate applies
 * the same budget test as WithinBudget, but only the latter reports a refusal.
 */
#include "dal/DAL_Pixels.h"

#include "core/MemoryManager.h"
#include "dal/DAL_ImageRefusal.h"

#include <cinttypes>
#include <cstdio>

DAL_Pixels::~DAL_Pixels()
{
    Free();
}

namespace
{
// The edges are tested first, so the product is at most 2^42. 16384 x 4096 is exactly the budget
// and passes; 16384 x 4097 fails.
bool KeepsToPixelBudget(std::uint64_t width, std::uint64_t height, std::uint64_t depth)
{
    const std::uint64_t edge = DAL_Pixels::kMaxEdge;
    // Below the edge limit the products fit easily in 64 bits.
    return width <= edge && height <= edge && depth <= edge && width * height * depth <= DAL_Pixels::kMaxPixels;
}
} // namespace

bool DAL_Pixels::WithinBudget(const char* format, std::uint64_t width, std::uint64_t height, std::uint64_t depth)
{
    if (KeepsToPixelBudget(width, height, depth))
        return true;
    // Three 20-digit numbers, two separators and the terminator take 67 characters.
    char sizes[80];
    if (depth == 1)
        std::snprintf(sizes, sizeof(sizes), "%" PRIu64 " x %" PRIu64, width, height);
    else
        std::snprintf(sizes, sizeof(sizes), "%" PRIu64 " x %" PRIu64 " x %" PRIu64, width, height, depth);
    DAL_ImageRefusal::Report("%s picture of %s pixels refused: the budget is %u a side and %" PRIu64 " in all",
                             format, sizes, kMaxEdge, kMaxPixels);
    return false;
}

bool DAL_Pixels::Allocate(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel)
{
    Free();
    if (width == 0 || height == 0 || !KeepsToPixelBudget(width, height, 1) || bytesPerPixel == 0 ||
        bytesPerPixel > 4)
        return false;
    // Below the edge limit the product fits easily in 64 bits.
    const std::size_t size = std::size_t{width} * height * bytesPerPixel;
    data_ = static_cast<std::uint8_t*>(MemoryManager::Alloc(size));
    if (data_ == nullptr)
        return false;
    width_ = width;
    height_ = height;
    bytesPerPixel_ = bytesPerPixel;
    return true;
}

void DAL_Pixels::Free()
{
    MemoryManager::Free(data_);
    data_ = nullptr;
    width_ = height_ = bytesPerPixel_ = 0;
}

std::uint8_t* DAL_Pixels::Release()
{
    std::uint8_t* data = data_;
    data_ = nullptr;
    width_ = height_ = bytesPerPixel_ = 0;
    return data;
}
