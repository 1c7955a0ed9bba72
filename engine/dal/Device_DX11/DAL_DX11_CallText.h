#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Types.h"

#include <cstdint>
#include <string>

// The text of one command-buffer call for the command log:
// "Name(argument, argument)". Numbers are written in the C locale, objects
// as "null" or their address, so that a test can tell which one was passed.
class DAL_DX11_CallText
{
public:
    explicit DAL_DX11_CallText(const char* name) : text_(name) { text_ += '('; }

    void Add(bool value);
    void Add(std::int32_t value);
    void Add(std::uint32_t value);
    void Add(std::uint8_t value) { Add(std::uint32_t{value}); }
    void Add(float value);
    void Add(const void* object);
    void Add(const DAL_Rect& rectangle);
    // "null" for no box.
    void Add(const DAL_Box* box);
    void Add(const DAL_Colour& colour);
    // The first colour, or "null".
    void Add(const DAL_Colour* colours);
    template <typename T>
    void Add(const RefHolder<T>& holder)
    {
        Add(static_cast<const void*>(holder.Get()));
    }

    std::string Finish() { return std::move(text_) + ')'; }

private:
    void Separate();
    void Append(const char* text);

    std::string text_;
    bool first_ = true;
};

template <typename... Arguments>
std::string DAL_DX11_FormatCall(const char* name, const Arguments&... arguments)
{
    DAL_DX11_CallText text(name);
    (text.Add(arguments), ...);
    return text.Finish();
}
