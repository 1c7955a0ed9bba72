/*
 * Writes a sound table file through the data writer, so that a test can have it read like any
 * other table. Write opens the file, begins the document, nests the records in one SOUNDS element
 * and closes; a false result means that opening, beginning or closing failed.
 */
#pragma once

#include "core/String.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// Writes a sound table in the chunk form: one element under the top element
// per record, each attribute typed by its value.
namespace SoundTableWriter
{
    using Value = std::variant<std::int32_t, float, std::string>;

    struct Element
    {
        std::string name;
        std::vector<std::pair<std::string, Value>> attributes;
    };

    inline bool Write(const std::string& path, const std::vector<Element>& elements)
    {
        const std::unique_ptr<DataWriter> writer = OpenDataWriter(String(path.c_str()), PT_BML);
        // A path that can't be opened gives no writer, and BeginDocument is then not tried.
        if (!writer || !writer->BeginDocument("SNDS", 1, "test", "test", 1, 1, 42))
            return false;
        // SOUNDS stays open around the loop, which makes the records its children; it is ended
        // after the last one.
        writer->BeginElement("SOUNDS");
        writer->PushDepth();
        for (const Element& element : elements)
        {
            writer->BeginElement(element.name.c_str());
            writer->PushDepth();
            for (const auto& [name, value] : element.attributes)
            {
                // The held type decides the write, so a volume meant as a float has to be given as
                // 1.0f, not 1.
                if (const auto* number = std::get_if<std::int32_t>(&value))
                    writer->WriteI32(name.c_str(), *number);
                else if (const auto* real = std::get_if<float>(&value))
                    writer->WriteFloat(name.c_str(), *real);
                else
                    writer->WriteString(name.c_str(), std::get<std::string>(value).c_str());
            }
            writer->EndElement();
        }
        writer->EndElement();
        return writer->Close(true) != 0;
    }
}
