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

#include <array>

namespace
{
    constexpr std::size_t kShortestVersion = 7;
    constexpr std::uint32_t kReadSize = 512;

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

bool UpdateCheck::Start(LauncherState& state, const std::string& successName, const std::string& failName,
                        const std::string& errorName)
{
    Reset();
    successName_ = successName;
    failName_ = failName;
    errorName_ = errorName.empty() ? failName : errorName;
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
    if (!stream->Begin(state.updateFileAddress.CStr()))
    {
        ShowError("    > [CheckUpdate] - the update server's address is refused: ");
        return false;
    }
    LauncherLog(__LINE__, "    > [CheckUpdate] - asking ", state.updateFileAddress.CStr());
    stream_ = std::move(stream);
    return true;
}

void UpdateCheck::Step(LauncherState& state)
{
    if (stream_ == nullptr)
        return;
    if (!answered_)
    {
        switch (stream_->Poll())
        {
        case HttpStream::Answer::kWaiting:
            return;
        case HttpStream::Answer::kRefused:
            Reset();
            ShowError("    > [CheckUpdate] - no update file from the server");
            return;
        case HttpStream::Answer::kFile:
            answered_ = true;
            break;
        }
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
    if (!stream_->HasEnded())
        return;
    if (!stream_->IsOk() || !UpdateFile::IsAcceptable(text_))
        Conclude(state, std::nullopt);
    else
        Conclude(state, text_);
}

void UpdateCheck::Conclude(LauncherState& state, const std::optional<std::string>& text)
{
    Reset();
    if (!text)
    {
        ShowError("    > [CheckUpdate][failed]");
        return;
    }
    const UpdateFile update(*text);
    if (update.GetInstallerAddress())
        state.installerAddress = String(update.GetInstallerAddress()->c_str());
    state.download.SetInstallerDigest(update.GetInstallerDigest());
    if (!update.GetInstallerDigest())
        LauncherLog(__LINE__, "    > [CheckUpdate] - no installer digest: updates cannot be installed");
    if (installedVersion_.size() < kShortestVersion || update.GetVersion().size() < kShortestVersion)
    {
        ShowError(installedVersion_.size() < kShortestVersion ? "    > [CheckUpdate] - no installed version"
                                                               : "    > [CheckUpdate] - no version in the update file");
        return;
    }
    state.installedVersion = String(installedVersion_.c_str());
    state.availableVersion = String(update.GetVersion().c_str());
    const bool newer = CompareVersions(state.installedVersion, state.availableVersion);
    RunConsoleLine("showwindow " + (newer ? successName_ : failName_), true);
    LauncherLog(__LINE__, "    > [CheckUpdate][done]");
}

void UpdateCheck::ShowError(const char* reason)
{
    LauncherLog(__LINE__, reason);
    RunConsoleLine("show " + errorName_, false);
}

void UpdateCheck::Reset()
{
    if (stream_ != nullptr)
        stream_->Close();
    stream_.reset();
    answered_ = false;
    text_.clear();
}
