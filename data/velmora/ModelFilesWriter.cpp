/*
 * Turns each entry of the demo model list into two binary files, a model and its animation. An
 * entry's shapes are merged into one mesh per part and the parts into a model, while its dummies
 * and motions become nodes side by side under one animation root. The builders work in memory
 * only; the folder is written to at the end of each pass, once both files of that entry have been
 * serialised.
 */
#include "ModelFilesWriter.h"

#include "DemoModelList.h"
#include "LowPolyMesh.h"

#include "tools/AnimationSamples.h"
#include "tools/ModelSamples.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
    // "Models/Planets/Planet3.MOD" -> "Planet3".
    std::string FileStem(const std::string& path)
    {
        const std::size_t slash = path.rfind('/');
        std::string stem = path.substr(slash == std::string::npos ? 0 : slash + 1);
        return stem.substr(0, stem.rfind('.'));
    }

    // Keeps the directory, which FileStem drops: "Models/Planets/Planet3.MOD" gives
    // "Models/Planets/Planet3.ani". The cut falls at the last dot of the whole path, so the path
    // must carry an extension.
    std::string AnimationPath(const std::string& modelPath)
    {
        return modelPath.substr(0, modelPath.rfind('.')) + ".ani";
    }

    LowPolyMesh BuildMesh(const DemoModelPart& part)
    {
        LowPolyMesh mesh;
        for (const DemoModelShape& shape : part.shapes)
        {
            // A shape that isn't a box uses only the first of its sizes, and its second count is
            // half its facets: 16 facets pass 16 and 8.
            if (shape.kind == DemoModelShape::Kind::Box)
                mesh.AddBox(shape.centre, shape.size);
            else
                mesh.AddSphere(shape.centre, shape.size[0], shape.facets, shape.facets / 2,
                               shape.kind == DemoModelShape::Kind::Sky);
        }
        return mesh;
    }

    // False when a part has more vertices than its indices can name.
    bool BuildModel(const DemoModel& demo, ModelSamples::Model& model)
    {
        // The name without its directory; it has to agree with the file AnimationPath names, and
        // does because both cut at the last dot.
        model.animationName = FileStem(demo.path) + ".ani";
        for (const DemoModelPart& demoPart : demo.parts)
        {
            const LowPolyMesh mesh = BuildMesh(demoPart);
            // Returning here leaves the parts built so far in the model, so the caller must
            // discard it on false.
            if (!mesh.FitsIndices())
                return false;
            ModelSamples::Part part;
            part.name = demoPart.name;
            part.effect = demoPart.glows ? "Emissive.shd" : "Diffuse.shd";
            part.texture = demoPart.texture;
            part.mesh = mesh.Mesh();
            model.parts.push_back(std::move(part));
        }
        return true;
    }

    // Locators are looked up by the model's upper-case stem and the
    // dummy's name ("FIGHTER:CENTER").
    std::string LocatorName(const std::string& modelPath, const std::string& dummy)
    {
        std::string stem = FileStem(modelPath);
        // toupper is undefined for negative values, which a plain char may hold, hence the cast to
        // unsigned char first. The dummy's name keeps its own case.
        for (char& character : stem)
            character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
        return stem + ":" + dummy;
    }

    AnimationSamples::Document BuildAnimation(const DemoModel& demo)
    {
        AnimationSamples::Document document;
        document.firstFrame = 0;
        document.lastFrame = static_cast<std::uint32_t>(demo.lastFrame);
        document.root.name = "Root";
        for (const DemoModelDummy& dummy : demo.dummies)
        {
            AnimationSamples::Node node;
            node.name = dummy.name;
            node.gameName = LocatorName(demo.path, dummy.name);
            node.locator = true;
            node.firstMatrix = ModelSamples::Translation(dummy.position[0], dummy.position[1], dummy.position[2]);
            document.root.children.push_back(std::move(node));
        }
        // A moving part follows the node of its own name.
        for (const DemoModelMotion& motion : demo.motions)
        {
            AnimationSamples::Node node;
            node.name = motion.part;
            // Two keys describe the motion: no shift at the first frame, the full offset at the
            // last. The offset is thus measured from the part's starting place.
            node.tracks[AnimationSamples::kTranslation] = {
                {motion.firstFrame, {0.0f, 0.0f, 0.0f, 1.0f}},
                {motion.lastFrame, {motion.offset[0], motion.offset[1], motion.offset[2], 1.0f}}};
            document.root.children.push_back(std::move(node));
        }
        return document;
    }
}

bool ModelFilesWriter::Write(const DemoSetFolder& folder)
{
    for (const DemoModel& demo : DemoModelList::All())
    {
        ModelSamples::Model built;
        if (!BuildModel(demo, built))
            return false;
        const std::vector<std::uint8_t> model = ModelSamples::SaveModel(built, MeshSamples::Form::Binary);
        const std::vector<std::uint8_t> animation =
            AnimationSamples::SaveDocument(BuildAnimation(demo), AnimationSamples::Form::Binary);
        // Both results are checked before either is written, so an empty one leaves no half pair.
        // A failed write ends the run, and files already written stay in the folder.
        if (model.empty() || animation.empty() || !folder.WriteBytes(demo.path, model.data(), model.size()) ||
            !folder.WriteBytes(AnimationPath(demo.path), animation.data(), animation.size()))
            return false;
    }
    return true;
}
