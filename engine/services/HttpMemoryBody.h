#pragma once

#include "services/HttpBody.h"

// Raw bytes, either a copy the body owns (and may append to) or a view of
// the caller's block, which must outlive the body.
class HttpMemoryBody : public HttpBody
{
public:
    HttpMemoryBody(const void* block, int size, bool copy);
    ~HttpMemoryBody() override;

    int Write(const void* data, int size) override;
    int Read(void* buffer, int size) override;
    const void* GetData() const override { return block_; }
    int GetSize() const override { return size_; }
    bool IsValid() const override { return block_ != nullptr && size_ != 0; }

private:
    void* block_ = nullptr;
    int size_ = 0;
    int readPosition_ = 0;
    bool ownsCopy_ = false;
};
