/*
 * Exercises the model manager's cache and the models it hands out: lookup by name, rename
 * variants, ageing, procedural models, both file forms, writing, reloading, lost buffers and
 * clearing. Most tests write a file into the test folder and ask for it through Get. A model
 * counts as live while a RefHolder keeps it; when the last holder goes, it moves to the released
 * set, from which it can be revived or purged.
 */
#include "scene/ModelManager.h"

#include "core/BinaryDataDocument.h"
#include "core/BinaryDataDocumentNode.h"
#include "core/HashId.h"
#include "render/MaterialBinding.h"
#include "render/MaterialDesc.h"
#include "tools/AnimationSamples.h"

#include "support/ModelFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
using ModelSamples::Model;

class ModelManagerTest : public ModelFolder
{
protected:
    // Dropping the returned holder at once releases the model, and some tests call Get as a bare
    // statement for just that effect.
    RefHolder<ModelResource> Get(const char* name) { return GetModelManager()->GetModel(name, false, false); }
};

// Reads texture slot 0 from the description that the part's material is bound to, so it shows
// renames already applied. The part index must exist.
const char* TextureOf(const ModelResource& model, std::size_t part = 0)
{
    return model.GetParts()[part]->GetMaterial()->GetDesc().GetTextureName(0).CStr();
}

// The ASSERT lines leave only this helper, not the calling test, and they keep the loops from
// indexing past the shorter list. Bounds are sampled by one component of each corner.
void ExpectSameModels(const ModelResource& a, const ModelResource& b)
{
    ASSERT_EQ(a.GetParts().size(), b.GetParts().size());
    for (std::size_t index = 0; index < a.GetParts().size(); ++index)
    {
        const MeshPart& left = *a.GetParts()[index];
        const MeshPart& right = *b.GetParts()[index];
        EXPECT_EQ(left.GetNameId(), right.GetNameId());
        EXPECT_EQ(left.GetLodLevel(), right.GetLodLevel());
        EXPECT_EQ(left.GetMaterial()->GetDesc().GetHash(), right.GetMaterial()->GetDesc().GetHash());
        EXPECT_EQ(left.GetMeshBuffer()->GetIndexCount(), right.GetMeshBuffer()->GetIndexCount());
    }
    EXPECT_FLOAT_EQ(a.GetBoundsMin().x, b.GetBoundsMin().x);
    EXPECT_FLOAT_EQ(a.GetBoundsMax().y, b.GetBoundsMax().y);
    ASSERT_EQ(a.GetLocators().size(), b.GetLocators().size());
    for (std::size_t index = 0; index < a.GetLocators().size(); ++index)
        EXPECT_EQ(a.GetLocators()[index].gameNameId, b.GetLocators()[index].gameNameId);
    // Tests levels 0 to 3, so levels that should be missing are compared too.
    for (std::uint32_t level = 0; level < 4; ++level)
        EXPECT_EQ(a.HasLod(level), b.HasLod(level));
}

// Extends the model with detail levels by an animation name without a folder and two locators,
// each with a plain name and a game name.
Model FighterModel()
{
    Model model = ModelSamples::MakeLodModel();
    model.animationName = "Fighter.ani";
    model.locators.push_back({"Hand", "FIGHTER:Gun1", {1, 2, 3}});
    model.locators.push_back({"Arm", "FIGHTER:Gun2", {}});
    return model;
}
} // namespace

TEST_F(ModelManagerTest, NamesOfOneFileShareAModelAndRenameVariantsCopyACachedTemplate)
{
    WriteModel("Models/Ship.mod", ModelSamples::MakeTexturedCube());
    const RefHolder<ModelResource> ship = Get("Models/Ship.mod");
    ASSERT_TRUE(ship->IsLoaded());
    ASSERT_EQ(ship->GetParts().size(), 1u);
    // Case and the kind of slash do not matter in the lookup: this spelling gives the very same
    // object, and the live count stays at 1.
    EXPECT_EQ(Get("models\\ship.mod").Get(), ship.Get());
    EXPECT_EQ(GetModelManager()->GetLiveCount(), 1u);

    // Without the file, only a copy of the cached model can give parts.
    std::filesystem::remove(folder_.PathOf("Models/Ship.mod"));
    // The part after the colon is a rename pair, old name then new name. The match ignores case,
    // since the file's own texture is spelled Cube.dds.
    const RefHolder<ModelResource> red = Get("models/ship.mod:cube.dds|red.dds");
    ASSERT_NE(red.Get(), ship.Get());
    EXPECT_STREQ(red->GetName().CStr(), "models/ship.mod:cube.dds|red.dds");
    ASSERT_EQ(red->GetParts().size(), 1u);
    EXPECT_STREQ(TextureOf(*red), "red.dds");
    EXPECT_STREQ(TextureOf(*ship), "Cube.dds");
    // The copy shares the mesh buffer with its template; only the material differs.
    EXPECT_EQ(red->GetParts()[0]->GetMeshBuffer().Get(), ship->GetParts()[0]->GetMeshBuffer().Get());
    EXPECT_FALSE(red->HasTemplate());
}

TEST_F(ModelManagerTest, AskingForTheFileWhileOnlyAVariantIsCachedCopiesTheVariant)
{
    WriteModel("a.mod", ModelSamples::MakeTexturedCube());
    // Nothing is cached yet, so this variant is read from the file, which is then removed to leave
    // the variant as the only source.
    const RefHolder<ModelResource> variant = Get("a.mod:cube.dds|red.dds");
    ASSERT_EQ(variant->GetParts().size(), 1u);
    std::filesystem::remove(folder_.PathOf("a.mod"));
    const RefHolder<ModelResource> plain = Get("a.mod");
    ASSERT_EQ(plain->GetParts().size(), 1u);
    // The copy binds the variant's source description, without renames.
    EXPECT_STREQ(TextureOf(*plain), "Cube.dds");
}

TEST_F(ModelManagerTest, AMissingFileGivesALoadedEmptyModelAndOneWarning)
{
    testing::internal::CaptureStderr();
    const RefHolder<ModelResource> missing = Get("Models/Nothing.mod");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(missing->IsLoaded());
    EXPECT_TRUE(missing->GetParts().empty());
    // Empty bounds are inverted, with the minimum at plus the extent and the maximum at minus it,
    // so the first real box merged in replaces both.
    EXPECT_FLOAT_EQ(missing->GetBoundsMin().x, ModelResource::kEmptyExtent);
    EXPECT_FLOAT_EQ(missing->GetBoundsMax().w, -ModelResource::kEmptyExtent);
    // One line break in the captured log means exactly one warning line.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    EXPECT_NE(log.find("Models/Nothing.mod"), std::string::npos) << log;
}

TEST_F(ModelManagerTest, ReleasedModelsAreRevivedUntilTheyAgeOutOnThePresentClock)
{
    WriteModel("Ship.mod", ModelSamples::MakeTexturedCube());
    ModelManager& manager = *GetModelManager();
    Present(1);
    // The temporary holder dies at the end of this statement, so the model is released at once.
    // The raw pointer is kept only for comparing addresses.
    ModelResource* first = Get("Ship.mod").Get();
    EXPECT_EQ(manager.GetReleasedCount(), 1u);
    Present(5000);
    manager.PurgeUnused(ModelManager::kFramePurgeAge, ModelManager::kFrameMorphPurgeAge);
    // Finding the same address proves a revival rather than a new load. The temporary holder then
    // releases the model again, which restarts its age.
    EXPECT_EQ(Get("ship.mod").Get(), first);

    // The age counts from the second release: at 9999 the model stays, and one more step purges
    // it. Had the earlier 5000 still counted, it would be gone already.
    Present(9999);
    manager.PurgeUnused(ModelManager::kFramePurgeAge, ModelManager::kFrameMorphPurgeAge);
    EXPECT_TRUE(manager.IsReleased("Ship.mod"));
    Present(1);
    manager.PurgeUnused(ModelManager::kFramePurgeAge, ModelManager::kFrameMorphPurgeAge);
    EXPECT_EQ(manager.GetReleasedCount(), 0u);

    Get("Ship.mod");
    // No Other.mod is written here, but a model whose file is missing is cached like any other, so
    // two are released.
    Get("Other.mod");
    EXPECT_EQ(manager.GetReleasedCount(), 2u);
    // An age limit of zero purges every released model without waiting.
    manager.PurgeUnused(0, 0);
    EXPECT_EQ(manager.GetReleasedCount(), 0u);
    EXPECT_EQ(manager.GetLiveCount(), 0u);
}

TEST_F(ModelManagerTest, ProceduralModelsAreNumberedAndEditedPartByPart)
{
    ModelManager& manager = *GetModelManager();
    const RefHolder<ModelResource> first = manager.CreateDynamicModel();
    const RefHolder<ModelResource> second = manager.CreateDynamicModel();
    const RefHolder<ModelResource> third = manager.CreateDynamicModel();
    EXPECT_STREQ(first->GetName().CStr(), "$Dynamic_#1$");
    EXPECT_STREQ(second->GetName().CStr(), "$Dynamic_#2$");
    EXPECT_STREQ(third->GetName().CStr(), "$Dynamic_#3$");
    EXPECT_TRUE(first->IsLoaded());
    EXPECT_FALSE(first->GetAnimation());

    MaterialDesc desc;
    desc.ComputeHash();
    // AddPart returns the index of the new part, here 0, and marks the model's tables stale.
    ASSERT_EQ(first->AddPart("Trail", 8, 12, desc, false, 1, 1, RefHolder<DAL_VertexDeclaration>(), 0), 0);
    EXPECT_NE(first->GetFlags() & ModelResource::kTablesStale, 0u);
    // Locking and unlocking vertices happens while the command context is held, and it is given
    // back afterwards.
    ASSERT_TRUE(commands_->Acquire());
    ASSERT_NE(first->LockPartVertices(0, true), nullptr);
    // Unlocking passes on the box of the written vertices. The model had no parts before, so its
    // own bounds become exactly this box.
    first->UnlockPartVertices(Vector4{-2, -1, 0, 0}, Vector4{2, 1, 3, 0}, 0, 8);
    commands_->Unacquire();
    EXPECT_FLOAT_EQ(first->GetBoundsMin().x, -2.0f);
    EXPECT_FLOAT_EQ(first->GetBoundsMax().z, 3.0f);
    EXPECT_TRUE(first->HasLod(0));
    // There is no part 1, so the lock gives null and needs no matching unlock.
    EXPECT_EQ(first->LockPartVertices(1, true), nullptr);
    first->RemovePart(0);
    EXPECT_TRUE(first->GetParts().empty());

    // A model read from a file refuses part editing.
    const RefHolder<ModelResource> read = manager.GetModel("Ship.mod", false, false);
    // A refusal is -1, which cannot be mistaken for a part index because those start at 0.
    EXPECT_EQ(read->AddPart("Trail", 8, 12, desc, false, 1, 1, RefHolder<DAL_VertexDeclaration>(), 0), -1);
}

TEST_F(ModelManagerTest, BothFormsLoadEqualModelsWithLocatorsAndTheAnimationBesideThem)
{
    WriteFile("Ships/Fighter.ani", AnimationSamples::SaveDocument(AnimationSamples::MakeArm(
                                                                          AnimationSamples::Precision::Full),
                                                                      AnimationSamples::Form::Binary));
    // Both files come from the same description, so any difference between the loaded models lies
    // in reading the form.
    WriteModel("Ships/Fighter.mod", FighterModel(), MeshSamples::Form::Binary);
    WriteModel("Ships/FighterXml.mod", FighterModel(), MeshSamples::Form::Xml);
    const RefHolder<ModelResource> binary = Get("Ships/Fighter.mod");
    const RefHolder<ModelResource> xml = Get("Ships/FighterXml.mod");
    ExpectSameModels(*binary, *xml);
    EXPECT_TRUE(binary->HasLod(0));
    // The model has parts at levels 0 and 2 only, and the gap at 1 is not filled in.
    EXPECT_FALSE(binary->HasLod(1));
    EXPECT_TRUE(binary->HasLod(2));
    ASSERT_EQ(binary->GetLocators().size(), 2u);
    const ModelLocator& gun = binary->GetLocators()[0];
    EXPECT_EQ(gun.gameNameId, HashIdString("FIGHTER:Gun1"));
    EXPECT_EQ(gun.nameId, HashIdString("Hand"));
    EXPECT_FLOAT_EQ(gun.localPosition.z, 3.0f);
    ASSERT_TRUE(binary->GetAnimation());
    EXPECT_TRUE(xml->GetAnimation());
    // The animation is looked up in the model's folder. The folder comes from the model's
    // lower-cased name, while the file name keeps the spelling stored in the model.
    EXPECT_STREQ(binary->GetAnimation()->GetName().CStr(), "ships/Fighter.ani");

    // Written back and read again: the same parts (locators are not written).
    ASSERT_TRUE(commands_->Acquire());
    BinaryDataDocument written;
    auto* header = new BinaryDataDocumentNode("MODL", std::uint64_t{0x4D4F444C}, "tests", "", 1u, 0u, 0u);
    written.AppendChild(header);
    binary->Write(*header);
    commands_->Unacquire();
    MemoryStream stream;
    stream.Open(nullptr, 0, OpenMode::kWrite);
    ASSERT_EQ(written.Save(&stream), 1);
    const auto* bytes = static_cast<const std::uint8_t*>(stream.GetData());
    // The bytes are copied out while the stream that owns them still exists. The file goes into
    // the same folder so that its animation name resolves again.
    WriteFile("Ships/Written.mod", std::vector<std::uint8_t>(bytes, bytes + stream.Size()));
    const RefHolder<ModelResource> reread = Get("Ships/Written.mod");
    ASSERT_EQ(reread->GetParts().size(), 2u);
    EXPECT_EQ(reread->GetParts()[1]->GetLodLevel(), 2u);
    EXPECT_EQ(reread->GetParts()[0]->GetMaterial()->GetDesc().GetHash(),
              binary->GetParts()[0]->GetMaterial()->GetDesc().GetHash());
    ASSERT_TRUE(reread->GetAnimation());
}

TEST_F(ModelManagerTest, NoAnimationNameOrNoneGivesNoAnimationAndShortNamesAreWrittenWhole)
{
    Model none = ModelSamples::MakeTexturedCube();
    // This placeholder counts as no animation, just like a model that names none.
    none.animationName = "<none>";
    WriteModel("None.mod", none);
    WriteModel("Plain.mod", ModelSamples::MakeTexturedCube());
    EXPECT_FALSE(Get("None.mod")->GetAnimation());
    EXPECT_FALSE(Get("Plain.mod")->GetAnimation());

    // A model in the root folder asks for its animation by the bare value.
    folder_.Write("op", AnimationSamples::SaveDocument(AnimationSamples::MakeArm(AnimationSamples::Precision::Full),
                                                       AnimationSamples::Form::Binary));
    Model shortName = ModelSamples::MakeTexturedCube();
    // The two-letter name has neither folder nor extension, so it must match the file written
    // above exactly and come back from Write uncut.
    shortName.animationName = "op";
    WriteModel("Short.mod", shortName);
    const RefHolder<ModelResource> model = Get("Short.mod");
    ASSERT_TRUE(model->GetAnimation());
    BinaryDataDocument written;
    auto* header = new BinaryDataDocumentNode("MODL", std::uint64_t{0x4D4F444C}, "tests", "", 1u, 0u, 0u);
    written.AppendChild(header);
    ASSERT_TRUE(commands_->Acquire());
    model->Write(*header);
    commands_->Unacquire();
    const DataAttribute* name = header->GetFirstChild()->AsElement()->FindAttribute("AnimationName");
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->GetString(), "op");
}

TEST_F(ModelManagerTest, ReloadOfAFileWithTwoVariantsReloadsOnlyTheSmallerIdentifier)
{
    WriteModel("Ship.mod", ModelSamples::MakeTexturedCube());
    const RefHolder<ModelResource> plain = Get("Ship.mod");
    const RefHolder<ModelResource> red = Get("Ship.mod:cube.dds|red.dds");
    // Which identifier is smaller depends on how the names hash, so it is decided here instead of
    // being assumed.
    ModelResource* smaller = plain->GetNameId() < red->GetNameId() ? plain.Get() : red.Get();
    ModelResource* larger = smaller == plain.Get() ? red.Get() : plain.Get();
    // The new file has two parts where the old one had one, so the part count shows which model
    // was read again.
    WriteModel("Ship.mod", ModelSamples::MakeLodModel());
    GetModelManager()->Reload("ship.mod");
    EXPECT_NE(smaller->GetFlags() & ModelResource::kTablesStale, 0u);
    EXPECT_EQ(smaller->GetParts().size(), 2u);
    EXPECT_EQ(larger->GetFlags() & ModelResource::kTablesStale, 0u);
    // The other variant keeps its old single part and is not marked stale, although it comes from
    // the same file.
    EXPECT_EQ(larger->GetParts().size(), 1u);
}

TEST_F(ModelManagerTest, LostBuffersAreRefilledFromTheFileBeforeTheNextWrite)
{
    WriteModel("Ship.mod", ModelSamples::MakeLodModel());
    const RefHolder<ModelResource> ship = Get("Ship.mod");
    // Invalidation only marks the model and its parts; the contents return when RestoreBuffers
    // reads the file, which must still exist then.
    GetModelManager()->InvalidateBuffers();
    EXPECT_NE(ship->GetFlags() & ModelResource::kBuffersToRestore, 0u);
    EXPECT_TRUE(ship->GetParts()[1]->BuffersLost());
    ship->RestoreBuffers();
    EXPECT_EQ(ship->GetFlags() & ModelResource::kBuffersToRestore, 0u);
    for (const RefHolder<MeshPart>& part : ship->GetParts())
        EXPECT_FALSE(part->BuffersLost());
}

TEST_F(ModelManagerTest, ClearLetsGoOfModelsStillHeldWhichTheirHoldersFree)
{
    WriteModel("Ship.mod", ModelSamples::MakeTexturedCube());
    RefHolder<ModelResource> held = Get("Ship.mod");
    // Nothing holds this one, so Clear meets a released model as well as a held one.
    Get("Gone.mod");
    // Capturing starts after the loads, so the warning about the missing Gone.mod stays out of the
    // log checked below.
    testing::internal::CaptureStderr();
    GetModelManager()->Clear();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Ship.mod"), std::string::npos) << log;
    EXPECT_EQ(GetModelManager()->GetLiveCount(), 0u);
    EXPECT_EQ(GetModelManager()->GetReleasedCount(), 0u);
    // The manager has forgotten the model, but the holder keeps it alive and its parts usable.
    ASSERT_EQ(held->GetParts().size(), 1u);
    // The last holder now frees the model itself; it must not return to the released set of a
    // manager that no longer tracks it.
    held.Release();
    EXPECT_EQ(GetModelManager()->GetReleasedCount(), 0u);
}
