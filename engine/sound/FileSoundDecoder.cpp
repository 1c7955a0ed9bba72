/*
 * Loads a sound file for the decoders and serves frame reads from it. Load looks for a shared
 * cache entry first; without one it reads a small or kept file whole into a new entry, or leaves a
 * large file to the derived class. Prepare is then called until it returns true, moving the
 * loading state on by polling the read or the entry. Once the bytes are there, a memory stream
 * replaces the file's stream and the derived class reads the header. Read wraps positions and
 * joins pieces around the derived SeekFrame and ReadOn.
 */
#include "sound/FileSoundDecoder.h"

#include "sound/SoundFileCache.h"

#include "vfs/DataFormat.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"
#include "vfs/ShadowedFile.h"

#include "core/HashId.h"
#include "core/MemoryStream.h"

#include <string>

namespace
{
// The game's own copy of a file a pack shadows is cached apart from the
// pack's.
constexpr const char* kGamesOwnPrefix = "games-own:";
} // namespace

FileSoundDecoder::FileSoundDecoder(const String& path, Copy copy) : copy_(copy)
{
    name_ = path;
    identifier_ = HashIdPath(copy == Copy::kFound ? path.CStr() : (std::string(kGamesOwnPrefix) + path.CStr()).c_str());
}

FileSoundDecoder::~FileSoundDecoder()
{
    // Members are destroyed in reverse order, entry_ before stream_, so the stream is closed here
    // while entry_ still holds the memory its read fills.
    CloseStream();
}

void FileSoundDecoder::CloseStream()
{
    if (loading_ == Loading::kOwnRead)
        AbandonWholeRead();
    stream_.reset();
}

void FileSoundDecoder::Refuse(const char* why)
{
    refusal_ = why;
    CloseStream();
}

void FileSoundDecoder::AbandonWholeRead()
{
    loading_ = Loading::kNone;
    // One last poll: a read that has ended without being seen still leaves a complete entry, which
    // stays usable for other decoders.
    if (wholeRead_.Poll(*stream_) == PendingRead::Progress::kDone)
    {
        entry_->SetState(SoundFileEntry::State::kLoaded);
        return;
    }
    // Closing the stream cancels the read: the entry never gets its bytes,
    // so the decoders waiting for it give up and no later one finds it.
    stream_.reset();
    entry_->SetState(SoundFileEntry::State::kFailed);
    SoundFileCache::Get().Withdraw(entry_.Get());
}

// Can call the derived class's OpenLarge or OnDataReady before it returns, so the derived members
// must already be built.
void FileSoundDecoder::Load(bool keepInMemory, SmallLimit limit)
{
    entry_.Reset(FindSoundFile(identifier_));
    if (entry_)
    {
        // The stream is laid over the entry's memory even while another decoder's read is filling
        // it; OnDataReady waits until the entry is loaded.
        OpenMemoryStream();
        if (!TakeEntryState())
            loading_ = Loading::kWaitingForOther;
        return;
    }
    ResourceManager& files = GetResourceManager();
    fileSize_ = copy_ == Copy::kFound ? files.GetFileSize(name_) : files.GetFileInfoSize(Path::Normalized(name_));
    // A file of exactly 786432 bytes is small under kUpTo and large under kBelow.
    const bool small = limit == SmallLimit::kBelow ? fileSize_ < kSmallFileLimit : fileSize_ <= kSmallFileLimit;
    if (small || keepInMemory)
    {
        LoadWhole();
        return;
    }
    loading_ = Loading::kLarge;
    if (OpenLarge())
        BecomeReady();
}

void FileSoundDecoder::LoadWhole()
{
    if (!OpenFile(OpenMode::kReadAsync))
        return BecomeReady();
    const std::uint64_t size = stream_->Size();
    if (size == 0)
    {
        Refuse(ShadowedFile::kUnreadable);
        return BecomeReady();
    }
    if (size > SoundFileEntry::kLargestSize)
    {
        Refuse("it is too large to be held in memory");
        return BecomeReady();
    }
    auto* entry = new SoundFileEntry(static_cast<std::uint32_t>(size), name_, identifier_);
    entry_.Reset(entry);
    if (entry->GetState() == SoundFileEntry::State::kFailed)
    {
        CloseStream();
        return BecomeReady();
    }
    // Registered before the read starts, so that another decoder with the same identifier finds
    // the entry and waits for it instead of reading the file again.
    RegisterSoundFile(entry);
    loading_ = Loading::kOwnRead;
    wholeRead_.Start(*stream_, 0, entry->GetData(), entry->GetSize());
    // Polls at once, so a read that has already ended makes the decoder ready within Load.
    Prepare();
}

bool FileSoundDecoder::OpenFile(std::uint32_t mode)
{
    stream_ = OpenCopy(mode);
    if (!stream_)
        refusal_ = ShadowedFile::kUnreadable;
    return stream_ != nullptr;
}

std::unique_ptr<Stream> FileSoundDecoder::OpenCopy(std::uint32_t mode) const
{
    ResourceManager& files = GetResourceManager();
    if (copy_ == Copy::kGamesOwn)
        return files.OpenBeneathPacks(Path::Normalized(name_), mode);
    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_NOTNEEDED;
    if (!files.Open(name_, mode, stream, format))
        return nullptr;
    return stream;
}

void FileSoundDecoder::OpenMemoryStream()
{
    auto memory = std::make_unique<MemoryStream>();
    if (memory->Open(entry_->GetData(), entry_->GetSize(), OpenMode::kRead))
        stream_ = std::move(memory);
    else
        stream_.reset();
}

bool FileSoundDecoder::TakeEntryState()
{
    switch (entry_->GetState())
    {
    case SoundFileEntry::State::kLoading: return false;
    case SoundFileEntry::State::kFailed:
        Refuse("it cannot be read");
        break;
    case SoundFileEntry::State::kLoaded: break;
    }
    BecomeReady();
    if (stream_)
        OnDataReady();
    return true;
}

void FileSoundDecoder::BecomeReady()
{
    loading_ = Loading::kNone;
}

bool FileSoundDecoder::Prepare()
{
    switch (loading_)
    {
    case Loading::kNone: return true;
    case Loading::kWaitingForOther: return TakeEntryState();
    case Loading::kLarge:
        if (!PrepareLarge())
            return false;
        BecomeReady();
        return true;
    case Loading::kOwnRead: break;
    }
    const PendingRead::Progress progress = wholeRead_.Poll(*stream_);
    if (progress == PendingRead::Progress::kRunning)
        return false;
    // Clears kOwnRead before Refuse can reach CloseStream, which would otherwise abandon a read
    // that has already ended.
    BecomeReady();
    if (progress != PendingRead::Progress::kDone)
    {
        entry_->SetState(SoundFileEntry::State::kFailed);
        Refuse("it cannot be read");
        return true;
    }
    entry_->SetState(SoundFileEntry::State::kLoaded);
    // Replaces the file's stream, no longer needed once the read is done, with one over the
    // entry's bytes; TakeEntryState then passes it to OnDataReady.
    OpenMemoryStream();
    return TakeEntryState();
}

std::int32_t FileSoundDecoder::Read(std::uint32_t firstFrame, void* buffer, std::uint32_t frames, bool loop)
{
    if (!CanRead())
        return -1;
    frames = FramesThatFit(frames);
    if (loop)
    {
        // An empty file has nothing to wrap around, and the remainder below would divide by zero.
        if (totalFrames_ == 0)
            return 0;
        firstFrame %= totalFrames_;
    }
    if (firstFrame >= totalFrames_)
        return 0;
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::uint32_t done = 0;
    // The first pass starts at the wanted frame and later ones at 0: with loop, 800 frames from
    // frame 900 of 1000 take 100 up to the end and 700 from the start. An error after some frames
    // returns those frames, and -1 means that none were read.
    for (std::uint32_t from = firstFrame;; from = 0)
    {
        if (!SeekFrame(from))
            return done == 0 ? -1 : static_cast<std::int32_t>(done);
        const std::int32_t got = ReadOn(bytes + std::size_t{done} * GetFrameSize(), frames - done);
        if (got < 0)
            return done == 0 ? -1 : static_cast<std::int32_t>(done);
        done += static_cast<std::uint32_t>(got);
        // With loop, a short read goes on from the start, unless the start
        // itself gave nothing.
        if (!loop || done == frames || (got == 0 && from == 0))
            return static_cast<std::int32_t>(done);
    }
}
