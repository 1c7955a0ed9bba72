/*
 * Moves the project's locales between a document and the ProjectLocales table. ReadIni pulls nodes
 * one at a time, keeps the document's version and adds a locale when its second attribute arrives.
 * WriteIni walks the table and writes it back under that version. Both work on the shared table,
 * so reading adds to what it already holds.
 */
#include "app/ProjectSettings.h"

#include "app/ProjectLocales.h"

#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"

#include "core/DataReader.h"
#include "core/DataWriter.h"
#include "core/SystemInfo.h"

bool ProjectSettings::ReadIni(const String& path)
{
    const std::unique_ptr<DataReader> reader = OpenDataReader(path, PT_TML);
    if (!reader)
        return false;
    ProjectLocales* locales = ProjectLocales::Instance();
    const String localeName("Locale");
    // An element and its attributes arrive as separate nodes, so this flag and the pending name
    // carry the state from one turn of the loop to the next.
    bool inLocale = false;
    String pendingName;
    while (reader->Next())
    {
        const std::uint32_t node = reader->GetNodeType();
        if (node == DataPullNode::kDocument)
        {
            version_ = reader->GetDocumentInfo()->version;
        }
        else if (node == DataPullNode::kElement)
        {
            inLocale = reader->GetName()->GetName() == localeName;
            // Cleared at each element, so a name left without a definition file cannot pair with
            // the next element's second attribute.
            pendingName.Clear();
        }
        else if (node == DataPullNode::kAttribute && inLocale)
        {
            // Attribute names are not compared: the first is the name, the
            // second the definition file.
            const DataValue& value = *reader->GetValue();
            if (value.attributeIndex == 0)
            {
                pendingName = value.GetStringValue();
            }
            else if (value.attributeIndex == 1)
            {
                if (locales != nullptr)
                    locales->Add(pendingName, value.GetStringValue());
                pendingName.Clear();
            }
        }
    }
    return true;
}

bool ProjectSettings::WriteIni(const String& path)
{
    const std::unique_ptr<DataWriter> writer = OpenDataWriter(path, PT_TML);
    if (!writer)
        return false;
    // The version is 0 if no document has been read before.
    if (writer->BeginDocument("PROJ", GetSystemInfo().GetProviderCert(), "TolvEngine", "TolvEngine", version_, 1, 42) !=
        0)
    {
        writer->BeginElement("Locales");
        writer->PushDepth();
        const ProjectLocales* locales = ProjectLocales::Instance();
        for (std::size_t i = 0; locales != nullptr && i < locales->GetCount(); ++i)
        {
            const Locale* locale = locales->Get(i);
            writer->BeginElement("Locale");
            writer->PushDepth();
            // The name has to come before the definition file, because ReadIni tells the two apart
            // by position.
            writer->WriteString("name", locale->name.CStr());
            writer->WriteString("definitionFile", locale->definitionFile.CStr());
            writer->EndElement();
        }
        writer->EndElement();
        writer->EndElement();
    }
    // A refused header or a file that did not take the old one's place is
    // no save.
    return writer->Close(true) != 0;
}

ProjectSettings& GetProjectSettings()
{
    static ProjectSettings settings;
    return settings;
}
