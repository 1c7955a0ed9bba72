#pragma once

#include "core/NameKeyedCache.h"
#include "core/RefHolder.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class DAL_Device;
class Font;
class FontLibrary;

// The font cache: one Font per path and kerning choice. The cache holds no
// reference; a font leaves it when its last reference goes. The cache's lock
// also guards the font library, and is taken before any font's own locks.
class FontManager
{
public:
    // The key pattern of fonts loaded without kerning.
    static constexpr std::uint32_t kUnkernedKeyHigh = 0xBAADF00D;
    static constexpr std::uint32_t kUnkernedKeyLow = 0xDEADBAAD;

    FontManager();
    ~FontManager();
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    // Cache key of a path: a path without kerning gets a key of its own.
    static std::uint64_t MakeKey(const char* path, bool kerning);

    // The cached font, or a new one loaded now or on the loader thread. A
    // found font comes back as it is, whatever kind and async ask for.
    RefHolder<Font> GetFont(const char* path, std::int32_t sourceKind, bool async, bool kerning);

    // Starts FreeType when it is not running yet; false when it does not
    // start (a later call tries again).
    bool InitFontLibrary();
    void DoneFontLibrary();
    // The running library, or empty.
    RefHolder<FontLibrary> GetLibrary();

    // Drops the font's entry when the entry is that font.
    void Remove(const Font* font);
    std::size_t GetFontCount();

    // Device loss: every font's faces give up their atlas pages, and make
    // them again once the device is back.
    void OnDeviceLost();
    void OnDeviceReset();
    // Shutdown: every cached font gives up its pages and leaves the cache.
    // Fonts still held elsewhere stay usable until their last release.
    void ReleaseAll();

    // The device the atlas pages are made on and whose back-buffer width the
    // text metrics are given in; borrowed from the renderer.
    void SetRenderDevice(DAL_Device* device) { device_.store(device, std::memory_order_release); }
    DAL_Device* GetRenderDevice() const { return device_.load(std::memory_order_acquire); }
    // Pixels of the back buffer's width, read at every call; 1 without a device.
    float GetBackbufferWidth() const;

private:
    NameKeyedCache<Font> cache_;
    RefHolder<FontLibrary> library_;
    std::atomic<DAL_Device*> device_{nullptr};
};

// The manager, made on first use.
FontManager* GetFontManager();
// The manager when it exists; never makes one.
FontManager* FindFontManager();
// Deletes it; the next GetFontManager makes a new one.
void DestroyFontManager();
