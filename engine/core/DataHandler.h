#pragma once

struct DataDocumentInfo;
struct DataElementInfo;
struct DataElementData;
struct DataTextInfo;
class DataValue;

// Receives a whole document from a push parse, in document order. No call
// marks the end of an element: the depth tells where a node belongs.
// Results are not examined.
class DataHandler
{
public:
    virtual ~DataHandler() = default;

    virtual int OnDocument(DataDocumentInfo& header, int depth) = 0;
    // Set the record's buffer here to receive the element's data block.
    virtual int OnElement(DataElementInfo& element, int depth) = 0;
    virtual int OnElementData(DataElementData& data, int depth) = 0;
    virtual int OnText(DataTextInfo& text, int depth) = 0;
    virtual int OnAttribute(DataValue& value, int depth) = 0;

    // Asks for every number also as its tagged text in the string value.
    bool textValues = false;
};
