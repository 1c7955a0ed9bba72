/*
 * Builds the text of a logged call argument by argument in one growing string. An overload hands
 * its text to Append, which calls Separate first, or calls Separate itself and adds a braced
 * group. Separate writes the comma before an argument unless it is the first, so an overload must
 * reach it exactly once.
 */
#include "dal/Device_DX11/DAL_DX11_CallText.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <string>

void DAL_DX11_CallText::Separate()
{
    if (!first_)
        text_ += ", ";
    first_ = false;
}

void DAL_DX11_CallText::Append(const char* text)
{
    Separate();
    text_ += text;
}

void DAL_DX11_CallText::Add(bool value)
{
    Append(value ? "true" : "false");
}

void DAL_DX11_CallText::Add(std::int32_t value)
{
    Append(std::to_string(value).c_str());
}

void DAL_DX11_CallText::Add(std::uint32_t value)
{
    Append(std::to_string(value).c_str());
}

namespace
{
// The shortest exact form, whatever the locale.
std::string FloatText(float value)
{
    // to_chars writes no terminator, so the length comes from written.ptr. 0.1f gives "0.1" and
    // 1.0f gives "1".
    char digits[32];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof(digits), value);
    return std::string(digits, written.ptr);
}
} // namespace

void DAL_DX11_CallText::Add(float value)
{
    Append(FloatText(value).c_str());
}

void DAL_DX11_CallText::Add(const void* object)
{
    if (object == nullptr)
    {
        Append("null");
        return;
    }
    // Room for "0x", 16 digits of a 64-bit address and the terminator, 19 characters.
    char address[24];
    std::snprintf(address, sizeof(address), "0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(object));
    Append(address);
}

void DAL_DX11_CallText::Add(const DAL_Rect& rectangle)
{
    // Edges go in the order left, right, top, bottom: {0 640 0 480}.
    Separate();
    text_ += '{' + std::to_string(rectangle.left) + ' ' + std::to_string(rectangle.right) + ' ' +
             std::to_string(rectangle.top) + ' ' + std::to_string(rectangle.bottom) + '}';
}

void DAL_DX11_CallText::Add(const DAL_Box* box)
{
    if (box == nullptr)
    {
        Append("null");
        return;
    }
    Separate();
    text_ += '{' + std::to_string(box->left) + ' ' + std::to_string(box->right) + ' ' + std::to_string(box->top) +
             ' ' + std::to_string(box->bottom) + ' ' + std::to_string(box->front) + ' ' + std::to_string(box->back) +
             '}';
}

void DAL_DX11_CallText::Add(const DAL_Colour& colour)
{
    Separate();
    text_ += '{' + FloatText(colour.red) + ' ' + FloatText(colour.green) + ' ' + FloatText(colour.blue) + ' ' +
             FloatText(colour.alpha) + '}';
}

void DAL_DX11_CallText::Add(const DAL_Colour* colours)
{
    if (colours == nullptr)
        Append("null");
    else
        Add(*colours);
}
