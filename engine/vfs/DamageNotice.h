#pragma once

#include <functional>
#include <utility>

// Tells a handler, once, why the data a stream decompresses turned out
// damaged: the stream itself only answers IsOk false, and the reader that
// gets that answer does not know which file of which pack it read.
class DamageNotice
{
public:
    using Handler = std::function<void(const char* why)>;

    void SetHandler(Handler handler) { handler_ = std::move(handler); }
    void Raise(const char* why)
    {
        if (!handler_)
            return;
        const Handler handler = std::move(handler_);
        handler_ = nullptr;
        handler(why);
    }

private:
    Handler handler_;
};
