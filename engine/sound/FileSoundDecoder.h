#pragma once

#include "sound/PendingRead.h"
#include "sound/SoundDecoder.h"
#include "sound/SoundFileEntry.h"

#include "core/RefHolder.h"
#include "core/Stream.h"

#include <cstdint>
#include <memory>
#include <string>

// What the file decoders share: how a file is loaded. A small file, or one
// its sound keeps in memory, is read whole with one asynchronous read into
// an entry of the sound file cache, which every decoder of the same path
// shares, and decoded from there; a large file is read piece by piece while
// it plays, in the way of each kind.
class FileSoundDecoder : public SoundDecoder
{
public:
    // Files below this size are held in memory.
    static constexpr std::uint64_t kSmallFileLimit = 786432;

    // Which copy of the file is read: the one its path finds, a mod's pack
    // entry where one shadows it, or the game's own beneath the packs.
    enum class Copy
    {
        kFound,
        kGamesOwn,
    };

    ~FileSoundDecoder() override;

    // The wrap and loop rules of every file kind, around the kind's own
    // seek and read.
    std::int32_t Read(std::uint32_t firstFrame, void* buffer, std::uint32_t frames, bool loop) final;
    bool IsOpen() const override { return stream_ != nullptr; }
    bool Prepare() override;
    // Why the file was refused once the decoder is ready and not open: its
    // kind's header check, or the read.
    const std::string& GetRefusal() const { return refusal_; }

protected:
    enum class SmallLimit
    {
        kBelow,
        kUpTo,
    };

    FileSoundDecoder(const String& path, Copy copy);

    // The loading steps; the derived constructor calls it last. A small file
    // counts as one below the limit, or (kUpTo) not above it.
    void Load(bool keepInMemory, SmallLimit limit);
    // The file's bytes are readable through stream_ from its start: read
    // the header or start the codec, closing the stream on failure.
    virtual void OnDataReady() = 0;
    // A large file: open it for reading piece by piece. True when the
    // decoder is ready at once.
    virtual bool OpenLarge() = 0;
    // Drives a large file's own first read; true once ready.
    virtual bool PrepareLarge() { return true; }
    // Whether the decoder can be read: a stream and what else its kind needs.
    virtual bool CanRead() const { return stream_ != nullptr; }
    // Makes the frame the next one read; false when it cannot.
    virtual bool SeekFrame(std::uint32_t frame) = 0;
    // Frames from the current one on, without wrapping; -1 on an error
    // before any frame.
    virtual std::int32_t ReadOn(std::uint8_t* buffer, std::uint32_t frames) = 0;

    // Closes the stream and cancels a read it has in flight, before the
    // blocks that read fills go away.
    void CloseStream();
    // Closes the stream of a file whose bytes the decoder does not take.
    void Refuse(const char* why);
    // The large file opened for reading; false when it does not open.
    bool OpenFile(std::uint32_t mode);
    // A stream of its own on the decoder's copy of the file.
    std::unique_ptr<Stream> OpenCopy(std::uint32_t mode) const;
    bool IsInMemory() const { return entry_ && entry_->GetState() == SoundFileEntry::State::kLoaded; }
    const std::uint8_t* MemoryData() const { return entry_->GetData(); }
    std::uint64_t GetIdentifier() const { return identifier_; }
    std::uint64_t GetFileSize() const { return fileSize_; }

    std::unique_ptr<Stream> stream_;

private:
    enum class Loading
    {
        kNone,
        kWaitingForOther,
        kOwnRead,
        kLarge,
    };

    void LoadWhole();
    // The decoder goes before its whole-file read has been seen to end.
    void AbandonWholeRead();
    // Looks at the shared entry's state: ready unless it is still loading.
    bool TakeEntryState();
    void OpenMemoryStream();
    void BecomeReady();

    Copy copy_;
    std::uint64_t identifier_ = 0;
    std::uint64_t fileSize_ = 0;
    std::string refusal_;
    RefHolder<SoundFileEntry> entry_;
    PendingRead wholeRead_;
    Loading loading_ = Loading::kNone;
};
