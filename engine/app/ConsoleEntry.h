#pragma once

#include "core/String.h"

#include <cstddef>
#include <cstdint>

// What a console entry stands for: a variable of one of twelve types, or a
// command. The numbers are the kinds' fixed codes.
enum class ConsoleEntryKind : std::int32_t
{
    I8 = 0,
    U8 = 1,
    I16 = 2,
    U16 = 3,
    I32 = 4,
    U32 = 5,
    I64 = 6,
    U64 = 7,
    Float = 8,
    Bool = 9,
    Vector = 10, // four floats
    Matrix = 11, // sixteen floats
    Command = 12,
};

// A console command receives the rest of its line; false reports an error.
using ConsoleCommand = bool (*)(const char* arguments);

// One named entry of the console: a pointer to a variable of the program, or
// a command callback. The description belongs to the registering code and
// must outlive the entry.
class ConsoleEntry
{
public:
    // The variable must hold a value of the kind's type.
    ConsoleEntry(ConsoleEntryKind kind, const char* name, const char* description, void* variable);
    ConsoleEntry(const char* name, const char* description, ConsoleCommand command);

    ConsoleEntryKind GetKind() const { return kind_; }
    bool IsCommand() const { return kind_ == ConsoleEntryKind::Command; }
    const String& GetName() const { return name_; }
    // Never null.
    const char* GetDescription() const { return description_ != nullptr ? description_ : ""; }

    // Variables read the text as their type and always succeed: integers in
    // decimal (out-of-range numbers are clamped to the type, which the
    // console's answer then shows, never wrapped round), a bool
    // any non-zero number, vectors and matrices as many floats as the text
    // holds (the rest become 0). A command runs with the text and answers
    // its result. Null reads as an empty text.
    bool SetFromText(const char* text);
    // Copies a value of the kind's type into the variable; nothing for null
    // or a command.
    void SetValue(const void* value);
    // The value's text, cut to the size and always terminated; nothing for a
    // null buffer or size 0. A command has no value: empty text.
    char* ToText(char* buffer, std::size_t size) const;

private:
    std::size_t ValueSize() const;

    ConsoleEntryKind kind_;
    String name_;
    const char* description_;
    void* variable_ = nullptr;
    ConsoleCommand command_ = nullptr;
};
