#pragma once

// Writes "Parameters/Campaign1.bml": the first campaign with its one chapter
// and the quest it runs. Names are translation keys of the story texts.

class DemoSetFolder;

class CampaignFileWriter
{
public:
    static bool Write(const DemoSetFolder& folder);
};
