#include "services/DefinitionListReader.h"

#include "core/DataReader.h"
#include "core/DataValue.h"
#include "core/OpenMode.h"
#include "core/Stream.h"
#include "core/ValueText.h"
#include "core/XmlDataCodec.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace
{
    // Texts as they stand; numbers and flags in their plain (untagged) form.
    String AttributeText(const DataValue& value)
    {
        if (value.GetType() == ValueType::STR || value.GetType() == ValueType::ENM)
            return value.GetStringValue();
        char text[kValueTextCapacity];
        if (!FormatValue(value.GetValueBytes(), value.GetType(), text, kValueTextCapacity, false))
            return String();
        return String(text);
    }

    bool AttributeFlag(const DataValue& value)
    {
        if (value.GetType() == ValueType::BOL)
            return value.GetBool();
        return std::strtol(AttributeText(value).CStr(), nullptr, 10) != 0;
    }

    WString AttributeWide(const DataValue& value)
    {
        WString text;
        text.AssignUtf8String(AttributeText(value));
        return text;
    }

    // Calls visit(position, value) for each attribute of each element with
    // the given name.
    bool ForEachAttribute(Stream* stream, const char* elementName,
                          const std::function<void(int, const DataValue&)>& visit)
    {
        if (stream == nullptr || stream->GetOpenMode() != OpenMode::kRead)
            return false;
        DataReader reader(stream, std::make_unique<XmlDataCodec>());
        if (!reader.IsOpen())
            return false;
        bool inElement = false;
        while (reader.Next())
        {
            if (reader.GetNodeType() == DataPullNode::kElement)
                inElement = std::strcmp(reader.GetName()->GetName().CStr(), elementName) == 0;
            else if (inElement && reader.GetNodeType() == DataPullNode::kAttribute)
                visit(reader.GetValue()->attributeIndex, *reader.GetValue());
        }
        return true;
    }
}

bool DefinitionListReader::ReadAchievements(Stream* stream, std::vector<AchievementInfo>& achievements)
{
    achievements.clear();
    AchievementInfo record;
    return ForEachAttribute(stream, "Achievement", [&](int position, const DataValue& value) {
        switch (position)
        {
        case 0:
            record.id = AttributeText(value);
            break;
        case 1:
            record.name = AttributeWide(value);
            break;
        case 2:
            record.description = AttributeWide(value);
            break;
        case 3:
            record.lockedDescription = AttributeWide(value);
            break;
        case 4:
            record.flag = AttributeFlag(value);
            break;
        case 5:
            achievements.push_back(record);
            break;
        default:
            break;
        }
    });
}

bool DefinitionListReader::ReadLeaderboards(Stream* stream, std::vector<LeaderboardDefinition>& leaderboards)
{
    leaderboards.clear();
    LeaderboardDefinition definition;
    return ForEachAttribute(stream, "Leaderboard", [&](int position, const DataValue& value) {
        if (position == 0)
        {
            definition.id = AttributeText(value);
        }
        else if (position == 1)
        {
            definition.displayName = AttributeWide(value);
            leaderboards.push_back(definition);
        }
    });
}
