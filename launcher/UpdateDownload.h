#pragma once

#include "launcher/RetryBackOff.h"
#include "launcher/TransferPump.h"
#include "launcher/UpdateMessages.h"

#include "core/String.h"

#include "platform/FileDescriptor.h"
#include "platform/PrivateFolder.h"
#include "platform/Sha256.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Gadget;
class HttpStream;
struct LauncherState;

// The download of the patch installer, at most one chunk per frame and only
// what has arrived, so that no frame waits for the network, into a private
// folder under the user's cache folder, and its installation. A server that
// gives no installer is asked again after a growing pause, and the user
// reads why meanwhile; a download that fails or is skipped says how it
// ended and leaves no partial file behind. Nothing runs unless its SHA-256
// digest, from the update file, matches: after the download and again
// right before it starts.
class UpdateDownload
{
public:
    using Clock = RetryBackOff::Clock;
    static constexpr std::uint32_t kChunkSize = 4096;
    // Bytes of the installer held ahead of the chunks taken.
    static constexpr std::uint32_t kNetworkBufferLimit = 64 * kChunkSize;
    // Installers of this size or more are not downloaded (the window gives
    // their size), nor are those of no known size.
    static constexpr std::uint64_t kSizeLimit = std::uint64_t{1} << 32;
    // After this long without a byte of the installer the window says that
    // the server stopped sending, until bytes come again; the transfer's
    // time limit gives the download up later.
    static constexpr std::chrono::seconds kStallNotice{5};
    // Below the user's cache folder for the application.
    static constexpr const char* kFolderName = "Downloads";

    UpdateDownload();
    ~UpdateDownload();
    UpdateDownload(const UpdateDownload&) = delete;
    UpdateDownload& operator=(const UpdateDownload&) = delete;

    // The digest the installer must have; none forbids installing.
    void SetInstallerDigest(const std::optional<Sha256::Digest>& digest) { digest_ = digest; }
    const std::optional<Sha256::Digest>& GetInstallerDigest() const { return digest_; }

    // Enables the progress gadget, disables the install gadget and enables
    // the skip gadget, those that exist; arms the download when all three
    // do. A finished or skipped download stays so.
    bool Arm(Gadget* progress, Gadget* install, Gadget* skip);
    // The gadgets showing the size and the percentage, with their texts as
    // the caption templates. Until the server sent the installer's size
    // they tell in words what the download waits for.
    void SetSizeGadget(Gadget* gadget);
    void SetPercentGadget(Gadget* gadget);
    // The gadget that tells why a download did not finish.
    void SetResultGadget(Gadget* gadget);
    // The captions were translated again: their texts are the new
    // templates, and what the download shows is shown again over them.
    void RetakeCaptions();

    bool IsArmed() const { return armed_; }
    bool IsFinished() const { return finished_; }
    bool IsSkipped() const { return skipped_; }
    std::uint64_t GetTotalSize() const { return totalSize_; }
    // Bytes of the installer written so far.
    std::uint64_t GetReceivedSize() const { return received_; }
    // The last step took a chunk of the installer: more may be waiting, and
    // the next frame should come soon.
    bool IsFlowing() const { return flowing_; }
    // Something is under way that the network decides: the server is asked,
    // waited for, asked again after a pause, or the installer comes in.
    bool IsUnderWay() const { return armed_ && !finished_ && !skipped_; }

    // One frame's step while armed: asks the server for the installer
    // (again once a refusal's pause passed), opens the local file, copies
    // one chunk, or completes the download.
    void Step(LauncherState& state, Clock::time_point now);
    // A click on the skip gadget of a running download skips it; true then.
    bool OnGadgetClicked(const Gadget* gadget);
    // Starts the downloaded installer once its digest matched again.
    bool Install();
    // The update check found the game up to date: the installers left in
    // the download folder brought updates that are installed, or older ones,
    // and go. Nothing while a download is under way.
    void RemoveInstalledUpdates();
    // Forgets the download and its gadgets.
    void Reset();

private:
    // Asks the server, or looks whether it answered; never waits.
    void AwaitNetwork(LauncherState& state, Clock::time_point now);
    bool BeginNetwork(LauncherState& state);
    void Refused(Clock::time_point now);
    void OpenOutput(LauncherState& state);
    void CopyChunk(Clock::time_point now);
    void Complete(Clock::time_point now);
    // Stops the download, says why (with the message's figure) and runs the
    // skip gadget's script.
    void Fail(UpdateMessages::Id message, const char* reason, const char* detail = nullptr,
              const std::string& figure = std::string());
    void CloseStreams();
    // A skipped or failed download: streams closed, no partial file left.
    void Abandon(Clock::time_point now);
    void RemovePartialFile();
    bool HasMatchingFile() const;
    // Opens the folder under the user's cache folder, made when missing
    // unless only an existing one is wanted.
    bool OpenFolder(bool make);
    // The size and percent texts for where the download stands.
    void ShowStatus(Clock::time_point now);
    void ShowResult();
    // The line of the log that sums the download up.
    void LogSummary(const char* outcome, Clock::time_point now) const;

    Gadget* progress_ = nullptr;
    Gadget* install_ = nullptr;
    Gadget* skip_ = nullptr;
    Gadget* sizeGadget_ = nullptr;
    Gadget* percentGadget_ = nullptr;
    Gadget* resultGadget_ = nullptr;
    String sizeCaption_;
    String percentCaption_;
    bool armed_ = false;
    bool finished_ = false;
    bool skipped_ = false;
    // A file from an earlier run already holds the whole installer.
    bool fileComplete_ = false;
    // The server answered the request of network_ with the installer.
    bool answered_ = false;
    // The file is being written by this download and not yet verified.
    bool writing_ = false;
    bool flowing_ = false;
    // Lines said once per download instead of every frame.
    bool openReported_ = false;
    bool outputReported_ = false;
    bool skipReported_ = false;
    std::unique_ptr<HttpStream> network_;
    // Steps the transfer while network_ is open.
    TransferPump::Hold pumping_;
    FileDescriptor output_;
    PrivateFolder folder_;
    std::string fileName_;
    std::uint64_t totalSize_ = 0;
    std::uint64_t received_ = 0;
    std::optional<Sha256::Digest> digest_;
    RetryBackOff backOff_;
    // Why the server last gave no installer, with its status.
    std::optional<UpdateMessages::Id> refusal_;
    int refusalStatus_ = 0;
    // Why the download did not finish, and the figure its words name.
    std::optional<UpdateMessages::Id> ending_;
    std::string endingFigure_;
    // The first step's time and the latest's; when the installer's bytes
    // last came (or its file was opened).
    std::optional<Clock::time_point> started_;
    Clock::time_point lastData_{};
    Clock::time_point latest_{};
    std::array<char, kChunkSize> chunk_{};
};

// The frame's part: one step of the launcher's download while it is armed.
void DownloadStep();
