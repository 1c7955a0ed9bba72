#pragma once

#include "game/app/VideoStreamPtr.h"

#include "core/String.h"

#include <cstdint>
#include <vector>

class GameSoundManager;

// The intro videos shown over the loading screen at start-up: the "wmv"
// files of a folder, one after the other in the order of their paths, full
// width and centred vertically. The player can skip each one. A video that
// cannot be opened ends the list, so the loading goes on without intro.
// Main thread only.
class IntroPlaylist
{
public:
    static constexpr const char* kFolder = "Videos/Intro/";
    static constexpr const char* kExtension = "wmv";
    // The second intro video is opened with the extra flag set.
    static constexpr const char* kFlaggedPrefix = "videos/intro/intro2.";

    enum State : std::int32_t
    {
        kIdle = 0,
        // Waiting until the stream is ready.
        kOpened = 1,
        kPlaying = 2,
        kDone = 3,
    };

    // Made on first use.
    static IntroPlaylist& Instance();

    IntroPlaylist() = default;
    ~IntroPlaylist();
    IntroPlaylist(const IntroPlaylist&) = delete;
    IntroPlaylist& operator=(const IntroPlaylist&) = delete;

    // The videos play at its lector volume; at the default one without it.
    void SetSoundManager(const GameSoundManager* sounds) { sounds_ = sounds; }

    // Lists the folder afresh; a failed listing finishes the playlist.
    void Load(const String& folder);
    // Opens the video at the current index; finishes the playlist when it
    // cannot.
    void PlayNext();
    // Every frame while loading: starts a ready video, moves on at its end
    // and draws its frame for a screen of that aspect (height / width).
    void Update(float aspect);
    // Ends the current video; after the last one the playlist is finished.
    void Skip();
    // Stops the video and forgets the list.
    void Clear();

    bool IsFinished() const { return finished_; }
    bool IsActive() const { return active_; }
    std::int32_t GetState() const { return state_; }
    std::int32_t GetCurrentIndex() const { return currentIndex_; }
    const std::vector<String>& GetFileNames() const { return fileNames_; }
    // The playing video, or null.
    VideoStream* GetStream() const { return stream_.get(); }

private:
    // The next video, or the end of the list.
    void Advance();
    bool HasNext() const;
    float Volume() const;

    VideoStreamPtr stream_;
    std::vector<String> fileNames_;
    std::int32_t currentIndex_ = -1;
    bool active_ = false;
    bool finished_ = false;
    std::int32_t state_ = kIdle;
    const GameSoundManager* sounds_ = nullptr;
};
