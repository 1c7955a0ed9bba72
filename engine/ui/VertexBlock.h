#pragma once

#include "core/VertexChunkPage.h"
#include "ui/Layer2DVertex.h"

// The vertex pages of one 2D batch.
using VertexBlock = VertexChunkPage<Layer2DVertex>;
