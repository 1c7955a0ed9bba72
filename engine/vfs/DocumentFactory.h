#pragma once

#include "vfs/ResourceManager.h"

#include "core/DataDocument.h"
#include "core/DataReader.h"
#include "core/DataWriter.h"
#include "core/String.h"

#include <cstdint>
#include <memory>

class DataHandler;

// How every subsystem opens a data document by path. format is a PT_ code:
// PT_TML gives the XML form, PT_BML the chunk form; for reads PT_UNKNOWN
// asks for detection. Any other resulting format gives null.

// The reader owns its stream and closes it when it goes.
std::unique_ptr<DataReader> OpenDataReader(const String& path, std::int32_t format,
                                           ResourceManager& manager = GetResourceManager());
// The writer owns its stream; one not closed by its user finishes the
// document when it goes. A file on disk keeps its old contents until then and
// is replaced in one step, so a document is never found half written.
std::unique_ptr<DataWriter> OpenDataWriter(const String& path, std::int32_t format,
                                           ResourceManager& manager = GetResourceManager());
// The XML form whatever the file's content looks like, for the engine's
// own documents (pack manifests, file statistics).
std::unique_ptr<DataReader> OpenXmlDataReader(const String& path, ResourceManager& manager);
std::unique_ptr<DataWriter> OpenXmlDataWriter(const String& path, ResourceManager& manager);
// The whole document, or null when it does not load.
std::unique_ptr<DataDocument> LoadDocument(const String& path, std::int32_t format,
                                           ResourceManager& manager = GetResourceManager());
// Pushes the document into the handler; the parse's result.
bool ParseDocument(const String& path, std::int32_t format, DataHandler* handler,
                   ResourceManager& manager = GetResourceManager());
