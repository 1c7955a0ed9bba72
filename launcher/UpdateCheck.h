#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class HttpStream;
struct LauncherState;

// The version check of "checkupdate", which never holds up a frame: Start
// asks the server for the update file and returns at once, and every frame's
// Step takes what has arrived. Once the file is in, the success window shows
// for a newer version and the fail gadget for an older or equal one; a check
// that could not be made shows the error gadget, or the fail gadget when no
// error gadget was named.
class UpdateCheck
{
public:
    // A server that sends nothing for this long counts as silent.
    static constexpr std::uint32_t kSilenceSeconds = 10;

    UpdateCheck();
    ~UpdateCheck();
    UpdateCheck(const UpdateCheck&) = delete;
    UpdateCheck& operator=(const UpdateCheck&) = delete;

    // Forgets a check under way. False when the request could not even be
    // made; the error gadget is shown then.
    bool Start(LauncherState& state, const std::string& successName, const std::string& failName,
               const std::string& errorName);
    bool IsRunning() const { return stream_ != nullptr; }
    void Step(LauncherState& state);
    void Reset();

private:
    // The update file's text once the transfer ended; none when the server
    // gave something that is no update file.
    void Conclude(LauncherState& state, const std::optional<std::string>& text);
    void ShowError(const char* reason);

    std::unique_ptr<HttpStream> stream_;
    bool answered_ = false;
    std::string text_;
    std::string installedVersion_;
    std::string successName_;
    std::string failName_;
    std::string errorName_;
};
