#pragma once

#include "core/String.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// The process-wide record of facts about the application and the machine.
// Start-up fills it on the main thread; the per-frame figures and the feature
// bits change afterwards and may be read from any thread, and so may the file
// slot counts, which the file table follows as they stand.
class SystemInfo
{
public:
    static constexpr std::size_t kFeatureBitCount = 17;
    static constexpr std::int32_t kPlatformPc = 1;
    static constexpr std::int32_t kDevicePc = 1;
    static constexpr std::int32_t kOsLinux = 17;
    static constexpr std::uint32_t kSyncFileSlotCount = 4096;
    static constexpr std::uint32_t kAsyncFileSlotCount = 1024;

    SystemInfo() = default;
    SystemInfo(const SystemInfo&) = delete;
    SystemInfo& operator=(const SystemInfo&) = delete;

    // Fills the record from the machine; the feature bits become featureBits
    // without bit 6.
    void Detect(std::uint32_t featureBits);
    // Counts a frame of dt seconds and smooths the frame rate with it.
    void UpdateFrame(float dt);

    float GetFrameTime() const { return frameTime_.load(std::memory_order_relaxed); }
    float GetFps() const { return fps_.load(std::memory_order_relaxed); }
    std::int32_t GetFrameCount() const { return frameCount_.load(std::memory_order_relaxed); }
    std::int32_t GetCoreCount() const { return coreCount_; }
    std::int32_t GetLogicalProcessorCount() const { return logicalProcessorCount_; }
    std::int32_t GetPlatform() const { return platform_; }
    std::int32_t GetOs() const { return os_; }
    std::int32_t GetLanguage() const { return language_; }
    std::uint32_t GetStore() const { return store_; }
    std::int32_t GetDevice() const { return device_; }
    std::int32_t GetGpuVendor() const { return gpuVendor_; }
    std::uint32_t GetSyncFileSlotCount() const { return syncFileSlotCount_.load(std::memory_order_relaxed); }
    std::uint32_t GetAsyncFileSlotCount() const { return asyncFileSlotCount_.load(std::memory_order_relaxed); }
    std::uint64_t GetProviderCert() const { return providerCert_; }
    // The certificate every document writer stamps into its header.
    static constexpr std::uint64_t GetDefaultProviderCert() { return kDefaultProviderCert; }
    void* GetUserData() const { return userData_; }
    const String& GetApplicationName() const { return applicationName_; }
    const String& GetModulePath() const { return modulePath_; }
    const String& GetProductName() const { return productName_; }
    // Screen margin, as a fraction of the screen, that drawing keeps clear.
    float GetSafeAreaMargin() const { return 0.0f; }

    // Table texts for the stored indices; "Undefined" for an index outside
    // its table.
    const char* GetPlatformName() const;
    const char* GetOsName() const;
    const char* GetStoreName() const;
    const char* GetDeviceName() const;
    const char* GetGpuVendorName() const;

    void SetUserData(void* userData) { userData_ = userData; }
    // Null gives an empty text.
    void SetApplicationName(const char* name) { applicationName_.AssignCString(name); }
    void SetModulePath(const char* path) { modulePath_.AssignCString(path); }
    void SetProductName(const char* name) { productName_.AssignCString(name); }

    // Bits above 16 throw std::out_of_range.
    void SetFlag(std::size_t bit, bool on);
    bool GetFlag(std::size_t bit) const;

    // The engine language number for a Windows-style language identifier.
    static std::int32_t LanguageFromLanguageId(std::uint16_t languageId);
    // "eng", "fr", ... for engine language numbers 1 to 19; "" otherwise.
    static const char* GetLanguageCode(std::int32_t language);

private:
    // "TolvDocs" in ASCII: fixed, non-zero and shared by every writer.
    static constexpr std::uint64_t kDefaultProviderCert = 0x546F6C76446F6373ull;

    static void CheckFeatureBit(std::size_t bit);

    void* userData_ = nullptr;
    String applicationName_;
    String modulePath_;
    String productName_;
    std::atomic<float> frameTime_{0.0f};
    std::atomic<float> fps_{0.0f};
    std::atomic<std::int32_t> frameCount_{0};
    std::int32_t coreCount_ = 1;
    std::int32_t logicalProcessorCount_ = 1;
    std::int32_t os_ = 0;
    std::int32_t language_ = 0;
    std::uint32_t store_ = 0;
    std::int32_t platform_ = 0;
    std::int32_t device_ = 0;
    std::int32_t gpuVendor_ = 0;
    std::atomic<std::uint32_t> syncFileSlotCount_{1};
    std::atomic<std::uint32_t> asyncFileSlotCount_{1};
    std::uint64_t providerCert_ = kDefaultProviderCert;
    std::atomic<std::uint32_t> featureBits_{0};
};

// Created on first use; lives until the program ends.
SystemInfo& GetSystemInfo();
