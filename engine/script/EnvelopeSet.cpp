/*
 * Owns a list of envelopes and writes them with the set's label as one XML document. Envelopes are
 * handed out as plain pointers that stay owned by the set and end with Clear or with the set.
 */
#include "script/EnvelopeSet.h"

#include "core/XmlNode.h"
#include "script/ScriptXml.h"

#include <cstring>

Envelope* EnvelopeSet::GetEnvelope(std::int32_t index) const
{
    // The unsigned cast turns -1 into 4294967295, so a single comparison rejects negative indices
    // too.
    return static_cast<std::uint32_t>(index) < envelopes_.size() ? envelopes_[static_cast<std::size_t>(index)].get()
                                                                  : nullptr;
}

Envelope* EnvelopeSet::AddEnvelope()
{
    envelopes_.push_back(std::make_unique<Envelope>());
    return envelopes_.back().get();
}

bool EnvelopeSet::SetPath(const char* path)
{
    const char* text = path ? path : "";
    // A longer path would name another file once cut to fit.
    if (std::strlen(text) > kMaxPath)
        return false;
    path_ = text;
    return true;
}

bool EnvelopeSet::Save(const char* path)
{
    // The path is taken before writing, so it stays changed even when the file then cannot be
    // written.
    if (!SetPath(path))
        return false;
    XmlNode document(XmlNodeKind::Document);
    XmlNode& root = ScriptXml::AppendElement(document, "EnvelopeSet");
    ScriptXml::SetDecimal(root, "Id", static_cast<std::int32_t>(label_.GetOwner()));
    root.SetAttribute("textId", label_.GetName());
    for (const auto& envelope : envelopes_)
        envelope->Write(&ScriptXml::AppendElement(root, "Envelope"));
    return ScriptXml::WriteFile(path_.c_str(), document);
}
