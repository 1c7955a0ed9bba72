/*
 * Shares fonts between callers through a keyed cache and owns the single manager that holds it.
 * GetFont looks up or inserts under the cache lock and loads after letting it go. The FreeType
 * library hangs off the same manager and lock, and device loss and reset are passed on to the
 * cached fonts.
 */
#include "ui/FontManager.h"

#include "core/HashId.h"
#include "dal/DAL_Device.h"
#include "ui/Font.h"
#include "ui/FontLibrary.h"

#include <mutex>


namespace
{
std::mutex fontManagerLock;
std::atomic<FontManager*> fontManager{nullptr};
} // namespace

FontManager::FontManager() = default;

FontManager::~FontManager()
{
    // Fonts give up their pages before the manager drops its library reference; faces still open
    // keep the library alive through their own references.
    ReleaseAll();
    DoneFontLibrary();
}

std::uint64_t FontManager::MakeKey(const char* path, bool kerning)
{
    const std::uint64_t key = HashIdPath(path);
    return kerning ? key : NameKeyedCache<Font>::VariantKey(key, kUnkernedKeyHigh, kUnkernedKeyLow);
}

RefHolder<Font> FontManager::GetFont(const char* path, std::int32_t sourceKind, bool async, bool kerning)
{
    const std::uint64_t key = MakeKey(path, kerning);
    Font* created = nullptr;
    {
        CriticalSectionGuard guard(cache_.GetLock());
        // A font whose count already reached 0 is being destroyed on another
        // thread: it is replaced, and its destructor leaves our entry alone.
        if (RefHolder<Font> found = cache_.Find(key))
            return found;
        created = new Font(path, sourceKind, kerning);
        // Inserted before loading, so a second request for the same key finds this font instead of
        // making another.
        cache_.Insert(key, created);
    }
    // Loading happens outside the cache lock and does not hold up other lookups. A thread that
    // finds the font meanwhile can receive it before it has loaded.
    if (async)
        created->LoadAsync();
    else
        created->Load();
    return RefHolder<Font>::Adopt(created);
}

bool FontManager::InitFontLibrary()
{
    CriticalSectionGuard guard(cache_.GetLock());
    if (!library_)
        library_.Reset(FontLibrary::Create());
    return static_cast<bool>(library_);
}

void FontManager::DoneFontLibrary()
{
    CriticalSectionGuard guard(cache_.GetLock());
    library_.Release();
}

RefHolder<FontLibrary> FontManager::GetLibrary()
{
    CriticalSectionGuard guard(cache_.GetLock());
    return library_;
}

void FontManager::Remove(const Font* font)
{
    cache_.Remove(font->GetKey(), font);
}

std::size_t FontManager::GetFontCount()
{
    return cache_.Size();
}

void FontManager::OnDeviceLost()
{
    cache_.ForEach([](std::uint64_t, Font* font) { font->ReleaseFaceTextures(); });
}

void FontManager::OnDeviceReset()
{
    cache_.ForEach([](std::uint64_t, Font* font) { font->RestoreFaceTextures(); });
}

void FontManager::ReleaseAll()
{
    cache_.ForEach([this](std::uint64_t key, Font* font) {
        font->ReleaseFaceTextures();
        cache_.Remove(key, font);
    });
}

float FontManager::GetBackbufferWidth() const
{
    const DAL_Device* device = GetRenderDevice();
    const std::int32_t width = device != nullptr ? device->GetWidth() : 0;
    // A width of 0 or less also gives 1, so the result can be divided by.
    return width > 0 ? static_cast<float>(width) : 1.0f;
}

FontManager* GetFontManager()
{
    // This acquire pairs with the release store below: a thread that sees the pointer also sees
    // the finished manager, without taking the lock.
    FontManager* manager = fontManager.load(std::memory_order_acquire);
    if (manager != nullptr)
        return manager;
    std::lock_guard<std::mutex> guard(fontManagerLock);
    // Read again under the lock, since another thread may have made the manager while this one
    // waited.
    manager = fontManager.load(std::memory_order_acquire);
    if (manager == nullptr)
    {
        manager = new FontManager;
        fontManager.store(manager, std::memory_order_release);
    }
    return manager;
}

FontManager* FindFontManager()
{
    return fontManager.load(std::memory_order_acquire);
}

void DestroyFontManager()
{
    std::lock_guard<std::mutex> guard(fontManagerLock);
    // The pointer is cleared before the destructor runs, so FindFontManager gives null during it.
    // Pointers fetched earlier must no longer be used.
    delete fontManager.exchange(nullptr, std::memory_order_acq_rel);
}
