#pragma once

#include "launcher/TransferPump.h"
#include "launcher/UpdateMessages.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class HttpStream;
struct LauncherState;

// The version check of "checkupdate", which never holds up a frame: Start
// asks the server for the update file and returns at once, the pump's
// thread fetches it, and every frame's Step takes what has arrived. Once
// the file is in, the success window shows for a newer version and the fail
// gadget for an older or equal one; a check that could not be made shows
// the error gadget, or the fail gadget when no error gadget was named, and
// the reason gadget, when one was named, says why. A check can be started
// again at any time (the demo set's Check again button does so).
class UpdateCheck
{
public:
    // A server that sends nothing for this long counts as silent.
    static constexpr std::uint32_t kSilenceSeconds = 10;

    UpdateCheck();
    ~UpdateCheck();
    UpdateCheck(const UpdateCheck&) = delete;
    UpdateCheck& operator=(const UpdateCheck&) = delete;

    // The gadgets a check shows: errorName empty for the fail gadget,
    // reasonName empty for none.
    struct Outcomes
    {
        std::string successName;
        std::string failName;
        std::string errorName;
        std::string reasonName;
    };

    // Forgets a check under way. False when the request could not even be
    // made; the error gadget is shown then.
    bool Start(LauncherState& state, const Outcomes& outcomes);
    bool IsRunning() const { return stream_ != nullptr; }
    void Step(LauncherState& state);
    // The captions were translated again: the reason is said again in the
    // new language.
    void RetakeCaptions(const LauncherState& state) const;
    void Reset();

private:
    // The update file's text once the transfer ended; none when the server
    // gave something that is no update file.
    void Conclude(LauncherState& state, const std::optional<std::string>& text);
    void ShowError(const LauncherState& state, const char* logLine, UpdateMessages::Id reason, int status = 0);
    void ShowReason(const LauncherState& state) const;

    std::unique_ptr<HttpStream> stream_;
    // Steps the transfer while it runs.
    TransferPump::Hold pumping_;
    bool answered_ = false;
    std::string text_;
    std::string installedVersion_;
    Outcomes outcomes_;
    // Why the last check could not be made, with its status.
    std::optional<UpdateMessages::Id> reason_;
    int reasonStatus_ = 0;
};
