#pragma once

#include "core/ObjectLabel.h"

#include <cstdint>

// A piece of GUI above the game's screens that the engine itself updates
// every frame. The label's owner holds the overlay's id. Main thread only.
class Overlay
{
public:
    Overlay(std::int32_t id, const char* name) : label_(id, name, nullptr), id_(id) {}
    virtual ~Overlay() { label_.Clear(); }
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    virtual void Open() { open_ = true; }
    virtual void Close() { open_ = false; }
    virtual void Update(float /*seconds*/) {}

    bool IsOpen() const { return open_; }
    std::int32_t GetId() const { return id_; }
    const ObjectLabel& GetLabel() const { return label_; }

protected:
    void SetOpen(bool open) { open_ = open; }

private:
    ObjectLabel label_;
    bool open_ = false;
    std::int32_t id_;
};
