/*
 * Downloads the installer a chunk at a time, checks it against the digest from the update file and
 * can then run it. Arm supplies the gadgets, and each Step moves on as far as it can: request,
 * answer, output file, one chunk, completion. The flags answered_, fileComplete_, skipped_ and
 * finished_ say where the download stands. Failures and clicks on skip just set skipped_, and Step
 * does the cleaning up. A refusal by the server is no failure: it is tried again after a pause.
 */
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
#include "services/HttpTransportPolicy.h"
#include "services/HttpVocabulary.h"
#include "ui/Gadget.h"
#include "vfs/SpecialFolders.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
    // The type id of an install gadget that is shown by a console line instead of being enabled.
    constexpr std::int32_t kWindowKind = 2;

    // A single write may take fewer bytes than asked or be interrupted by a signal; both go round
    // again. A write of zero bytes counts as a failure, as the loop might otherwise not end.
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

    // Setting a text lays the gadget out again: only when it changes.
    void ShowGadgetText(Gadget* gadget, const std::string& text)
    {
        if (gadget != nullptr && text != gadget->GetText())
            gadget->SetText(text.c_str());
    }

    // A progress gadget of another type is left as it is.
    void SetBarShare(Gadget* progress, float share)
    {
        if (GadgetProgress* bar = dynamic_cast<GadgetProgress*>(progress))
            bar->SetProgress(share);
    }

    // "12.34": seconds with two decimals, whatever the locale.
    std::string SecondsText(std::chrono::steady_clock::duration elapsed)
    {
        // 5070 ms are 507 hundredths, giving "5" and "7"; the added zero makes it "5.07" and not
        // "5.7".
        const auto hundredths = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 10;
        const std::string fraction = std::to_string(hundredths % 100);
        return std::to_string(hundredths / 100) + "." + (fraction.size() < 2 ? "0" : "") + fraction;
    }
}

UpdateDownload::UpdateDownload() = default;

UpdateDownload::~UpdateDownload() = default;

// Gadgets are prepared in order until one is missing. The members are set only when all three
// exist, so a failed call leaves an earlier arming in force.
bool UpdateDownload::Arm(Gadget* progress, Gadget* install, Gadget* skip)
{
    if (progress == nullptr)
        return false;
    progress->SetEnabled(true);
    // A bar starts half full; nothing has come yet.
    if (!finished_ && !skipped_)
        SetBarShare(progress, 0.0f);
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
    // The text is kept as the pattern for the figures, because ShowStatus overwrites it on the
    // gadget.
    sizeCaption_ = String(gadget != nullptr ? gadget->GetText() : "");
}

void UpdateDownload::SetPercentGadget(Gadget* gadget)
{
    percentGadget_ = gadget;
    percentCaption_ = String(gadget != nullptr ? gadget->GetText() : "");
}

void UpdateDownload::SetResultGadget(Gadget* gadget)
{
    resultGadget_ = gadget;
}

// Must run after the gadgets got their translated captions and before the next ShowStatus, or
// figures already filled in would be taken for the pattern. The last step's time serves for
// showing the status again.
void UpdateDownload::RetakeCaptions()
{
    if (sizeGadget_ != nullptr)
        sizeCaption_ = String(sizeGadget_->GetText());
    if (percentGadget_ != nullptr)
        percentCaption_ = String(percentGadget_->GetText());
    if (armed_)
        ShowStatus(latest_);
    ShowResult();
}

void UpdateDownload::Step(LauncherState& state, Clock::time_point now)
{
    if (!armed_ || progress_ == nullptr || install_ == nullptr || skip_ == nullptr || finished_)
        return;
    latest_ = now;
    flowing_ = false;
    if (!started_)
        started_ = now;
    // The stages follow one another without waiting for the next frame: an answer that comes now
    // can have its file opened and its first chunk copied in this same step.
    if (!skipped_ && !answered_)
        AwaitNetwork(state, now);
    if (answered_ && !output_.IsOpen() && !fileComplete_ && !skipped_)
        OpenOutput(state);
    if (!skipped_ && (fileComplete_ || (answered_ && output_.IsOpen())))
    {
        // The end is judged by the position reaching the announced size. A file found complete on
        // disk skips the copying altogether.
        if (!fileComplete_ && network_->Tell() < totalSize_)
            CopyChunk(now);
        else
            Complete(now);
    }
    // Tested last, so that a failure in any stage above is cleaned up in the same frame.
    if (skipped_)
        Abandon(now);
    ShowStatus(now);
}

void UpdateDownload::AwaitNetwork(LauncherState& state, Clock::time_point now)
{
    // A new request is made only when none is open and the pause has passed. BeginNetwork may also
    // fail, and then there is no stream to poll.
    if (network_ == nullptr && (!backOff_.IsDue(now) || !BeginNetwork(state)))
        return;
    switch (network_->Poll())
    {
    case HttpStream::Answer::kWaiting:
        return;
    case HttpStream::Answer::kRefused:
        Refused(now);
        return;
    case HttpStream::Answer::kFile:
        break;
    }
    answered_ = true;
    // One good answer puts the pauses back to the first, shortest one.
    backOff_.Reset();
    refusal_.reset();
    totalSize_ = network_->Size();
    // Without a size neither the share done nor the end of the file could be told.
    if (totalSize_ == 0 || !network_->HasKnownSize())
    {
        Fail(UpdateMessages::Id::kNoSize, "    > [Download] - the installer has no usable size");
    }
    else if (totalSize_ >= kSizeLimit)
    {
        const std::string detail =
            std::to_string(totalSize_) + " bytes, where the launcher downloads less than " + std::to_string(kSizeLimit);
        Fail(UpdateMessages::Id::kTooLarge,
             "    > [Download] - the installer is too large to download: ", detail.c_str(),
             DownloadCaption::SizeText(totalSize_));
    }
}

void UpdateDownload::Refused(Clock::time_point now)
{
    // Status first, then the closing: CloseStreams destroys the stream it is read from. With
    // network_ null again, a later step makes the next request.
    refusalStatus_ = network_->GetStatus();
    refusal_ =
        UpdateMessages::OfRefusal(refusalStatus_, UpdateMessages::Id::kNotFound, UpdateMessages::Id::kNoInstaller);
    CloseStreams();
    // Asked again after a pause that grows with every refusal.
    backOff_.Refused(now);
    const std::string detail = "status " + std::to_string(refusalStatus_) + ", asking again in " +
                               std::to_string(backOff_.SecondsLeft(now)) + " s";
    LauncherLog(__LINE__, "    > [Download] - the server gave no installer: ", detail.c_str());
}

bool UpdateDownload::BeginNetwork(LauncherState& state)
{
    // Reported once, although this method runs again after each refusal.
    if (!openReported_)
        LauncherLog(__LINE__, "    > [Download] - trying to open network stream..");
    openReported_ = true;
    const std::string address(state.installerAddress.CStr());
    // Tested before any request goes out, since a file without a digest to match could not be
    // completed.
    if (!digest_)
    {
        Fail(UpdateMessages::Id::kUnverifiable, "    > [Download] - the update file gave no installer digest");
        return false;
    }
    // The same address and both versions give the address to ask and the name to save under; if
    // either cannot be made, the download fails for good instead of being tried again.
    const std::optional<std::string> server =
        InstallerName::ServerAddress(address, state.installedVersion.CStr(), state.availableVersion.CStr());
    const std::optional<std::string> local =
        InstallerName::LocalFileName(address, state.installedVersion.CStr(), state.availableVersion.CStr());
    if (address.find('.') == std::string::npos || !server || !local ||
        !HttpTransportPolicy::IsAllowedAddress(server->c_str()))
    {
        Fail(UpdateMessages::Id::kBadAddress, "    > [Download] - unusable installer address: ", address.c_str());
        return false;
    }
    auto stream = std::make_unique<HttpStream>();
    // The download takes a chunk a frame: what arrives faster waits in the
    // server's connection, not in memory.
    stream->SetBufferLimit(kNetworkBufferLimit);
    if (!stream->Begin(server->c_str()))
    {
        // No transfer could be had: asked again after the pause.
        refusal_ = UpdateMessages::Id::kUnreached;
        // latest_ is the time of the step under way, set by Step before it came here.
        backOff_.Refused(latest_);
        return false;
    }
    // Stored only once the request has begun, so a non-null network_ means a transfer that can be
    // polled.
    network_ = std::move(stream);
    pumping_ = TransferPump::Hold(state.pump);
    fileName_ = *local;
    return true;
}

// When the folder or the file cannot be opened, nothing fails: output_ stays closed and Step tries
// again in the next frame.
void UpdateDownload::OpenOutput(LauncherState& state)
{
    if (!outputReported_)
        LauncherLog(__LINE__, "    > [Download] - trying to open output stream..");
    outputReported_ = true;
    if (!OpenFolder(true))
        return;
    const std::string path = folder_.GetPath() + fileName_;
    state.localInstallerPath = String(path.c_str(), static_cast<std::uint32_t>(path.size()));
    // The size is compared first because it is cheap; the digest needs the whole file to be read.
    if (folder_.FileSize(fileName_) == totalSize_)
    {
        if (HasMatchingFile())
        {
            LauncherLog(__LINE__, "      > file is downloaded..");
            // The installer is already there from an earlier run. Step goes on to Complete, which
            // closes the transfer without taking its bytes.
            fileComplete_ = true;
            return;
        }
        LauncherLog(__LINE__, "      > the file there does not match the installer digest, downloading again..");
    }
    output_ = folder_.CreateFile(fileName_);
    // From here on the file on disk is unfinished and belongs to this download; RemovePartialFile
    // deletes only while this is set.
    writing_ = output_.IsOpen();
    // The server is waited for only from here: a file that could not be
    // made until now is no stall of the server's.
    if (writing_)
        lastData_ = latest_;
}

// With make false a missing folder is left missing, so a mere clean-up does not create it. Once
// open, the folder is kept and reused.
bool UpdateDownload::OpenFolder(bool make)
{
    if (folder_.IsOpen())
        return true;
    const String cache = GetSpecialFolder(SF_CACHE);
    if (cache.IsEmpty())
        return false;
    const std::string path = std::string(cache.CStr()) + kFolderName;
    std::error_code error;
    if (!make && !std::filesystem::is_directory(path, error))
        return false;
    return folder_.Open(path);
}

void UpdateDownload::CopyChunk(Clock::time_point now)
{
    // What has arrived, up to one chunk: a slow server never holds up the
    // frame.
    const std::uint32_t got = network_->ReadAvailable(chunk_.data(), kChunkSize);
    if (got == 0)
    {
        // No bytes can mean that none have come yet or that none will. Only the second is a
        // failure, as Step calls this just while bytes are still missing.
        if (!network_->HasEnded())
            return;
        if (network_->GetStatus() == HttpAnswer::kTimedOut)
            Fail(UpdateMessages::Id::kGivenUp, "    > [Download] - the server stopped sending the installer", nullptr,
                 std::to_string(network_->GetTimeLimits().lowSpeedSeconds));
        else
            Fail(UpdateMessages::Id::kCut, "    > [Download] - the connection ended before the installer did");
        return;
    }
    if (!WriteAll(output_.Get(), chunk_.data(), got))
    {
        Fail(UpdateMessages::Id::kNotSaved,
             "    > [Download] - the installer could not be written: ", fileName_.c_str());
        return;
    }
    received_ += got;
    // Restarts the wait after which ShowStatus reports a stall.
    lastData_ = now;
    flowing_ = true;
    // Divided as doubles, since a float cannot hold large byte counts exactly; only the finished
    // share is narrowed.
    SetBarShare(progress_, static_cast<float>(static_cast<double>(network_->Tell()) / static_cast<double>(totalSize_)));
}

// Works out both texts afresh from the flags, so it can be called at any stage. There are three
// cases: over, with both texts empty; answered, with the figures; and still asking, with the last
// refusal or the asking text.
void UpdateDownload::ShowStatus(Clock::time_point now)
{
    std::string size;
    std::string percent;
    if (finished_ || skipped_)
    {
        // Nothing is under way: the texts go.
    }
    else if (answered_ || fileComplete_)
    {
        const std::uint64_t position = network_ != nullptr ? network_->Tell() : totalSize_;
        // Multiplied before dividing, as whole numbers would otherwise give 0 until the end:
        // 1500000 of 4000000 bytes gives 37. The remainder is dropped, so 100 appears only when
        // all bytes are there.
        const auto done = static_cast<std::uint32_t>(totalSize_ != 0 ? position * 100 / totalSize_ : 0);
        // The size stands still meanwhile; the figure shows how far it got.
        const bool stalled = output_.IsOpen() && now - lastData_ >= kStallNotice;
        size = stalled ? UpdateMessages::Text(UpdateMessages::Id::kStalled)
                       : DownloadCaption::Format(sizeCaption_, totalSize_, done).CStr();
        percent = DownloadCaption::Format(percentCaption_, totalSize_, done).CStr();
    }
    else
    {
        size = UpdateMessages::Text(refusal_.value_or(UpdateMessages::Id::kAsking),
                                    static_cast<std::uint64_t>(refusalStatus_));
        // Between two requests the percent gadget counts down the seconds to the next one.
        if (network_ == nullptr && !backOff_.IsDue(now))
            percent = UpdateMessages::Text(UpdateMessages::Id::kRetry, backOff_.SecondsLeft(now));
    }
    ShowGadgetText(sizeGadget_, size);
    ShowGadgetText(percentGadget_, percent);
}

// Does nothing while no ending is stored, so RetakeCaptions can call it at any time.
void UpdateDownload::ShowResult()
{
    if (ending_)
        ShowGadgetText(resultGadget_, UpdateMessages::Text(*ending_, endingFigure_));
}

void UpdateDownload::Complete(Clock::time_point now)
{
    // Closed before the file is opened again for reading and its digest is taken.
    output_.Reset();
    // A file found on disk was already compared in OpenOutput and is not read a second time. On a
    // mismatch writing_ stays set, so Abandon removes the damaged file at the end of this step.
    if (!fileComplete_ && !HasMatchingFile())
    {
        Fail(UpdateMessages::Id::kDamaged,
             "    > [Download] - the installer does not match its digest: ", fileName_.c_str());
        return;
    }
    // The file is whole now; were this left set, the later Reset would delete it as a partial one.
    writing_ = false;
    LogSummary("    > [Download] - complete: ", now);
    SetBarShare(progress_, 1.0f);
    CloseStreams();
    finished_ = true;
    ShowStatus(now);
    // A window is brought up by the console's show command; any other gadget was disabled by Arm
    // and is enabled here.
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

void UpdateDownload::LogSummary(const char* outcome, Clock::time_point now) const
{
    // A file found complete had no bytes copied, so received_ would say 0; its full size is named
    // instead.
    const std::string summary = std::to_string(fileComplete_ ? totalSize_ : received_) + " of " +
                                std::to_string(totalSize_) + " bytes in " + SecondsText(now - started_.value_or(now)) +
                                " s";
    LauncherLog(__LINE__, outcome, summary.c_str());
}

// Ends the download with a message and runs the script named after the skip gadget. Streams and
// partial file are left to Abandon, which Step calls before it returns.
void UpdateDownload::Fail(UpdateMessages::Id message, const char* reason, const char* detail, const std::string& figure)
{
    LauncherLog(__LINE__, reason, detail);
    // Set before the script runs, so that the download already counts as over for whatever the
    // script calls.
    skipped_ = true;
    ending_ = message;
    endingFigure_ = figure;
    ShowResult();
    const String path = LauncherScript::PathFor(GadgetName(skip_));
    LauncherLog(__LINE__, "  > --------------------------------------");
    LauncherLog(__LINE__, "  > CallScript On Download Skipped: ", path.CStr());
    const bool ran = LauncherScript::Run(GadgetName(skip_));
    LauncherLog(__LINE__, "  > [CallScript On Download Skipped]", ran ? "[done]" : "[failed]");
    LauncherLog(__LINE__, "    > [Download][failed]");
}

// True means that the click was the skip gadget's and has been dealt with. The transfer is closed
// by the next Step, not here.
bool UpdateDownload::OnGadgetClicked(const Gadget* gadget)
{
    if (!armed_ || finished_ || gadget == nullptr || gadget != skip_)
        return false;
    LauncherLog(__LINE__, "  > Download Skipped..");
    // After a failure the skip gadget can still be clicked; the failure's message is then kept.
    if (!skipped_)
    {
        ending_ = UpdateMessages::Id::kSkipped;
        endingFigure_.clear();
    }
    skipped_ = true;
    ShowResult();
    return true;
}

// Without a digest no file matches, so neither Complete nor Install accepts one. The whole file is
// read on each call.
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
    // The name is set when the request begins and the folder is opened with the answer, so both
    // are there only after a download got that far.
    if (fileName_.empty() || !folder_.IsOpen())
    {
        LauncherLog(__LINE__, "    > [InstallUpdate] - nothing was downloaded");
        return false;
    }
    // Checked again although Complete did so, because the file may have changed on disk since
    // then.
    if (folder_.FileSize(fileName_) != totalSize_ || !HasMatchingFile())
    {
        LauncherLog(__LINE__, "    > [InstallUpdate] - the installer does not match its digest: ", fileName_.c_str());
        return false;
    }
    if (!folder_.MakeExecutable(fileName_))
        return false;
    // The installer runs with the download folder as its working folder.
    const pid_t child = ChildProcess::SpawnProgram(folder_.GetPath() + fileName_, {}, folder_.GetPath());
    if (child < 0)
        return false;
    ChildProcess::ReapInBackground(child);
    return true;
}

void UpdateDownload::RemoveInstalledUpdates()
{
    // A download under way keeps its file in this same folder, where the loop below would delete
    // it.
    if (IsUnderWay() || !OpenFolder(false))
        return;
    std::error_code error;
    // With the error code given, a folder that cannot be listed yields an empty range instead of
    // an exception. Each regular file in the folder goes, whatever its name; subfolders stay.
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder_.GetPath(), error))
    {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && folder_.RemoveFile(name))
            LauncherLog(__LINE__, "    > [CheckUpdate] - up to date: removed the downloaded installer ", name.c_str());
    }
}

void UpdateDownload::CloseStreams()
{
    if (network_ != nullptr)
        network_->Close();
    network_.reset();
    pumping_ = TransferPump::Hold();
    // Cleared together with the stream, so a set answered_ means that network_ can be used.
    answered_ = false;
    output_.Reset();
}

void UpdateDownload::Abandon(Clock::time_point now)
{
    // Step comes here in each frame after a skip; the report is made once, and the cleaning finds
    // nothing more to do after the first time.
    if (!skipReported_)
    {
        LauncherLog(__LINE__, "    > [Download Skipped][failed]");
        LogSummary("    > [Download] - not finished: ", now);
    }
    skipReported_ = true;
    CloseStreams();
    // Comes after CloseStreams, so the file is closed before it is removed.
    RemovePartialFile();
}

void UpdateDownload::RemovePartialFile()
{
    // An installer that was already there or has been completed has writing_ unset and is kept.
    if (writing_ && folder_.IsOpen())
        folder_.RemoveFile(fileName_);
    writing_ = false;
}

void UpdateDownload::Reset()
{
    // A download given up with the launcher leaves no partial file either.
    CloseStreams();
    // Needs folder_, fileName_ and writing_, so it must run before they are cleared below.
    RemovePartialFile();
    progress_ = install_ = skip_ = sizeGadget_ = percentGadget_ = resultGadget_ = nullptr;
    sizeCaption_ = String();
    percentCaption_ = String();
    armed_ = finished_ = skipped_ = fileComplete_ = false;
    answered_ = writing_ = flowing_ = openReported_ = outputReported_ = skipReported_ = false;
    folder_ = PrivateFolder();
    fileName_.clear();
    totalSize_ = 0;
    received_ = 0;
    // A new download needs a digest again, which the next version check hands over.
    digest_.reset();
    backOff_.Reset();
    refusal_.reset();
    refusalStatus_ = 0;
    ending_.reset();
    endingFigure_.clear();
    started_.reset();
    latest_ = {};
    lastData_ = {};
}

// Reads the clock once, so that all of a step's pauses and stall checks work with the same moment.
void DownloadStep()
{
    LauncherState& state = GetLauncherState();
    state.download.Step(state, UpdateDownload::Clock::now());
}
