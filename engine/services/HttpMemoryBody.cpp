/*
 * Keeps a body in one memory block, either copied or borrowed. Write appends at size_ while Read
 * advances its own readPosition_, so appended bytes can still be read later.
 */
#include "services/HttpMemoryBody.h"

#include "services/HttpVocabulary.h"

#include "core/MemoryManager.h"

#include <algorithm>
#include <climits>
#include <cstring>

HttpMemoryBody::HttpMemoryBody(const void* block, int size, bool copy) : HttpBody(HttpContentType::kOctetStream)
{
    if (size < 0 || (block == nullptr && size != 0))
        size = 0;
    if (!copy)
    {
        block_ = const_cast<void*>(block);
        size_ = size;
        return;
    }
    // Set before the early returns, so Write does not refuse a copy that starts out empty.
    ownsCopy_ = true;
    if (size == 0)
        return;
    block_ = MemoryManager::Alloc(static_cast<std::size_t>(size));
    if (block_ == nullptr)
        return;
    std::memcpy(block_, block, static_cast<std::size_t>(size));
    size_ = size;
}

HttpMemoryBody::~HttpMemoryBody()
{
    if (ownsCopy_)
        MemoryManager::Free(block_);
}

int HttpMemoryBody::Write(const void* data, int size)
{
    // Comparing with INT_MAX - size_ keeps the new total within an int without overflowing in the
    // test itself.
    if (!ownsCopy_ || data == nullptr || size <= 0 || size > INT_MAX - size_)
        return 0;
    // The result goes to a local first, so a failure does not overwrite block_.
    void* grown = MemoryManager::Realloc(block_, static_cast<std::size_t>(size_) + static_cast<std::size_t>(size));
    if (grown == nullptr)
        return 0;
    block_ = grown;
    std::memcpy(static_cast<char*>(block_) + size_, data, static_cast<std::size_t>(size));
    size_ += size;
    return size;
}

int HttpMemoryBody::Read(void* buffer, int size)
{
    if (buffer == nullptr || block_ == nullptr || size <= 0 || readPosition_ >= size_)
        return 0;
    // With 10 bytes held and 8 already read, a request for 5 yields 2.
    const int count = std::min(size, size_ - readPosition_);
    std::memcpy(buffer, static_cast<const char*>(block_) + readPosition_, static_cast<std::size_t>(count));
    readPosition_ += count;
    return count;
}
