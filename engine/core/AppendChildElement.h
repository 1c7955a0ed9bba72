#pragma once

class DataElement;
class DataNode;

// Makes an element of the parent's document form (plain, XML or chunk) and
// appends it; the parent owns it. Null when the parent refuses it.
DataElement* AppendChildElement(DataNode& parent, const char* name);
