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

constexpr std::uint64_t kUnkernedKeyPattern = (std::uint64_t{0xBAADF00D} << 32) | 0xDEADBAAD;
} // namespace

FontManager::FontManager()
{
    lock_.Create();
}

FontManager::~FontManager()
{
    ReleaseAll();
    DoneFontLibrary();
}

std::uint64_t FontManager::MakeKey(const char* path, bool kerning)
{
    const std::uint64_t key = HashIdPath(path);
    return kerning ? key : key ^ kUnkernedKeyPattern;
}

RefHolder<Font> FontManager::GetFont(const char* path, std::int32_t sourceKind, bool async, bool kerning)
{
    const std::uint64_t key = MakeKey(path, kerning);
    Font* created = nullptr;
    {
        CriticalSectionGuard guard(lock_);
        auto found = fonts_.find(key);
        // A font whose count already reached 0 is being destroyed on another
        // thread: it is replaced, and its destructor leaves our entry alone.
        if (found != fonts_.end() && found->second->TryAddRef())
            return RefHolder<Font>::Adopt(found->second);
        created = new Font(path, sourceKind, kerning);
        fonts_[key] = created;
    }
    if (async)
        created->LoadAsync();
    else
        created->Load();
    return RefHolder<Font>::Adopt(created);
}

bool FontManager::InitFontLibrary()
{
    CriticalSectionGuard guard(lock_);
    if (!library_)
        library_.Reset(FontLibrary::Create());
    return static_cast<bool>(library_);
}

void FontManager::DoneFontLibrary()
{
    CriticalSectionGuard guard(lock_);
    library_.Release();
}

RefHolder<FontLibrary> FontManager::GetLibrary()
{
    CriticalSectionGuard guard(lock_);
    return library_;
}

void FontManager::Remove(const Font* font)
{
    CriticalSectionGuard guard(lock_);
    auto found = fonts_.find(font->GetKey());
    if (found != fonts_.end() && found->second == font)
        fonts_.erase(found);
}

std::size_t FontManager::GetFontCount()
{
    CriticalSectionGuard guard(lock_);
    return fonts_.size();
}

void FontManager::OnDeviceLost()
{
    CriticalSectionGuard guard(lock_);
    for (auto& [key, font] : fonts_)
        font->ReleaseFaceTextures();
}

void FontManager::OnDeviceReset()
{
    CriticalSectionGuard guard(lock_);
    for (auto& [key, font] : fonts_)
        font->RestoreFaceTextures();
}

void FontManager::ReleaseAll()
{
    CriticalSectionGuard guard(lock_);
    for (auto& [key, font] : fonts_)
        font->ReleaseFaceTextures();
    fonts_.clear();
}

float FontManager::GetBackbufferWidth() const
{
    const DAL_Device* device = GetRenderDevice();
    const std::int32_t width = device != nullptr ? device->GetWidth() : 0;
    return width > 0 ? static_cast<float>(width) : 1.0f;
}

FontManager* GetFontManager()
{
    FontManager* manager = fontManager.load(std::memory_order_acquire);
    if (manager != nullptr)
        return manager;
    std::lock_guard<std::mutex> guard(fontManagerLock);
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
    delete fontManager.exchange(nullptr, std::memory_order_acq_rel);
}
