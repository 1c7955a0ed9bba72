/*
 * Holds one material parameter value and moves it between documents, callers and memory. The value
 * lives in four 32-bit words as raw bits, and type alone says whether they are floats or integers,
 * so values go in and out by memcpy, without conversion. ReadElement and Read fill a tweak from a
 * document and Write puts it back, while SetValue and SetTexture fill it from code. Setting or
 * reading drops the resolved parameter pointers, which must then be resolved again before use.
 */
#include "render/MaterialTweak.h"

#include "core/AppendChildElement.h"
#include "core/DataElement.h"
#include "core/DataElementReader.h"
#include "core/DataValue.h"
#include "core/HashId.h"
#include "core/String.h"

#include <cstring>

namespace
{
    constexpr const char* kTweakElement = "Tweak";
    constexpr const char* kTweakNameHash = "NameMD5";
    constexpr const char* kTweakName = "Name";
    constexpr const char* kTweakType = "Type";
    constexpr const char* kTweakData = "Data";
    constexpr const char* kAlphaSuffix = "ExtAlpha";
    // The XML form writes "Data" as four decimal floats, which lose the
    // words of the integer kinds; those kinds also write each word exactly.
    constexpr const char* kTweakWords[4] = {"DataWord0", "DataWord1", "DataWord2", "DataWord3"};

    void CopyTweakData(std::uint32_t (&data)[4], const TypedValue& value)
    {
        // Copies the bits and converts nothing, so integer words pass through the float vector
        // unchanged.
        const Vec4Value vector = value.GetVector();
        static_assert(sizeof(vector) == sizeof(data));
        std::memcpy(data, &vector, sizeof(data));
    }

    bool IsIntegerTweak(std::int32_t type)
    {
        return type == MaterialTweakType::kInt || type == MaterialTweakType::kInt4;
    }

    // The index of a word attribute's name, or -1.
    int TweakWordIndex(const String& name)
    {
        for (int index = 0; index < 4; ++index)
            if (DataNameIs(name, kTweakWords[index]))
                return index;
        return -1;
    }
}

bool MaterialTweakType::IsStored(std::int32_t type)
{
    return type == kFloat || type == kFloat4 || type == kInt || type == kInt4;
}

bool MaterialTweakType::IsTexture(std::int32_t type)
{
    // A range test, which relies on the texture kinds being numbered without gaps, 21 to 24.
    return type >= kTexture1D && type <= kTextureCube;
}

void MaterialTweak::ClearParameters()
{
    parameter = nullptr;
    alphaParameter = nullptr;
}

void MaterialTweak::Clear()
{
    // Leaves nameHash, type and data as they are; the readers overwrite them with what the
    // document gives.
    alphaNameHash = 0;
    ClearParameters();
    texture.Release();
}

bool MaterialTweak::ReadElement(const DataElement& element)
{
    Clear();
    // A stored hash takes precedence, and the plain name is hashed only when there is none.
    if (const DataAttribute* hash = element.FindAttribute(kTweakNameHash))
        nameHash = hash->GetU64();
    else
    {
        const DataAttribute* name = element.FindAttribute(kTweakName);
        nameHash = HashIdString(name != nullptr ? name->GetStringValue().CStr() : nullptr);
    }
    const DataAttribute* kind = element.FindAttribute(kTweakType);
    // A missing type becomes 0, which IsStored refuses.
    type = kind != nullptr ? static_cast<std::int32_t>(kind->GetU32()) : 0;
    if (!MaterialTweakType::IsStored(type))
        return false;
    if (const DataAttribute* value = element.FindAttribute(kTweakData))
        CopyTweakData(data, *value);
    // Runs after "Data" so that the exact words replace the ones read through floats. An integer 1
    // has the bits of a float near 1.4e-45, which decimal text can lose, while "DataWord0" brings
    // back 1.
    for (int index = 0; index < 4; ++index)
        if (const DataAttribute* word = element.FindAttribute(kTweakWords[index]))
            data[index] = word->GetU32();
    return true;
}

bool MaterialTweak::Read(DataElementReader& reader)
{
    Clear();
    while (reader.Next())
    {
        if (!reader.OnAttribute())
            continue;
        const String& name = reader.GetName();
        const DataValue& value = reader.GetValue();
        // Attributes are applied in the order they arrive. Write puts "Data" ahead of the word
        // attributes, so the exact words land last here as well.
        if (DataNameIs(name, kTweakName))
            nameHash = HashIdString(value.GetStringValue().CStr());
        else if (DataNameIs(name, kTweakNameHash))
            nameHash = value.GetU64();
        else if (DataNameIs(name, kTweakType))
            type = static_cast<std::int32_t>(value.GetU32());
        else if (DataNameIs(name, kTweakData))
            CopyTweakData(data, value);
        else if (const int word = TweakWordIndex(name); word >= 0)
            data[word] = value.GetU32();
    }
    // Judged only at the end, since the type may arrive after the value. A newly made tweak has
    // type 0, so an element without a type gives false.
    return MaterialTweakType::IsStored(type);
}

void MaterialTweak::Write(DataNode& parent) const
{
    if (MaterialTweakType::IsTexture(type))
        return;
    DataElement* element = AppendChildElement(parent, kTweakElement);
    if (element == nullptr)
        return;
    // Only the hash is written, as the tweak does not keep the name's text.
    element->AddU64(kTweakNameHash, nameHash);
    element->AddU32(kTweakType, static_cast<std::uint32_t>(type));
    Vec4Value vector;
    std::memcpy(&vector, data, sizeof(data));
    element->AddVector(kTweakData, vector);
    // Writes all four words for kInt too, although only the first carries its value.
    if (IsIntegerTweak(type) && element->GetFlavour() == DataFlavour::kXml)
        for (int index = 0; index < 4; ++index)
            element->AddU32(kTweakWords[index], data[index]);
}

bool MaterialTweak::SetValue(const char* name, std::int32_t kind, const void* value)
{
    nameHash = HashIdString(name);
    alphaNameHash = 0;
    // The pointers were resolved for the earlier name and would otherwise direct the new value to
    // the wrong parameter.
    ClearParameters();
    type = kind;
    switch (kind)
    {
    case MaterialTweakType::kFloat:
    case MaterialTweakType::kInt:
        // Reads 4 bytes from value and leaves the other three words as they were; the four-word
        // kinds below need 16 readable bytes.
        std::memcpy(data, value, sizeof(data[0]));
        return true;
    case MaterialTweakType::kFloat4:
    case MaterialTweakType::kInt4:
        std::memcpy(data, value, sizeof(data));
        return true;
    default:
        // The name and type have already been replaced by now, but data is untouched.
        return false;
    }
}

bool MaterialTweak::SetTexture(const char* name, std::int32_t kind, const RefHolder<DAL_Texture>& value)
{
    nameHash = HashIdString(name);
    String alphaName(name);
    alphaName.Append(kAlphaSuffix, static_cast<std::uint32_t>(std::strlen(kAlphaSuffix)));
    // For a texture named "Diffuse" this is the hash of "DiffuseExtAlpha".
    alphaNameHash = HashIdString(alphaName.CStr());
    type = kind;
    ClearParameters();
    std::memset(data, 0, sizeof(data));
    if (!MaterialTweakType::IsTexture(kind))
    {
        // A refused kind also lets go of the texture held before, so none stays behind under the
        // new name.
        texture.Release();
        return false;
    }
    texture = value;
    return true;
}

void MaterialTweak::Scale(float factor)
{
    // The number of float words: 1 for kFloat, 4 for kFloat4 and 0 for the rest, whose bits would
    // be spoiled by float arithmetic. With kFloat and factor 0.5, a first word of 2.0 becomes 1.0
    // and the others stay.
    const int count = type == MaterialTweakType::kFloat ? 1 : type == MaterialTweakType::kFloat4 ? 4 : 0;
    for (int index = 0; index < count; ++index)
    {
        float value;
        // Goes through memcpy because reading the integer word through a float pointer would break
        // the aliasing rules.
        std::memcpy(&value, &data[index], sizeof(value));
        value *= factor;
        std::memcpy(&data[index], &value, sizeof(value));
    }
}
