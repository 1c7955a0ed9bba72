#include "dal/DAL_Pixels.h"

#include "core/MemoryManager.h"

DAL_Pixels::~DAL_Pixels()
{
    Free();
}

bool DAL_Pixels::Allocate(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel)
{
    Free();
    if (width == 0 || height == 0 || width > kMaxEdge || height > kMaxEdge || bytesPerPixel == 0 ||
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
