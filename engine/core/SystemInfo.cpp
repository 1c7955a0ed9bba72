/*
 * Holds the facts about machine and application, and turns the stored numbers into names through
 * fixed tables. Detect fills the record once at start-up, and UpdateFrame then keeps the frame
 * figures current. The atomic members use relaxed order because each value stands alone; they do
 * not publish the plain members, which need to be filled before other threads read them.
 */
#include "core/SystemInfo.h"

#include "platform/HostIdentity.h"
#include "platform/ProcessorTopology.h"
#include "platform/UiLanguage.h"

#include <stdexcept>

namespace
{
    constexpr const char* kPlatformNames[] = {"Undefined", "PC", "Mac", "Xbox 360", "Play Station 3", "Wii",
                                               "iDevice", "Android"};

    constexpr const char* kOsNames[] = {
        "Undefined", "Xbox 360", "Play Station 3", "Wii", "Windows XP (5.1)", "Windows XP 64bit (5.2)",
        "Windows Vista (6.0)", "Windows 7 (6.2)", "Windows 8 (?.?)", "Snow Leopard (10.6)", "Lion (10.7)",
        "iOS (3.*)", "iOS (4.*)", "iOS (5.*)", "Android (2.2)", "Android (2.3)", "Android (3.*)", "Linux"};
    // The names are picked by position, so this stops the build when the table no longer ends at
    // kOsLinux.
    static_assert(sizeof(kOsNames) / sizeof(kOsNames[0]) == SystemInfo::kOsLinux + 1);

    constexpr const char* kStoreNames[] = {"Undefined", "App Store", "Mac App Store", "Google Market",
                                            "Amazon App Store", "HTC Marketoplace", "Samsung Apps",
                                            "Vodafone App Select"};

    constexpr const char* kDeviceNames[] = {"Undefined", "PC", "Mac", "PS3", "Xbox 360", "Wii", "IPad",
                                             "IPad 2", "IPad 3", "IPhone", "IPhone 3", "IPhone 3GS", "IPhone 4",
                                             "IPhone 5", "IPod", "IPod 2", "IPod 3", "IPod 4", "Android"};

    constexpr const char* kGpuVendorNames[] = {"Undefined", "AMD", "NVIDIA", "INTEL", "CUSTOM", "Xbox 360", "PS3",
                                                "Wii", "PowerVR MBX", "PowerVR SGX 530", "PowerVR SGX 535",
                                                "PowerVR SGX 540", "ATI Adreno 200", "ATI Adreno 205",
                                                "ARM Mali 400", "NVIDIA ULP GeForce"};

    // Index 0 is no language.
    constexpr const char* kLanguageCodes[] = {"",    "jpn", "eng", "eng",  "fr",   "sp",  "ger",
                                               "ita", "ned", "por", "por",  "rus",  "kor", "chnt",
                                               "chns", "fin", "swe", "den", "nor", "pol"};

    // Pairs the low byte of a language identifier with the engine number that also indexes
    // kLanguageCodes: 0x07 gives 6, which reads "ger".
    struct PrimaryLanguage
    {
        std::uint16_t primary;
        std::int32_t language;
    };

    constexpr PrimaryLanguage kPrimaryLanguages[] = {
        {0x04, 14}, {0x06, 17}, {0x07, 6},  {0x09, 2},  {0x0A, 5},  {0x0B, 15}, {0x0C, 4},  {0x10, 7},
        {0x11, 1},  {0x12, 12}, {0x14, 18}, {0x15, 19}, {0x16, 10}, {0x19, 11}, {0x1D, 16},
    };

    constexpr std::int32_t kDefaultLanguage = 2;
    constexpr std::uint16_t kChineseTraditionalId = 0x7C04;
    constexpr std::int32_t kChineseTraditional = 13;
    constexpr std::uint32_t kDetectClearedBit = 1u << 6;
    constexpr std::uint32_t kFeatureMask = (1u << SystemInfo::kFeatureBitCount) - 1;

    // The 64-bit index holds both the signed and the unsigned stored numbers without wrapping.
    // Negative values are ruled out before the cast, and an index outside the table yields entry
    // 0.
    template <std::size_t N>
    const char* NameAt(const char* const (&table)[N], std::int64_t index)
    {
        return index >= 0 && static_cast<std::uint64_t>(index) < N ? table[index] : table[0];
    }
}

void SystemInfo::Detect(std::uint32_t featureBits)
{
    // Bits from 17 up are dropped along with bit 6, so an input of 0xFFFFFFFF is stored as
    // 0x1FFBF. SetFlag can still turn bit 6 on later.
    featureBits_.store(featureBits & kFeatureMask & ~kDetectClearedBit, std::memory_order_relaxed);
    os_ = kOsLinux;
    language_ = LanguageFromLanguageId(UiLanguage::Current());
    store_ = 0;
    platform_ = kPlatformPc;
    device_ = kDevicePc;
    const ProcessorCounts processors = ProcessorTopology::Detect();
    coreCount_ = processors.cores;
    logicalProcessorCount_ = processors.logical;
    // Until this point both slot counts are 1, their initial value.
    syncFileSlotCount_.store(kSyncFileSlotCount, std::memory_order_relaxed);
    asyncFileSlotCount_.store(kAsyncFileSlotCount, std::memory_order_relaxed);
    modulePath_.AssignCString(HostIdentity::ModulePath().c_str());
}

void SystemInfo::UpdateFrame(float dt)
{
    frameCount_.fetch_add(1, std::memory_order_relaxed);
    frameTime_.store(dt, std::memory_order_relaxed);
    const float fps = fps_.load(std::memory_order_relaxed);
    // Averages the rate of this frame with the previous figure: from 0, frames of 0.02 seconds
    // give 25, then 37.5, approaching 50. A dt of 0.0001 or less halves the figure instead, which
    // also avoids a division by zero. The load and the store are separate steps, so only one
    // thread may update.
    fps_.store(dt > 0.0001f ? (1.0f / dt + fps) / 2.0f : fps / 2.0f, std::memory_order_relaxed);
}

const char* SystemInfo::GetPlatformName() const
{
    return NameAt(kPlatformNames, platform_);
}

const char* SystemInfo::GetOsName() const
{
    return NameAt(kOsNames, os_);
}

const char* SystemInfo::GetStoreName() const
{
    return NameAt(kStoreNames, store_);
}

const char* SystemInfo::GetDeviceName() const
{
    return NameAt(kDeviceNames, device_);
}

const char* SystemInfo::GetGpuVendorName() const
{
    return NameAt(kGpuVendorNames, gpuVendor_);
}

void SystemInfo::CheckFeatureBit(std::size_t bit)
{
    if (bit >= kFeatureBitCount)
        throw std::out_of_range("invalid bitset<N> position");
}

void SystemInfo::SetFlag(std::size_t bit, bool on)
{
    // The check has to precede the shift, since shifting a 32-bit value by 32 or more is
    // undefined.
    CheckFeatureBit(bit);
    const std::uint32_t mask = 1u << bit;
    // The atomic read-modify-write calls keep threads that set different bits from undoing each
    // other's change.
    if (on)
        featureBits_.fetch_or(mask, std::memory_order_relaxed);
    else
        featureBits_.fetch_and(~mask, std::memory_order_relaxed);
}

bool SystemInfo::GetFlag(std::size_t bit) const
{
    CheckFeatureBit(bit);
    return (featureBits_.load(std::memory_order_relaxed) >> bit) & 1u;
}

std::int32_t SystemInfo::LanguageFromLanguageId(std::uint16_t languageId)
{
    // The whole identifier is tested first because its low byte, 0x04, would match the table and
    // give 14 instead.
    if (languageId == kChineseTraditionalId)
        return kChineseTraditional;
    // English keeps 2 for every sub-language: number 3 is never chosen.
    const std::uint16_t primary = languageId & 0xFF;
    // Only the low byte is looked up, so 0x0407 finds 0x07 and returns 6; a byte without an entry,
    // such as 0x1F, falls through to the default 2.
    for (const PrimaryLanguage& entry : kPrimaryLanguages)
        if (entry.primary == primary)
            return entry.language;
    return kDefaultLanguage;
}

const char* SystemInfo::GetLanguageCode(std::int32_t language)
{
    return NameAt(kLanguageCodes, language);
}

SystemInfo& GetSystemInfo()
{
    static SystemInfo info;
    return info;
}
