#pragma once

#include "core/DataDocument.h"
#include "core/XmlDataForm.h"
#include "core/XmlNode.h"

#include <cstdint>
#include <memory>
#include <vector>

class Stream;
class XmlDataLoader;

// A document in the XML form with the declared encoding "ISO-8859-2" and
// masked data blocks. Texts are saved byte for byte, so engine text (UTF-8)
// stands under that label, as the files this class has always written do;
// loading takes such bytes as they are and converts only a text that is not
// UTF-8 from Latin-2. The mask hides bytes from casual reading and protects
// nothing: its key is a constant of this class.
class XmlDataDocument : public DataDocument
{
public:
    static constexpr std::uint32_t kBlockMask = XmlDataForm::kLatin2BlockMask;

    XmlDataDocument();
    ~XmlDataDocument() override;

    // Adds what the stream holds to the tree; blocks read stay owned by the
    // document until it ends. 0 for a stream not opened exactly for
    // reading, an empty one, or text that does not parse.
    int Load(Stream* stream) override;
    // 0 for a stream not opened exactly for writing, or when the tree
    // cannot be printed (a name that is not an XML name, a text holding
    // "-->"): then nothing is written.
    int Save(Stream* stream) override;
    int Visit(DataNode& node, int depth) override;

    // The XML mirror of the last save, or null.
    const XmlNode* GetXmlNode() const { return xmlNode_.get(); }
    std::uint32_t GetBlockCount() const { return static_cast<std::uint32_t>(blocks_.size()); }

private:
    // Takes what a successful load read; returns 1.
    int Adopt(XmlDataLoader& loader);
    bool MirrorElement(const DataElement& element, XmlNode& parent, int depth);
    void SetMirror(int depth, XmlNode* mirror);
    XmlNode* GetMirror(int depth) const;

    std::unique_ptr<XmlNode> xmlNode_;
    std::vector<void*> blocks_;
    // The XML node made for the node last visited at each depth.
    std::vector<XmlNode*> mirrors_;
    bool saveFailed_ = false;
};
