#pragma once

#include "DirectShow/MediaType.h"
#include "DirectShow/SampleReceiver.h"

#include <string>

namespace DirectShow
{
// A source filter's output: its name, the one media type it offers and the
// receiver it is connected to.
class OutputPin
{
public:
    OutputPin(std::u16string name, MediaType type) : name_(std::move(name)), type_(type) {}

    const std::u16string& GetName() const { return name_; }
    const MediaType& GetMediaType() const { return type_; }
    SampleReceiver* GetReceiver() const { return receiver_; }
    bool IsConnected() const { return receiver_ != nullptr; }
    void Connect(SampleReceiver* receiver) { receiver_ = receiver; }

private:
    std::u16string name_;
    MediaType type_;
    SampleReceiver* receiver_ = nullptr;
};
} // namespace DirectShow
