/*
 * Stores vertices in a linked chain of pages cut from a shared arena and reads them back as one
 * run. Appending fills currentPage and chains another page when it is full; copying walks the
 * chain from firstPage. No page is freed here: Clear only forgets the chain, and the arena's owner
 * takes the memory back.
 */
#include "render/ParticleBatch.h"

#include "core/VertexChunk.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
VertexPage* CutParticlePage(VertexChunk& arena)
{
    VertexChunk* servedBy = nullptr;
    void* bytes = arena.Alloc(sizeof(VertexPage), servedBy);
    return bytes != nullptr ? new (bytes) VertexPage() : nullptr;
}
} // namespace

bool ParticleBatch::AppendVertex(const ParticleVertex& vertex)
{
    if (!HasRoom() && !ChainNewPage())
        return false;
    currentPage->vertices[currentPage->count++] = vertex;
    ++vertexCount;
    return true;
}

bool ParticleBatch::AppendVertices(const ParticleVertex* vertices, std::uint32_t count)
{
    while (count > 0)
    {
        if (!HasRoom() && !ChainNewPage())
            return false;
        // Six vertices with four places left are split: four go here, and the next round chains a
        // page for the other two.
        const std::uint32_t n = std::min(count, currentPage->capacity - currentPage->count);
        std::memcpy(currentPage->vertices + currentPage->count, vertices, n * sizeof(ParticleVertex));
        currentPage->count += n;
        vertexCount += n;
        vertices += n;
        count -= n;
    }
    return true;
}

bool ParticleBatch::ChainNewPage()
{
    VertexPage* page = CutParticlePage(*arena);
    if (page == nullptr)
        return false;
    if (currentPage == nullptr)
        firstPage = page;
    else
        currentPage->next = page;
    currentPage = page;
    return true;
}

void ParticleBatch::CopyVertices(ParticleVertex* destination, std::uint32_t first, std::uint32_t count) const
{
    for (const VertexPage* page = firstPage; page != nullptr && count > 0; page = page->next)
    {
        // Pages wholly before first are passed over: with pages of 10 vertices and first at 12,
        // the first page takes off 10 and copying starts at index 2 of the second.
        const std::uint32_t skip = std::min(page->count, first);
        first -= skip;
        if (first > 0)
            continue;
        const std::uint32_t n = std::min(count, page->count - skip);
        std::memcpy(destination, page->vertices + skip, n * sizeof(ParticleVertex));
        destination += n;
        count -= n;
    }
}

void ParticleBatch::Clear()
{
    blendClass = 0;
    blendState.Release();
    texture.Release();
    texture2.Release();
    flags = 0;
    firstPage = nullptr;
    currentPage = nullptr;
    vertexCount = 0;
}
