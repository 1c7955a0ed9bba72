/*
 * Describes a campaign as a flat list of document elements and hands it to DocumentFileWriter,
 * whose result is returned as it is.
 */
#include "CampaignFileWriter.h"

#include "DemoRecordIds.h"
#include "DocumentFileWriter.h"

#include "vfs/DataFormat.h"

#include <vector>

bool CampaignFileWriter::Write(const DemoSetFolder& folder)
{
    // Data, Chapter and Quest are siblings in this list, not nested. ChaptersCount has to match
    // the number of Chapter elements, and the quest takes its ID from DemoRecordIds so that it
    // follows that constant.
    const std::vector<DocumentElement> elements = {
        DocumentElement("Data")
            .Text("Name", "translateCampaign1")
            .Int("ChaptersCount", 1)
            .Int("FirstSaveSlot", 0)
            .Int("UseLeaderboards", 1)
            .Int("XBoxContextId", 0),
        DocumentElement("Chapter")
            .Int("ID", 1)
            .Text("Name", "translateCampaign1Chapter1")
            .Text("Descr", "translateCampaign1Chapter1Descr")
            .Int("XBoxContextId", 0),
        // The quest shows no videos of its own.
        DocumentElement("Quest")
            .Int("ID", DemoRecordIds::kFirstQuest)
            .Int("startvideo", 0)
            .Int("endvideo", 0)
            .Int("failvideo", 0),
    };
    DocumentHeader header;
    header.kind = "CAMP";
    return DocumentFileWriter::Write(folder, "Parameters/Campaign1.bml", PT_BML, header, elements);
}
