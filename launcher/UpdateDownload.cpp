#include "launcher/UpdateDownload.h"

#include "launcher/DownloadCaption.h"
#include "launcher/GadgetProgress.h"
#include "launcher/InstallerName.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherScript.h"
#include "launcher/LauncherState.h"

#include "app/Console.h"
#include "core/OpenMode.h"
#include "platform/ChildProcess.h"
#include "services/HttpStream.h"
#include "ui/Gadget.h"
#include "vfs/SpecialFolders.h"

#include <cerrno>
#include <string>
#include <unistd.h>

namespace
{
    constexpr std::int32_t kWindowKind = 2;

    bool WriteAll(int descriptor, const char* data, std::size_t length)
    {
        while (length > 0)
        {
            const ssize_t written = write(descriptor, data, length);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            data += written;
            length -= static_cast<std::size_t>(written);
        }
        return true;
    }

    const char* GadgetName(const Gadget* gadget)
    {
        return gadget != nullptr ? gadget->GetLabel().GetName() : "";
    }
}

UpdateDownload::UpdateDownload() = default;

UpdateDownload::~UpdateDownload() = default;

bool UpdateDownload::Arm(Gadget* progress, Gadget* install, Gadget* skip)
{
    if (progress == nullptr)
        return false;
    progress->SetEnabled(true);
    if (install == nullptr)
        return false;
    install->SetEnabled(false);
    if (skip == nullptr)
        return false;
    skip->SetEnabled(true);
    progress_ = progress;
    install_ = install;
    skip_ = skip;
    armed_ = true;
    return true;
}

void UpdateDownload::SetSizeGadget(Gadget* gadget)
{
    sizeGadget_ = gadget;
    sizeCaption_ = String(gadget != nullptr ? gadget->GetText() : "");
}

void UpdateDownload::SetPercentGadget(Gadget* gadget)
{
    percentGadget_ = gadget;
    percentCaption_ = String(gadget != nullptr ? gadget->GetText() : "");
}

void UpdateDownload::Step(LauncherState& state)
{
    if (!armed_ || progress_ == nullptr || install_ == nullptr || skip_ == nullptr || finished_)
        return;
    if (!skipped_ && !answered_)
        AwaitNetwork(state);
    if (answered_ && !output_.IsOpen() && !fileComplete_ && !skipped_)
        OpenOutput(state);
    if (!skipped_ && (fileComplete_ || (answered_ && output_.IsOpen())))
    {
        if (!fileComplete_ && network_->Tell() < totalSize_)
            CopyChunk();
        else
            Complete();
    }
    if (skipped_)
        Abandon();
}

void UpdateDownload::AwaitNetwork(const LauncherState& state)
{
    if (network_ == nullptr && !BeginNetwork(state))
        return;
    switch (network_->Poll())
    {
    case HttpStream::Answer::kWaiting:
        return;
    case HttpStream::Answer::kRefused:
        // The next frame asks again; said once, not every frame.
        CloseStreams();
        if (!retryReported_)
            LauncherLog(__LINE__, "    > [Download] - the server gave no installer, asking again every frame");
        retryReported_ = true;
        return;
    case HttpStream::Answer::kFile:
        break;
    }
    answered_ = true;
    totalSize_ = network_->Size();
    if (totalSize_ == 0 || totalSize_ >= kSizeLimit || totalSize_ == HttpStream::kUnknownSize)
        Fail("    > [Download] - the installer has no usable size");
}

bool UpdateDownload::BeginNetwork(const LauncherState& state)
{
    if (!openReported_)
        LauncherLog(__LINE__, "    > [Download] - trying to open network stream..");
    openReported_ = true;
    const std::string address(state.installerAddress.CStr());
    if (address.find('.') == std::string::npos)
        return false;
    if (!digest_)
    {
        Fail("    > [Download] - the update file gave no installer digest");
        return false;
    }
    const std::optional<std::string> server =
        InstallerName::ServerAddress(address, state.installedVersion.CStr(), state.availableVersion.CStr());
    const std::optional<std::string> local =
        InstallerName::LocalFileName(address, state.installedVersion.CStr(), state.availableVersion.CStr());
    if (!server || !local)
    {
        Fail("    > [Download] - unusable installer address: ", address.c_str());
        return false;
    }
    auto stream = std::make_unique<HttpStream>();
    if (!stream->Begin(server->c_str()))
        return false;
    network_ = std::move(stream);
    fileName_ = *local;
    return true;
}

void UpdateDownload::OpenOutput(LauncherState& state)
{
    if (!outputReported_)
        LauncherLog(__LINE__, "    > [Download] - trying to open output stream..");
    outputReported_ = true;
    const String cache = GetSpecialFolder(SF_CACHE);
    if (cache.IsEmpty() || (!folder_.IsOpen() && !folder_.Open(std::string(cache.CStr()) + kFolderName)))
        return;
    const std::string path = folder_.GetPath() + fileName_;
    state.localInstallerPath = String(path.c_str(), static_cast<std::uint32_t>(path.size()));
    if (folder_.FileSize(fileName_) == totalSize_)
    {
        if (HasMatchingFile())
        {
            LauncherLog(__LINE__, "      > file is downloaded..");
            fileComplete_ = true;
            return;
        }
        LauncherLog(__LINE__, "      > the file there does not match the installer digest, downloading again..");
    }
    output_ = folder_.CreateFile(fileName_);
    writing_ = output_.IsOpen();
}

void UpdateDownload::CopyChunk()
{
    // What has arrived, up to one chunk: a slow server never holds up the
    // frame.
    const std::uint32_t got = network_->ReadAvailable(chunk_.data(), kChunkSize);
    if (got == 0)
    {
        if (network_->HasEnded())
            Fail("    > [Download] - the connection ended before the installer did");
        return;
    }
    if (!WriteAll(output_.Get(), chunk_.data(), got))
    {
        Fail("    > [Download] - the installer could not be written: ", fileName_.c_str());
        return;
    }
    const std::uint64_t position = network_->Tell();
    if (GadgetProgress* bar = dynamic_cast<GadgetProgress*>(progress_))
        bar->SetProgress(static_cast<float>(static_cast<double>(position) / static_cast<double>(totalSize_)));
    LauncherLog(__LINE__, "    > [Download] - read bytes: ", std::to_string(position).c_str());
    ShowCaptions(static_cast<std::uint32_t>(position * 100 / totalSize_));
}

void UpdateDownload::ShowCaptions(std::uint32_t percent)
{
    if (sizeGadget_ != nullptr)
        sizeGadget_->SetText(DownloadCaption::Format(sizeCaption_, totalSize_, percent).CStr());
    if (percentGadget_ != nullptr)
        percentGadget_->SetText(DownloadCaption::Format(percentCaption_, totalSize_, percent).CStr());
}

void UpdateDownload::Complete()
{
    output_.Reset();
    if (!fileComplete_ && !HasMatchingFile())
    {
        Fail("    > [Download] - the installer does not match its digest: ", fileName_.c_str());
        return;
    }
    writing_ = false;
    LauncherLog(__LINE__, "    > [Download] - complete");
    if (GadgetProgress* bar = dynamic_cast<GadgetProgress*>(progress_))
        bar->SetProgress(1.0f);
    if (sizeGadget_ != nullptr)
        sizeGadget_->SetText("");
    if (percentGadget_ != nullptr)
        percentGadget_->SetText("");
    CloseStreams();
    finished_ = true;
    if (install_->GetTypeId() == kWindowKind)
    {
        const std::string line = std::string("show ") + GadgetName(install_);
        if (Console* console = GetConsole())
            console->Execute(line.c_str(), nullptr, 0, false);
    }
    else
    {
        install_->SetEnabled(true);
    }
    LauncherLog(__LINE__, "    > [Download][done]");
}

void UpdateDownload::Fail(const char* reason, const char* detail)
{
    LauncherLog(__LINE__, reason, detail);
    skipped_ = true;
    const String path = LauncherScript::PathFor(GadgetName(skip_));
    LauncherLog(__LINE__, "  > --------------------------------------");
    LauncherLog(__LINE__, "  > CallScript On Download Skipped: ", path.CStr());
    const bool ran = LauncherScript::Run(GadgetName(skip_));
    LauncherLog(__LINE__, "  > [CallScript On Download Skipped]", ran ? "[done]" : "[failed]");
    LauncherLog(__LINE__, "    > [Download][failed]");
}

bool UpdateDownload::OnGadgetClicked(const Gadget* gadget)
{
    if (!armed_ || finished_ || gadget == nullptr || gadget != skip_)
        return false;
    LauncherLog(__LINE__, "  > Download Skipped..");
    skipped_ = true;
    return true;
}

bool UpdateDownload::HasMatchingFile() const
{
    if (!digest_)
        return false;
    const FileDescriptor file = folder_.OpenFile(fileName_);
    const std::optional<Sha256::Digest> digest = Sha256::OfFile(file.Get());
    return digest && *digest == *digest_;
}

bool UpdateDownload::Install()
{
    if (fileName_.empty() || !folder_.IsOpen())
    {
        LauncherLog(__LINE__, "    > [InstallUpdate] - nothing was downloaded");
        return false;
    }
    if (folder_.FileSize(fileName_) != totalSize_ || !HasMatchingFile())
    {
        LauncherLog(__LINE__, "    > [InstallUpdate] - the installer does not match its digest: ", fileName_.c_str());
        return false;
    }
    if (!folder_.MakeExecutable(fileName_))
        return false;
    const pid_t child = ChildProcess::SpawnProgram(folder_.GetPath() + fileName_, {}, folder_.GetPath());
    if (child < 0)
        return false;
    ChildProcess::ReapInBackground(child);
    return true;
}

void UpdateDownload::CloseStreams()
{
    if (network_ != nullptr)
        network_->Close();
    network_.reset();
    answered_ = false;
    output_.Reset();
}

void UpdateDownload::Abandon()
{
    if (!skipReported_)
        LauncherLog(__LINE__, "    > [Download Skipped][failed]");
    skipReported_ = true;
    CloseStreams();
    RemovePartialFile();
}

void UpdateDownload::RemovePartialFile()
{
    if (writing_ && folder_.IsOpen())
        folder_.RemoveFile(fileName_);
    writing_ = false;
}

void UpdateDownload::Reset()
{
    // A download given up with the launcher leaves no partial file either.
    CloseStreams();
    RemovePartialFile();
    progress_ = install_ = skip_ = sizeGadget_ = percentGadget_ = nullptr;
    sizeCaption_ = String();
    percentCaption_ = String();
    armed_ = finished_ = skipped_ = fileComplete_ = false;
    answered_ = writing_ = openReported_ = outputReported_ = retryReported_ = skipReported_ = false;
    folder_ = PrivateFolder();
    fileName_.clear();
    totalSize_ = 0;
    digest_.reset();
}

void DownloadStep()
{
    LauncherState& state = GetLauncherState();
    state.download.Step(state);
}
