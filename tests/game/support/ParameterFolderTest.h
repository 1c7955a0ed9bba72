#pragma once

#include "GameDataFolderTest.h"
#include "ParameterFileWriter.h"

#include <string>
#include <vector>

// The game's data folder with the parameter files written into it by name.
class ParameterFolderTest : public GameDataFolderTest
{
protected:
    void PutDocument(const std::string& name, const std::vector<ParameterElement>& elements, bool xml = false) const
    {
        Put(name, WriteParameterDocument(elements, xml));
    }
};
