#pragma once

#include <cstdint>
#include <utility>

// The buffer operations every buffer kind of a device answers from its
// rotating copies (Copies, the back end's); the back end adds locking, the
// kinds their device list and their own fields.
template <typename Interface, typename Copies>
class DAL_CopiedBuffer : public Interface
{
public:
    std::uint32_t GetSize() const override { return copies_.GetSize(); }
    bool IsDynamic() const override { return copies_.IsDynamic(); }
    bool IsStaging() const override { return copies_.IsStaging(); }
    std::uint32_t GetCopyCount() const override { return copies_.GetCopyCount(); }
    bool Update(const void* data, std::uint32_t offset, std::uint32_t size) override
    {
        return copies_.Update(data, offset, size);
    }
    void Unlock() override { copies_.Unlock(); }

    const Copies& GetCopies() const { return copies_; }

protected:
    template <typename... Arguments>
    explicit DAL_CopiedBuffer(Arguments&&... arguments) : copies_(std::forward<Arguments>(arguments)...)
    {
    }

    Copies copies_;
};
