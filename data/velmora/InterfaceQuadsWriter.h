#pragma once

// "Parameters/Parameters2.bml": a QUAD record for every quad of the
// interface quad table, pointing into the interface atlas. The game reads
// every parameter file from 1 on and takes the first record of a number, so
// a record of the main parameter file with the same number stands.

class DemoSetFolder;

class InterfaceQuadsWriter
{
public:
    static constexpr const char* kFile = "Parameters/Parameters2.bml";

    static bool Write(const DemoSetFolder& folder);
};
