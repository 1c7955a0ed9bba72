/*
 * Fetches the update file over several frames and turns it into one shown outcome. Start opens the
 * stream and takes a hold on the pump, Step gathers the bytes into text_ until the transfer ends,
 * and Conclude reads the versions, the installer's address and its digest from them. Outcomes are
 * shown by running console lines, so the gadgets are known here by name. Conclude also fills the
 * launcher's state with what the download needs later.
 */
#include "launcher/UpdateCheck.h"

#include "launcher/InstallerRegistry.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherState.h"
#include "launcher/UpdateFile.h"
#include "launcher/VersionNumber.h"

#include "app/Console.h"
#include "services/HttpClient.h"
#include "services/HttpStream.h"
#include "services/HttpTimeLimits.h"
#include "services/HttpVocabulary.h"
#include "ui/Gadget.h"

#include <array>
#include <string>

namespace
{
    // A version text shorter than this, installed or offered, counts as missing.
    constexpr std::size_t kShortestVersion = 7;
    constexpr std::uint32_t kReadSize = 512;

    // Without a console the line is dropped silently.
    void RunConsoleLine(const std::string& line, bool addToHistory)
    {
        if (Console* console = GetConsole())
            console->Execute(line.c_str(), nullptr, 0, addToHistory);
    }
}

UpdateCheck::UpdateCheck() = default;

UpdateCheck::~UpdateCheck()
{
    Reset();
}

bool UpdateCheck::Start(LauncherState& state, const Outcomes& outcomes)
{
    // Ends a transfer still running, so its late bytes cannot mix with those of the new check.
    Reset();
    outcomes_ = outcomes;
    if (outcomes_.errorName.empty())
        outcomes_.errorName = outcomes_.failName;
    // The gadget is emptied right away, as the last check's reason no longer holds while a new one
    // runs.
    reason_.reset();
    ShowReason(state);
    // A version that cannot be read becomes an empty text and does not stop the request; Conclude
    // reports it once the file is in.
    installedVersion_ =
        InstallerRegistry::Read(state, "Version", InstallerRegistry::kMaxVersionLength).value_or(std::string());
    auto stream = std::make_unique<HttpStream>();
    HttpTimeLimits limits = HttpClient::GetTimeLimits();
    limits.lowSpeedSeconds = kSilenceSeconds;
    stream->SetTimeLimits(limits);
    // A server that sends without end fills no more than the file may hold:
    // the transfer waits until the check takes it, and the check stops one
    // byte past the limit.
    stream->SetBufferLimit(UpdateFile::kMaxSize + 1);
    // The stream is still a local here: when the request is refused it goes away on return,
    // stream_ stays null and IsRunning says false.
    if (!stream->Begin(state.updateFileAddress.CStr()))
    {
        ShowError(state, "    > [CheckUpdate] - the update server's address is refused",
                  UpdateMessages::Id::kBadUpdateAddress);
        return false;
    }
    LauncherLog(__LINE__, "    > [CheckUpdate] - asking ", state.updateFileAddress.CStr());
    stream_ = std::move(stream);
    pumping_ = TransferPump::Hold(state.pump);
    return true;
}

void UpdateCheck::Step(LauncherState& state)
{
    if (stream_ == nullptr)
        return;
    // The answer is polled for until it comes; later frames go straight to the bytes.
    if (!answered_)
    {
        switch (stream_->Poll())
        {
        case HttpStream::Answer::kWaiting:
            return;
        case HttpStream::Answer::kRefused:
        {
            // Read before Reset, which destroys the stream that knows the status.
            const int status = stream_->GetStatus();
            Reset();
            ShowError(state, "    > [CheckUpdate] - no update file from the server",
                      UpdateMessages::OfRefusal(status, UpdateMessages::Id::kNoUpdateFile,
                                                UpdateMessages::Id::kBadUpdateFile),
                      status);
            return;
        }
        case HttpStream::Answer::kFile:
            answered_ = true;
            break;
        }
        // A size announced as too large ends the check before a byte is read. A server that
        // announces none is caught by the count below.
        if (stream_->Size() != HttpStream::kUnknownSize && stream_->Size() > UpdateFile::kMaxSize)
        {
            Conclude(state, std::nullopt);
            return;
        }
    }
    std::array<char, kReadSize> bytes{};
    // One byte more than allowed tells a longer file from a full one.
    while (text_.size() <= UpdateFile::kMaxSize)
    {
        const std::uint32_t got = stream_->ReadAvailable(bytes.data(), kReadSize);
        if (got == 0)
            break;
        text_.append(bytes.data(), got);
    }
    if (text_.size() > UpdateFile::kMaxSize)
    {
        Conclude(state, std::nullopt);
        return;
    }
    // The text so far is kept in text_, and the next frame goes on from there.
    if (!stream_->HasEnded())
        return;
    if (!stream_->IsOk() && stream_->GetStatus() == HttpAnswer::kTimedOut)
    {
        Reset();
        ShowError(state, "    > [CheckUpdate] - the server stopped sending the update file",
                  UpdateMessages::Id::kSilent);
    }
    else if (!stream_->IsOk() || !UpdateFile::IsAcceptable(text_))
    {
        Conclude(state, std::nullopt);
    }
    else
    {
        // The optional made for this call holds its own copy, so the text survives the Reset in
        // Conclude that clears text_.
        Conclude(state, text_);
    }
}

void UpdateCheck::Conclude(LauncherState& state, const std::optional<std::string>& text)
{
    // The transfer is over before anything is shown, so IsRunning already says false when the
    // outcome's console line runs.
    Reset();
    if (!text)
    {
        ShowError(state, "    > [CheckUpdate] - the server's answer is no update file",
                  UpdateMessages::Id::kBadUpdateFile);
        return;
    }
    const UpdateFile update(*text);
    // Address and digest are taken before the versions are judged, so they are stored even when
    // the check then ends in an error. A file without an address leaves the earlier one in place,
    // while a missing digest replaces the earlier digest with none.
    if (update.GetInstallerAddress())
        state.installerAddress = String(update.GetInstallerAddress()->c_str());
    state.download.SetInstallerDigest(update.GetInstallerDigest());
    if (!update.GetInstallerDigest())
        LauncherLog(__LINE__, "    > [CheckUpdate] - no installer digest: updates cannot be installed");
    if (installedVersion_.size() < kShortestVersion)
    {
        ShowError(state, "    > [CheckUpdate] - no installed version", UpdateMessages::Id::kNotInstalled);
        return;
    }
    if (update.GetVersion().size() < kShortestVersion)
    {
        ShowError(state, "    > [CheckUpdate] - no version in the update file", UpdateMessages::Id::kBadUpdateFile);
        return;
    }
    // Compared and named by its start, it would be taken for another.
    if (update.GetVersion().size() > VersionNumber::kMaxTextLength)
    {
        const std::string line = "    > [CheckUpdate] - the update file's version is longer than " +
                                 std::to_string(VersionNumber::kMaxTextLength) + " characters: " + update.GetVersion();
        ShowError(state, line.c_str(), UpdateMessages::Id::kBadUpdateFile);
        return;
    }
    state.installedVersion = String(installedVersion_.c_str());
    state.availableVersion = String(update.GetVersion().c_str());
    const bool newer = CompareVersions(state.installedVersion, state.availableVersion);
    // The installed version is up to date, so the installers downloaded for it have done their
    // work.
    if (!newer)
        state.download.RemoveInstalledUpdates();
    RunConsoleLine("showwindow " + (newer ? outcomes_.successName : outcomes_.failName), true);
    LauncherLog(__LINE__, "    > [CheckUpdate][done]");
}

// A status of 0 stands for none and is left out of the log line.
void UpdateCheck::ShowError(const LauncherState& state, const char* logLine, UpdateMessages::Id reason, int status)
{
    LauncherLog(__LINE__, logLine, status != 0 ? (" (status " + std::to_string(status) + ")").c_str() : "");
    LauncherLog(__LINE__, "    > [CheckUpdate][failed]");
    // Stored rather than just shown, so that RetakeCaptions can say it again in another language.
    reason_ = reason;
    reasonStatus_ = status;
    RunConsoleLine("show " + outcomes_.errorName, false);
    ShowReason(state);
}

// With no reason stored the gadget's text is emptied; with no gadget named or found nothing
// happens.
void UpdateCheck::ShowReason(const LauncherState& state) const
{
    Gadget* gadget = outcomes_.reasonName.empty() ? nullptr : state.FindGadgetByName(outcomes_.reasonName.c_str());
    if (gadget == nullptr)
        return;
    const std::string text = reason_ ? UpdateMessages::Text(*reason_, static_cast<std::uint64_t>(reasonStatus_)) : "";
    gadget->SetText(text.c_str());
}

void UpdateCheck::RetakeCaptions(const LauncherState& state) const
{
    ShowReason(state);
}

// Leaves the outcomes, the reason and the installed version alone, because Conclude and ShowError
// still use them after calling this.
void UpdateCheck::Reset()
{
    if (stream_ != nullptr)
        stream_->Close();
    stream_.reset();
    // Assigning an empty hold gives the old one back, and the pump's thread can rest if no one
    // else holds it.
    pumping_ = TransferPump::Hold();
    answered_ = false;
    text_.clear();
}
