#pragma once

#include "core/VertexChunkPage.h"
#include "render/ParticleVertex.h"

// The vertex pages of one particle batch.
using VertexPage = VertexChunkPage<ParticleVertex>;

static_assert(sizeof(VertexPage) % alignof(VertexPage) == 0);
