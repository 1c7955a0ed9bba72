#pragma once

#include "sound/SAL_Effect.h"

#include <FAPO.h>
#include <FAudio.h>

#include <vector>

class SAL_XAudio2_Device;

// A reverb on XAudio2's reverb effect, which sits in the effect chain of
// each source voice sending into it. Its parameters in use reach every such
// voice at each device Update that finds new ones staged, and a voice when
// it attaches.
class SAL_XAudio2_Effect final : public SAL_Effect
{
public:
    // Makes the reverb object on the owner thread; the device refuses the
    // effect without one.
    explicit SAL_XAudio2_Effect(SAL_XAudio2_Device& device);
    ~SAL_XAudio2_Effect() override;

    bool HasReverb() const { return reverb_ != nullptr; }
    FAPO* GetReverb() const { return reverb_; }

    // The voice's chain holds the reverb; it gets the parameters in use.
    void Attach(FAudioSourceVoice& voice);
    void Detach(FAudioSourceVoice& voice);
    std::size_t GetAttachedCount() const { return voices_.size(); }

protected:
    void ApplyParameters() override;

private:
    void SetOn(FAudioSourceVoice& voice) const;

    FAPO* reverb_ = nullptr;
    std::vector<FAudioSourceVoice*> voices_;
};
