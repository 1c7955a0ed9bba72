#include "FuzzReaders.h"
#include "ScratchFolder.h"

#include "core/XmlNode.h"
#include "core/XmlParser.h"
#include "script/EnvelopeSet.h"

#include <memory>
#include <string>

namespace
{
constexpr const char* kEnvelopeSetReader = "EnvelopeSet";

// Reads every element under the document's root as an envelope of a fresh
// set; false when the text is not well-formed or has no root.
bool ReadSet(const std::string& text, EnvelopeSet& set)
{
    const std::unique_ptr<XmlNode> document = XmlParser::Parse(text.data(), static_cast<std::uint32_t>(text.size()));
    const XmlNode* root = document ? document->GetFirstChildElement() : nullptr;
    if (!root)
        return false;
    for (const XmlNode* element = root->GetFirstChildElement(); element; element = element->GetNextSibling())
    {
        if (element->IsElement())
            set.AddEnvelope()->Read(*element);
    }
    return true;
}

// Reads the bytes as an envelope set file, evaluates every envelope across
// and around its points, and saves the set; read again and saved once more
// it must come out the same. Returns the envelopes read plus one.
std::uint32_t ReadEnvelopeSet(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = ScratchFolder::UseAsRoot(GetResourceManager(), kEnvelopeSetReader);
    EnvelopeSet set;
    if (!ready || !ReadSet(std::string(reinterpret_cast<const char*>(data), size), set))
        return 0;
    for (std::uint32_t i = 0; i < set.GetEnvelopeCount(); ++i)
    {
        const Envelope& envelope = *set.GetEnvelope(static_cast<std::int32_t>(i));
        const float from = envelope.GetMinX() - 1.0f;
        const float to = envelope.GetMaxX() + 1.0f;
        static_cast<void>(envelope.GetMaxValue(from, to, 16));
        static_cast<void>(envelope.GetSlope(envelope.GetMeanX(), 0.5f));
        static_cast<void>(envelope.Integrate(-2.0f, 2.0f));
    }
    if (!set.Save("first.env"))
        FuzzFailure("an envelope set that was read cannot be saved");
    EnvelopeSet reread;
    if (!ReadSet(ScratchFolder::Contents(kEnvelopeSetReader, "first.env"), reread) || !reread.Save("second.env"))
        FuzzFailure("a saved envelope set does not read");
    EnvelopeSet again;
    if (!ReadSet(ScratchFolder::Contents(kEnvelopeSetReader, "second.env"), again) || !again.Save("third.env") ||
        ScratchFolder::Contents(kEnvelopeSetReader, "second.env") !=
            ScratchFolder::Contents(kEnvelopeSetReader, "third.env"))
        FuzzFailure("an envelope set read and saved again changes");
    return set.GetEnvelopeCount() + 1;
}

const FuzzReaderRegistration envelopeSetRegistration(kEnvelopeSetReader, ReadEnvelopeSet);
} // namespace
