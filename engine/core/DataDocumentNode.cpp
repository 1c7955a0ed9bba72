/*
 * Builds a header node as a DataElement of type kHeader named "FILE". The last three arguments
 * share one type, so swapping them still compiles.
 */
#include "core/DataDocumentNode.h"

DataDocumentNode::DataDocumentNode(const char* kind, std::uint64_t certificate, const char* author,
                                   const char* lastModified, std::uint32_t version, std::uint32_t format,
                                   std::uint32_t engine)
    : DataElement(DataNodeType::kHeader, "FILE"), kind_(kind), author_(author), lastModified_(lastModified), certificate_(certificate),
      version_(version), format_(format), engine_(engine)
{
}
