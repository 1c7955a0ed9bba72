/*
 * Fills a model from one of several sources and keeps its parts, bounds, detail levels and flags
 * in step. Load either copies a template or reads the file, pulling the binary form through a
 * reader and walking the XML form as a tree; ReadDocument and LoadFrom take the same content from
 * their caller. These entry points do nothing on a loaded model and otherwise end in
 * ComputeBounds, then MarkLoaded. Procedural models start out loaded, and changes to their part
 * list mark the tweakable tables stale. After a buffer loss, FlagBuffersLost and RestoreBuffers
 * refill the existing parts instead of building new ones.
 */
#include "scene/ModelResource.h"

#include "core/AppendChildElement.h"
#include "core/BinaryDataCodec.h"
#include "core/BinaryDataDocument.h"
#include "core/DataAttribute.h"
#include "core/DataDocument.h"
#include "core/DataElement.h"
#include "core/DataElementReader.h"
#include "core/DataReader.h"
#include "core/HashId.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/XmlDataDocument.h"
#include "render/MaterialBinding.h"
#include "render/MaterialDesc.h"
#include "scene/AnimationManager.h"
#include "scene/ModelManager.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFile.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// Stands in place of an animation's file name: ReadAnimationName joins no folder to it and Write
// leaves its ending alone.
constexpr const char* kNoModelAnimation = "<none>";

// Fills w as well, because ComputeBounds folds all four components.
Vector4 ModelVector(float value)
{
    return Vector4{value, value, value, value};
}

// The whole document tree of the file, or null.
std::unique_ptr<DataDocument> LoadModelTree(Stream& stream, std::int32_t format)
{
    std::unique_ptr<DataDocument> document;
    if (format == PT_TML)
        document = std::make_unique<XmlDataDocument>();
    else if (format == PT_BML)
        document = std::make_unique<BinaryDataDocument>();
    else
        return nullptr;
    // Only a result of 1 counts as loaded; with any other the partly filled tree is dropped and
    // the caller gets null.
    return document->Load(&stream) == 1 ? std::move(document) : nullptr;
}

// The root is searched for below the header node, not directly below the document. If either is
// absent the result is null.
const DataElement* ModelRootElement(const DataDocument& document)
{
    const DataNode* header = document.GetFirstChildOfType(DataNodeType::kHeader);
    DataNode* root = header != nullptr ? header->GetFirstChildOfType(DataNodeType::kElement) : nullptr;
    return root != nullptr ? root->AsElement() : nullptr;
}

// The type test matters to RestoreBuffers, which dereferences AsElement() on a match without
// testing it for null.
bool ModelElementIs(const DataNode& node, const char* name)
{
    return node.GetType() == DataNodeType::kElement && DataNameIs(node.GetName(), name);
}
} // namespace

ModelResource::ModelResource(const char* name, const char* filePath, std::uint64_t nameId, bool meshOption,
                             RefHolder<ModelResource> templateModel)
    : name_(name), nameId_(nameId), filePath_(filePath), fileId_(HashIdPath(filePath)),
      template_(std::move(templateModel))
{
    // The template's option overrides the argument, so a variant starts with the same setting as
    // the model it copies.
    if (template_)
        flags_ = template_->flags_ & kMeshOption;
    else if (meshOption)
        flags_ = kMeshOption;
}

// The name also serves as the file path, but no file is read. With no parts yet, ComputeBounds
// leaves the empty, inverted extents.
ModelResource::ModelResource(const char* name, std::uint64_t nameId)
    : name_(name), nameId_(nameId), filePath_(name), fileId_(HashIdPath(name)), flags_(kProcedural)
{
    ComputeBounds();
    MarkLoaded();
}

ModelResource::~ModelResource()
{
    // A load still running writes into this object's members, so it has to end before they are
    // destroyed.
    WaitLoaded();
    if (ModelManager* manager = ExistingModelManager())
        manager->Remove(this);
}

std::int32_t ModelResource::Release()
{
    // While a manager exists, the count is left to it. Only without one does the object count down
    // and delete itself, which is why the result is held in a local that outlives the object.
    if (ModelManager* manager = ExistingModelManager())
        return manager->ReleaseReference(this);
    const std::int32_t left = DecrementRef();
    if (left == 0)
        delete this;
    return left;
}

void ModelResource::Execute(std::uint32_t)
{
    Load();
}

bool ModelResource::WaitLoaded()
{
    if (!IsLoaded())
    {
        RaisePriority();
        WaitUntilDone();
    }
    return IsLoaded();
}

void ModelResource::Load()
{
    // Lets the queued job and a direct call both come here without reading the parts in twice.
    if (IsLoaded())
        return;
    TextureRenameList renames;
    // Filled by the parser but not used: the file is read from filePath_, which the constructor
    // received.
    String path;
    // A faulty list keeps the pairs read before the fault.
    ParseTextureRenames(name_, renames, path);
    if (template_)
        CopyFromTemplate(renames);
    else
    {
        ModelManager* manager = ExistingModelManager();
        ReadFile(manager != nullptr ? manager->GetDevice() : nullptr, renames);
    }
    // Bounds and levels come before the loaded mark, because whoever waits for the model may read
    // them as soon as it is set.
    ComputeBounds();
    MarkLoaded();
}

void ModelResource::CopyFromTemplate(const TextureRenameList& renames)
{
    // The template may still be loading on the loader thread.
    template_->WaitLoaded();
    // The refill is tried before the parts are copied, since the copies start from the state the
    // parts have at that moment.
    if ((template_->flags_ & kBuffersToRestore) != 0)
        template_->RestoreBuffers();
    flags_ = template_->flags_ & kNamedMaterials;
    animation_ = template_->animation_;
    lodPresent_ = template_->lodPresent_;
    locators_ = template_->locators_;
    blendShapeNames_ = template_->blendShapeNames_;
    // Every part becomes an object of its own, built with this model's renames, so the template's
    // part list stays as it was.
    for (const RefHolder<MeshPart>& part : template_->parts_)
        parts_.push_back(RefHolder<MeshPart>::Adopt(new MeshPart(*part, renames)));
    for (const RefHolder<BlendShapeMesh>& mesh : template_->blendShapeMeshes_)
        blendShapeMeshes_.push_back(RefHolder<BlendShapeMesh>::Adopt(new BlendShapeMesh(*mesh, renames)));
    // The template is needed only for the copying. From here on HasTemplate is false, and a Reload
    // reads the file.
    template_.Release();
}

std::int32_t ModelResource::ResolveLod(std::int32_t requested) const
{
    // With levels 1 and 3 present, a request for 2 gives 1 and a request for 3 or more gives 3.
    // Zero and negative requests skip the loop and give 0.
    for (std::int32_t level = std::min(requested, 3); level > 0; --level)
        if (lodPresent_[static_cast<std::size_t>(level)] != 0)
            return level;
    return 0;
}

void ModelResource::ReadFile(DAL_Device* device, const TextureRenameList& renames)
{
    // Read whole before any of it goes to the device: a file cut off or
    // damaged on the way gives an empty model, never half of one.
    ResourceManager& files = GetResourceManager();
    const std::unique_ptr<MemoryStream> bytes = DocumentFile::Read(files, filePath_, kFileKind, PT_UNKNOWN);
    if (!bytes)
    {
        // Only a missing file is reported here; one that exists but could not be read falls
        // through to the same empty model without this message.
        if (!files.FileExists(filePath_, false))
            std::fprintf(stderr, "Model \"%s\": the file cannot be opened; the model is empty\n", filePath_.CStr());
        return;
    }
    // Without a device nothing is read, yet Load still marks the model loaded, so waiting callers
    // are not held up.
    if (device == nullptr)
        return;
    // The bytes decide the form, not the path's extension.
    if (ResourceManager::DetectDataFormat(bytes->GetData(), bytes->Size()) == PT_BML)
    {
        // The file in memory lends the reader its blocks where they lie, and
        // they go straight into the device's buffers.
        DataReader reader(bytes.get(), std::make_unique<BinaryDataCodec>());
        ReadStream(device, reader, renames);
        return;
    }
    // The XML form masks its saved blocks, which only its tree loader
    // removes.
    const std::unique_ptr<DataDocument> document = LoadModelTree(*bytes, PT_TML);
    // Everything not recognised as binary is tried as XML. If that fails, the root is null and the
    // model stays empty.
    const DataElement* root = document != nullptr ? ModelRootElement(*document) : nullptr;
    if (root != nullptr)
        ReadTree(device, *root, false, renames);
}

void ModelResource::LoadFrom(DataReader& reader)
{
    if (IsLoaded())
        return;
    ModelManager* manager = ExistingModelManager();
    DAL_Device* device = manager != nullptr ? manager->GetDevice() : nullptr;
    TextureRenameList renames;
    String path;
    ParseTextureRenames(name_, renames, path);
    // Without a device the reader is not advanced, and the model counts as loaded with empty
    // contents.
    if (device != nullptr)
        ReadStream(device, reader, renames);
    ComputeBounds();
    MarkLoaded();
}

void ModelResource::ReadStream(DAL_Device* device, DataReader& reader, const TextureRenameList& renames)
{
    // Skips whatever precedes the first element, which is taken as the root whatever its name. A
    // stream without elements adds nothing.
    bool more = reader.Next();
    while (more && reader.GetNodeType() != DataPullNode::kElement)
        more = reader.Next();
    if (!more)
        return;
    // The root and the nested element readers below all pull from the same reader, so only one of
    // them may advance at a time.
    DataElementReader root(reader);
    bool inRoot = root.Next();
    while (inRoot)
    {
        if (root.OnAttribute())
        {
            if (DataNameIs(root.GetName(), "AnimationName"))
                ReadAnimationName(root.GetValue().GetString());
            inRoot = root.Next();
        }
        else if (root.OnChild("Mesh"))
        {
            DataElementReader mesh(reader);
            parts_.push_back(MeshPart::Read(*device, mesh, renames));
            // The nested reader has moved the shared position through the child. Resume continues
            // the root from there and stands in for root.Next() in this pass.
            inRoot = root.Resume(mesh);
        }
        else if (root.OnChild("BlendShape"))
        {
            DataElementReader mesh(reader);
            AddBlendShapeMesh(BlendShapeMesh::Read(*device, mesh, renames));
            inRoot = root.Resume(mesh);
        }
        else if (root.OnChild("Locator"))
        {
            DataElementReader locator(reader);
            ReadLocator(locator);
            inRoot = root.Resume(locator);
        }
        else
            inRoot = root.Next();
    }
}

void ModelResource::ReadDocument(const DataElement& root, bool skipAnimation)
{
    if (IsLoaded())
        return;
    ModelManager* manager = ExistingModelManager();
    TextureRenameList renames;
    String path;
    ParseTextureRenames(name_, renames, path);
    ReadTree(manager != nullptr ? manager->GetDevice() : nullptr, root, skipAnimation, renames);
    ComputeBounds();
    MarkLoaded();
}

void ModelResource::ReadTree(DAL_Device* device, const DataElement& root, bool skipAnimation,
                             const TextureRenameList& renames)
{
    // When skipped, animation_ keeps whatever it held before.
    if (!skipAnimation)
    {
        if (const DataAttribute* animation = root.FindAttribute("AnimationName"))
            ReadAnimationName(animation->GetString());
    }
    for (DataNode* child = root.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        const DataElement* element = child->AsElement();
        if (element == nullptr)
            continue;
        // Mesh parts and blend shapes need the device and are passed over without one; the
        // animation name and the locators are read either way.
        if (ModelElementIs(*child, "Mesh") && device != nullptr)
            parts_.push_back(MeshPart::ReadElement(*device, *element, renames));
        else if (ModelElementIs(*child, "BlendShape") && device != nullptr)
            AddBlendShapeMesh(BlendShapeMesh::ReadElement(*device, *element, renames));
        else if (ModelElementIs(*child, "Locator"))
            ReadLocatorElement(*element);
    }
}

void ModelResource::AddBlendShapeMesh(RefHolder<BlendShapeMesh> mesh)
{
    // The names are gathered first, because the holder is moved into the list afterwards.
    for (const RefHolder<BlendShape>& shape : mesh->GetBlendShapes())
        AddBlendShapeName(shape->GetName());
    blendShapeMeshes_.push_back(std::move(mesh));
}

void ModelResource::AddBlendShapeName(const String& name)
{
    // Reload does not empty this list, so the search also keeps names from doubling when the same
    // file is read again.
    if (std::find(blendShapeNames_.begin(), blendShapeNames_.end(), name) == blendShapeNames_.end())
        blendShapeNames_.push_back(name);
}

void ModelResource::ReadAnimationName(const char* value)
{
    if (std::strcmp(value, kNoModelAnimation) == 0)
    {
        animation_ = GetAnimationManager()->GetAnimation(value, false);
        return;
    }
    // The name is relative to the model's folder: "run.ani" in "models/tank/body.mod" asks for
    // "models/tank/run.ani". A model path without a folder leaves the name as it is.
    const std::string folder = Path::GetDirectory(Path::Normalized(filePath_)).CStr();
    std::string joined = value;
    if (!folder.empty())
        joined = folder + (folder.back() == '/' ? "" : "/") + value;
    animation_ = GetAnimationManager()->GetAnimation(joined.c_str(), false);
}

void ModelResource::ReadLocator(DataElementReader& element)
{
    ModelLocator locator;
    while (element.Next())
    {
        // Child elements are ignored; a locator consists of attributes alone.
        if (!element.OnAttribute())
            continue;
        const String& name = element.GetName();
        if (DataNameIs(name, "Name"))
            locator.name = String(element.GetValue().GetString());
        else if (DataNameIs(name, "GameName"))
            locator.gameName = String(element.GetValue().GetString());
        else if (DataNameIs(name, "LocalPosition"))
        {
            const Vec4Value position = element.GetValue().GetVector();
            locator.localPosition = Vector4{position.x, position.y, position.z, position.w};
        }
    }
    // Hashed after the loop, since the attributes may come in any order. An absent name leaves the
    // default string, which is hashed all the same.
    locator.nameId = HashIdString(locator.name.CStr());
    locator.gameNameId = HashIdString(locator.gameName.CStr());
    locators_.push_back(std::move(locator));
}

// Tree counterpart of ReadLocator. Both must know the same attributes and hash them alike, or the
// XML and binary forms of a model would give different locators.
void ModelResource::ReadLocatorElement(const DataElement& element)
{
    ModelLocator locator;
    if (const DataAttribute* name = element.FindAttribute("Name"))
        locator.name = String(name->GetString());
    if (const DataAttribute* gameName = element.FindAttribute("GameName"))
        locator.gameName = String(gameName->GetString());
    if (const DataAttribute* position = element.FindAttribute("LocalPosition"))
    {
        const Vec4Value value = position->GetVector();
        locator.localPosition = Vector4{value.x, value.y, value.z, value.w};
    }
    locator.nameId = HashIdString(locator.name.CStr());
    locator.gameNameId = HashIdString(locator.gameName.CStr());
    locators_.push_back(std::move(locator));
}

void ModelResource::ComputeBounds()
{
    flags_ &= ~kNamedMaterials;
    // The box starts inside out, low corner at 1000000 and high corner at -1000000, so the first
    // piece replaces both. A piece from -2 to 3 in x gives exactly -2 and 3, and later pieces can
    // only widen that. Without pieces the box stays inverted.
    boundsMin_ = ModelVector(kEmptyExtent);
    boundsMax_ = ModelVector(-kEmptyExtent);
    const auto take = [this](const auto& piece) {
        const Vector4& low = piece->GetBoundsMin();
        const Vector4& high = piece->GetBoundsMax();
        boundsMin_ = Vector4{std::min(boundsMin_.x, low.x), std::min(boundsMin_.y, low.y),
                             std::min(boundsMin_.z, low.z), std::min(boundsMin_.w, low.w)};
        boundsMax_ = Vector4{std::max(boundsMax_.x, high.x), std::max(boundsMax_.y, high.y),
                             std::max(boundsMax_.z, high.z), std::max(boundsMax_.w, high.w)};
        // Levels above 3 count as 3, which keeps the index inside the four entries. Entries are
        // set here but not cleared.
        lodPresent_[std::min<std::uint32_t>(piece->GetLodLevel(), 3)] = 1;
    };
    std::for_each(parts_.begin(), parts_.end(), take);
    std::for_each(blendShapeMeshes_.begin(), blendShapeMeshes_.end(), take);
    UpdateNamedMaterials();
}

void ModelResource::UpdateNamedMaterials()
{
    // Cleared first, so the flag also goes away once the last named material has left the model.
    flags_ &= ~kNamedMaterials;
    const auto named = [this](const auto& piece) {
        // A name identifier of 0 counts as unnamed, and a piece without a material is skipped.
        if (piece->GetMaterial() && piece->GetMaterial()->GetDesc().GetNameId() != 0)
            flags_ |= kNamedMaterials;
    };
    std::for_each(parts_.begin(), parts_.end(), named);
    std::for_each(blendShapeMeshes_.begin(), blendShapeMeshes_.end(), named);
}

void ModelResource::Reload()
{
    // A procedural model has no file to read again, so clearing its parts would lose them.
    if ((flags_ & kProcedural) != 0)
        return;
    // A load still under way would be appending to the lists that are cleared below.
    WaitLoaded();
    // The mesh option is kept. The stale mark has the tweakables built anew, as the parts they
    // came from are about to go.
    flags_ = (flags_ & ~(kTweaksBuilt | kBuffersToRestore | kNamedMaterials)) | kTablesStale;
    locators_.clear();
    parts_.clear();
    blendShapeMeshes_.clear();
    // With no template Load takes the file path, even for a variant that was first made by
    // copying.
    template_.Release();
    // Load returns at once on a loaded model, so the mark has to go before the call.
    MarkUnloaded();
    Load();
}

void ModelResource::FlagBuffersLost()
{
    if ((flags_ & kProcedural) != 0)
        return;
    for (const RefHolder<MeshPart>& part : parts_)
        part->FlagBuffersLost();
    for (const RefHolder<BlendShapeMesh>& mesh : blendShapeMeshes_)
        mesh->FlagBuffersLost();
    // Nothing is refilled yet. The flag puts that off until RestoreBuffers runs, which Write and
    // CopyFromTemplate see to before they use the parts.
    flags_ |= kBuffersToRestore;
}

void ModelResource::RestoreBuffers()
{
    // Cleared up front, so one loss leads to one attempt, whether or not the file can be read.
    flags_ &= ~kBuffersToRestore;
    if ((flags_ & kProcedural) != 0)
        return;
    const auto lost = [](const auto& piece) { return piece->BuffersLost(); };
    // Spares opening and parsing the file when no piece has lost anything.
    if (std::none_of(parts_.begin(), parts_.end(), lost) &&
        std::none_of(blendShapeMeshes_.begin(), blendShapeMeshes_.end(), lost))
        return;
    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_UNKNOWN;
    // Open reports the format it found, which then picks the kind of document to load. Here both
    // forms are read as a tree.
    if (!GetResourceManager().Open(filePath_, OpenMode::kRead, stream, format) || !stream)
        return;
    const std::unique_ptr<DataDocument> document = LoadModelTree(*stream, format);
    const DataElement* root = document != nullptr ? ModelRootElement(*document) : nullptr;
    if (root == nullptr)
        return;
    // Parts and blend-shape meshes pair with their elements by their own
    // counts.
    std::size_t meshIndex = 0;
    std::size_t blendIndex = 0;
    for (DataNode* child = root->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        // The bound covers a file that now holds more meshes than the model has parts; the extra
        // elements are ignored.
        if (ModelElementIs(*child, "Mesh") && meshIndex < parts_.size())
        {
            // The index moves on for each matched element, even when its part lost nothing, so the
            // n-th element stays with the n-th part. If only part 1 of three is lost, element 0 is
            // stepped over and element 1 refills it.
            MeshPart& part = *parts_[meshIndex++];
            if (part.BuffersLost())
                part.RestoreBuffers(*child->AsElement());
        }
        else if (ModelElementIs(*child, "BlendShape") && blendIndex < blendShapeMeshes_.size())
        {
            BlendShapeMesh& mesh = *blendShapeMeshes_[blendIndex++];
            if (mesh.BuffersLost())
                mesh.RestoreIndices(*child->AsElement());
        }
    }
}

void ModelResource::Write(DataNode& parent)
{
    WaitLoaded();
    if ((flags_ & kBuffersToRestore) != 0)
        RestoreBuffers();
    DataElement* root = AppendChildElement(parent, "Root");
    if (root == nullptr)
        return;
    if (animation_)
    {
        // Only the file name is kept, because ReadAnimationName puts the model's folder in front
        // again. The last three characters are replaced and the dot stays: "anims/run.xml" is
        // written as "run.ani".
        std::string fileName = Path::GetFileName(Path::Normalized(animation_->GetName())).CStr();
        // Written under the animation document's extension; a name too
        // short to carry one is kept whole.
        if (fileName != kNoModelAnimation && fileName.size() >= 3)
            fileName.replace(fileName.size() - 3, 3, "ani");
        root->AddString("AnimationName", fileName.c_str());
    }
    for (const RefHolder<MeshPart>& part : parts_)
        part->Write(*root);
    for (const RefHolder<BlendShapeMesh>& mesh : blendShapeMeshes_)
        mesh->Write(*root);
}

void ModelResource::CloneLocators(std::vector<ModelLocator>& list)
{
    WaitLoaded();
    // Appends copies, so entries already in the caller's list stay and the new ones do not depend
    // on this model's lifetime.
    list.insert(list.end(), locators_.begin(), locators_.end());
}

std::int32_t ModelResource::AddPart(const char* name, std::int32_t vertexCount, std::uint32_t indexCount,
                                    const MaterialDesc& description, bool asynchronous, std::uint32_t vertexCopies,
                                    std::uint32_t indexCopies, const RefHolder<DAL_VertexDeclaration>& declaration,
                                    std::int32_t stride)
{
    ModelManager* manager = ExistingModelManager();
    DAL_Device* device = manager != nullptr ? manager->GetDevice() : nullptr;
    if ((flags_ & kProcedural) == 0 || device == nullptr)
        return -1;
    // The new part goes to the end, so the indices of existing parts do not change.
    parts_.push_back(RefHolder<MeshPart>::Adopt(new MeshPart(*device, name, vertexCount, indexCount, description,
                                                             asynchronous, vertexCopies, indexCopies, declaration,
                                                             stride)));
    // The tweakables are laid out part by part, so any change to the part list outdates them.
    MarkTablesStale();
    UpdateNamedMaterials();
    return static_cast<std::int32_t>(parts_.size() - 1);
}

void ModelResource::RemovePart(std::uint32_t index)
{
    if ((flags_ & kProcedural) == 0 || index >= parts_.size())
        return;
    // Later parts move down by one, so indices the caller got from AddPart may change: with parts
    // 0 to 3, removing 1 turns part 3 into part 2.
    parts_.erase(parts_.begin() + index);
    UpdateNamedMaterials();
    MarkTablesStale();
}

// Unlike RemovePart, this also empties a model that was read from a file.
void ModelResource::ClearParts()
{
    parts_.clear();
    flags_ &= ~kNamedMaterials;
    if ((flags_ & kProcedural) != 0)
        MarkTablesStale();
}

void* ModelResource::LockPartVertices(std::uint32_t index, bool discard)
{
    // Null means that nothing was locked: the model is not procedural, the index is out of range
    // or the part has no mesh buffer. A successful lock is ended by UnlockPartVertices, which also
    // takes the part's new bounds.
    if ((flags_ & kProcedural) == 0 || index >= parts_.size() || !parts_[index]->GetMeshBuffer())
        return nullptr;
    return parts_[index]->GetMeshBuffer()->LockVertices(discard);
}

void* ModelResource::LockPartIndices(std::uint32_t index, bool discard)
{
    if ((flags_ & kProcedural) == 0 || index >= parts_.size() || !parts_[index]->GetMeshBuffer())
        return nullptr;
    return parts_[index]->GetMeshBuffer()->LockIndices(discard);
}

void ModelResource::UnlockPartIndices(std::uint32_t index, std::int32_t count)
{
    // The tests match those of LockPartIndices, so an unlock that follows a refused lock does
    // nothing.
    if ((flags_ & kProcedural) != 0 && index < parts_.size() && parts_[index]->GetMeshBuffer())
        parts_[index]->GetMeshBuffer()->UnlockIndices(count);
}

void ModelResource::UnlockPartVertices(const Vector4& boundsMin, const Vector4& boundsMax, std::uint32_t index,
                                       std::int32_t count)
{
    if ((flags_ & kProcedural) == 0 || index >= parts_.size() || !parts_[index]->GetMeshBuffer())
        return;
    parts_[index]->GetMeshBuffer()->UnlockVertices(count);
    parts_[index]->SetBounds(boundsMin, boundsMax);
    // ComputeBounds only adds levels, so the old ones are wiped before it goes through the pieces
    // again.
    lodPresent_ = {};
    // The whole box is folded again, since a part that shrank cannot be taken out of the old one.
    // With one part reaching x = 5 and another reduced from 9 to 2, the maximum drops from 9 to 5.
    ComputeBounds();
}

void ModelResource::InvalidateTweakables()
{
    MarkTablesStale();
}

void ModelResource::MarkTablesStale()
{
    // The two bits change together: tables built earlier no longer count as built, and the stale
    // mark asks for new ones.
    flags_ = (flags_ & ~kTweaksBuilt) | kTablesStale;
}
