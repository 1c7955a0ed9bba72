/*
 * Gathers the box shapes from every part of the carrier's model and writes them as one document,
 * passing over the other models.
 */
#include "ShapeFileWriter.h"

#include "DemoModelList.h"
#include "DocumentFileWriter.h"

#include "vfs/DataFormat.h"

#include <string>
#include <vector>

namespace
{
    constexpr const char* kCarrierModel = "Models/Carrier.mod";
    constexpr const char* kCarrierShape = "Models/Carrier.PHR";

    DocumentElement ShapeBox(const DemoModelShape& shape)
    {
        const LowPolyMesh::Point& c = shape.centre;
        DocumentElement box("Box");
        // The box is not turned: the first three rows are the unit axes, and the last row moves it
        // to its centre.
        box.Matrix4("Orientation", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, c[0], c[1], c[2], 1});
        box.Vector("Extent", shape.size[0], shape.size[1], shape.size[2]);
        return box;
    }
}

bool ShapeFileWriter::Write(const DemoSetFolder& folder)
{
    std::vector<DocumentElement> elements;
    for (const DemoModel& model : DemoModelList::All())
    {
        if (model.path != kCarrierModel)
            continue;
        for (const DemoModelPart& part : model.parts)
            for (const DemoModelShape& shape : part.shapes)
                elements.push_back(ShapeBox(shape));
    }
    // A carrier that is not listed, or has no shapes, is a failure, reported before any file is
    // written.
    if (elements.empty())
        return false;
    DocumentHeader header;
    header.kind = "PHYS";
    return DocumentFileWriter::Write(folder, kCarrierShape, PT_BML, header, elements);
}
