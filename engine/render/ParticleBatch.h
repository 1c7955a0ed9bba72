#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_BlendState.h"
#include "dal/DAL_Texture2D.h"
#include "render/VertexPage.h"

#include <cstdint>

class VertexChunk;

// The particle vertices of one blend class, blend state, texture pair and
// flag set, kept in a chain of pages from the owner's vertex chunks.
struct ParticleBatch
{
    explicit ParticleBatch(VertexChunk& pageArena) : arena(&pageArena) {}

    // Adds a vertex after the last; false (nothing added) when no page can
    // be cut.
    bool AppendVertex(const ParticleVertex& vertex);
    // Adds count vertices after the last, across as many pages as they take;
    // false when a page could not be cut, with the vertices before it added.
    bool AppendVertices(const ParticleVertex* vertices, std::uint32_t count);
    // Room for count vertices after the last in the current page, counted
    // as added; null, with nothing added, when that page has less room.
    ParticleVertex* ClaimInPage(std::uint32_t count)
    {
        if (currentPage == nullptr || currentPage->capacity - currentPage->count < count)
            return nullptr;
        ParticleVertex* room = currentPage->vertices + currentPage->count;
        currentPage->count += count;
        vertexCount += count;
        return room;
    }
    // Copies count vertices from index first on into destination; stops at
    // the end of the chain.
    void CopyVertices(ParticleVertex* destination, std::uint32_t first, std::uint32_t count) const;
    // Back to a free batch: references released, no pages.
    void Clear();
    // Whether the current page takes another vertex.
    bool HasRoom() const { return currentPage != nullptr && currentPage->count < currentPage->capacity; }
    // Cuts a page and chains it after the current one, which it becomes;
    // false when none can be cut.
    bool ChainNewPage();

    std::int32_t blendClass = 0;
    RefHolder<DAL_BlendState> blendState;
    RefHolder<DAL_Texture2D> texture;
    RefHolder<DAL_Texture2D> texture2;
    std::int32_t flags = 0;
    VertexChunk* arena;
    VertexPage* firstPage = nullptr;
    VertexPage* currentPage = nullptr;
    std::uint32_t vertexCount = 0;
};
