/*
 * Chooses between OpenAL and XAudio2, creates the chosen one's device and answers questions about
 * outputs from the active one. SetChosenSoundBackend only notes a wish; CreateSoundDevice copies
 * it into the active flag, which the other functions then test, so a new choice changes no answer
 * before the next creation. The flags and the processor value are atomics, and the XAudio2 list
 * has a lock of its own.
 */
#include "sound/SoundBackend.h"

#include "sound/BackendOpenAL/OpenALOutputDevice.h"
#include "sound/BackendOpenAL/SAL_OAL_Device.h"
#include "sound/BackendXAudio2/SAL_XAudio2_Device.h"
#include "sound/BackendXAudio2/XAudio2OutputDevices.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace
{
    std::atomic<std::uint32_t> chosenBackend{0};
    std::atomic<std::uint32_t> activeBackend{0};
    std::atomic<std::uint32_t> xaudio2Processor{kXAudio2AnyProcessor};

    bool IsXAudio2Active()
    {
        return activeBackend.load() != 0;
    }

    // Built by the first caller that finds it empty, then only read: the
    // records never move once listed.
    class XAudio2DeviceList
    {
    public:
        const std::vector<SoundOutputDevice>& Get()
        {
            std::lock_guard<std::mutex> guard(lock_);
            // An enumeration that finds nothing leaves the list empty, so the next call enumerates
            // again.
            if (devices_.empty())
                EnumerateXAudio2OutputDevices(xaudio2Processor.load(), devices_);
            return devices_;
        }

    private:
        std::mutex lock_;
        std::vector<SoundOutputDevice> devices_;
    };

    XAudio2DeviceList& GetXAudio2DeviceList()
    {
        static XAudio2DeviceList list;
        return list;
    }
}

void SetChosenSoundBackend(std::uint32_t flag)
{
    chosenBackend.store(flag);
}

std::uint32_t GetActiveSoundBackend()
{
    return IsXAudio2Active() ? kSoundBackendXAudio2 : kSoundBackendOpenAL;
}

void SetXAudio2Processor(std::uint32_t processor)
{
    // While OpenAL is active, as it is before the first creation, the value is dropped, not kept
    // for a later XAudio2 device.
    if (IsXAudio2Active())
        xaudio2Processor.store(processor);
}

std::uint32_t GetXAudio2Processor()
{
    return xaudio2Processor.load();
}

RefHolder<SAL_Device> CreateSoundDevice(std::int32_t deviceIndex, std::int32_t speakerLayout, std::uint32_t sampleRate,
                                        std::uint32_t maxMonoVoices, std::uint32_t maxStereoVoices)
{
    // Switched before the device is created, so a failed creation still changes the active back
    // end.
    activeBackend.store(chosenBackend.load());
    if (IsXAudio2Active())
    {
        auto device = RefHolder<SAL_XAudio2_Device>::Adopt(new SAL_XAudio2_Device());
        // The speaker layout and sample rate go to OpenAL alone.
        if (!device->Create(deviceIndex, maxMonoVoices, maxStereoVoices, xaudio2Processor.load()))
            return {};
        return device;
    }
    auto device = RefHolder<SAL_OAL_Device>::Adopt(new SAL_OAL_Device());
    if (!device->Create(deviceIndex, speakerLayout, sampleRate, maxMonoVoices, maxStereoVoices))
        return {};
    return device;
}

std::uint32_t GetOutputDeviceCount()
{
    if (!IsXAudio2Active())
        return 1;
    return static_cast<std::uint32_t>(GetXAudio2DeviceList().Get().size());
}

const SoundOutputDevice* GetOutputDevice(std::int32_t index)
{
    if (!IsXAudio2Active())
        return index == 0 ? &GetOpenALOutputDevice() : nullptr;
    const std::vector<SoundOutputDevice>& devices = GetXAudio2DeviceList().Get();
    // The cast turns a negative index into a huge one: -1 becomes 4294967295 and fails the size
    // test.
    return static_cast<std::uint32_t>(index) < devices.size() ? &devices[static_cast<std::uint32_t>(index)] : nullptr;
}
