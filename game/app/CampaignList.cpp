#include "game/app/CampaignList.h"

#include "core/BinaryDataCodec.h"
#include "core/DataReader.h"
#include "core/ElementAttributes.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/XmlDataCodec.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
bool CampaignPathIsXml(const char* path)
{
    const std::size_t length = std::strlen(path);
    return length >= 3 && strcasecmp(path + length - 3, "tml") == 0;
}

std::unique_ptr<DataCodec> CampaignCodec(bool xml)
{
    if (xml)
        return std::make_unique<XmlDataCodec>();
    return std::make_unique<BinaryDataCodec>();
}

String CampaignKey(ElementAttributes& attributes, const char* name)
{
    const char* text = attributes.GetString(name);
    return text != nullptr ? String(text) : String();
}

template <typename Record>
const Record* CampaignRecordAt(const std::vector<std::unique_ptr<Record>>& records, std::int32_t position)
{
    if (position < 0 || position >= static_cast<std::int32_t>(records.size()))
        return nullptr;
    return records[static_cast<std::size_t>(position)].get();
}

template <typename Record>
const Record* CampaignRecordWithId(const std::vector<std::unique_ptr<Record>>& records, std::int32_t id)
{
    for (const auto& record : records)
    {
        if (record->id == id)
            return record.get();
    }
    return nullptr;
}
} // namespace

const Chapter* Campaign::FindChapter(std::int32_t id) const
{
    return CampaignRecordWithId(chapters, id);
}

const QuestVideos* Campaign::FindQuest(std::int32_t id) const
{
    return CampaignRecordWithId(quests, id);
}

const Chapter* Campaign::GetChapter(std::int32_t position) const
{
    return CampaignRecordAt(chapters, position);
}

const QuestVideos* Campaign::GetQuest(std::int32_t position) const
{
    return CampaignRecordAt(quests, position);
}

void Campaign::ClearLists()
{
    chapters.clear();
    quests.clear();
}

CampaignList& CampaignList::Instance()
{
    static CampaignList instance;
    return instance;
}

void CampaignList::Load()
{
    for (std::int32_t number = kFirstFileNumber; number <= kLastFileNumber; ++number)
    {
        char path[64];
        std::snprintf(path, sizeof(path), "Parameters/Campaign%d.bml", number);
        if (GetResourceManager().FileExists(Path::Normalized(String(path)), false))
            ParseFile(path, number);
    }
}

void CampaignList::ParseFile(const char* path, std::int32_t number)
{
    if (path == nullptr)
        return;
    std::unique_ptr<MemoryStream> bytes = GetResourceManager().ReadWholeFile(Path::Normalized(String(path)));
    if (!bytes)
        return;
    DataReader reader(bytes.get(), CampaignCodec(CampaignPathIsXml(path)));
    ReadDocument(reader, number);
}

void CampaignList::ParseBytes(const void* data, std::size_t size, bool xml, std::int32_t number)
{
    MemoryStream stream;
    if (!stream.Open(data, size, OpenMode::kRead))
        return;
    DataReader reader(&stream, CampaignCodec(xml));
    ReadDocument(reader, number);
}

void CampaignList::ReadDocument(DataReader& reader, std::int32_t number)
{
    if (!reader.IsOpen() || !reader.Next())
        return;
    Campaign* current = nullptr;
    for (;;)
    {
        if (reader.GetNodeType() != DataPullNode::kElement)
        {
            if (!reader.Next())
                return;
            continue;
        }
        const String name = reader.GetName()->GetName();
        const bool isData = std::strcmp(name.CStr(), "Data") == 0;
        const bool isChapter = std::strcmp(name.CStr(), "Chapter") == 0;
        const bool known = isData || (current != nullptr && (isChapter || std::strcmp(name.CStr(), "Quest") == 0));
        if (!known)
        {
            if (!reader.Next())
                return;
            continue;
        }
        // Reading the attributes leaves the reader on the node after them.
        ElementAttributes attributes(&reader);
        if (isData)
        {
            auto campaign = std::make_unique<Campaign>();
            campaign->number = number;
            campaign->name = CampaignKey(attributes, "Name");
            campaign->chaptersCount = attributes.GetInt("ChaptersCount");
            campaign->firstSaveSlot = attributes.GetInt("FirstSaveSlot");
            campaign->useLeaderboards = attributes.GetInt("UseLeaderboards") != 0 ? 1 : 0;
            campaign->xboxContextId = attributes.GetInt("XBoxContextId");
            current = campaign.get();
            campaigns_.push_back(std::move(campaign));
        }
        else if (isChapter)
        {
            auto chapter = std::make_unique<Chapter>();
            chapter->id = attributes.GetInt("ID");
            chapter->name = CampaignKey(attributes, "Name");
            chapter->descr = CampaignKey(attributes, "Descr");
            chapter->xboxContextId = attributes.GetInt("XBoxContextId");
            current->chapters.push_back(std::move(chapter));
        }
        else
        {
            auto quest = std::make_unique<QuestVideos>();
            quest->id = attributes.GetInt("ID");
            quest->startVideo = attributes.GetInt("startvideo");
            quest->endVideo = attributes.GetInt("endvideo");
            quest->failVideo = attributes.GetInt("failvideo");
            current->quests.push_back(std::move(quest));
        }
        if (reader.GetNodeType() != DataPullNode::kElement && !reader.Next())
            return;
    }
}

const Campaign* CampaignList::Get(std::int32_t position) const
{
    return CampaignRecordAt(campaigns_, position);
}

const Campaign* CampaignList::FindCampaign(std::int32_t number) const
{
    for (const auto& campaign : campaigns_)
    {
        if (campaign->number == number)
            return campaign.get();
    }
    return nullptr;
}

const QuestVideos* CampaignList::FindQuestVideos(std::int32_t questId) const
{
    for (const auto& campaign : campaigns_)
    {
        if (const QuestVideos* quest = campaign->FindQuest(questId))
            return quest;
    }
    return nullptr;
}

void CampaignList::Clear()
{
    campaigns_.clear();
}
