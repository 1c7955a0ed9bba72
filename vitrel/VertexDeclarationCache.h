#pragma once

#include "platform/D3D9VertexTypes.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace d3d9 {
class Direct3DVertexDeclaration9;
}

namespace vitrel {

// The vertex declarations a device made, found by the 64-bit key of their
// element arrays; entries stay until Clear.
class VertexDeclarationCache {
 public:
  VertexDeclarationCache() = default;
  ~VertexDeclarationCache() { Clear(); }
  VertexDeclarationCache(const VertexDeclarationCache&) = delete;
  VertexDeclarationCache& operator=(const VertexDeclarationCache&) = delete;

  // Null when no entry has the key.
  d3d9::Direct3DVertexDeclaration9* Find(int64_t key) const;
  // Takes over the caller's reference on declaration.
  void Store(int64_t key, d3d9::Direct3DVertexDeclaration9* declaration,
             std::vector<d3d9::D3DVERTEXELEMENT9> elements);
  size_t Size() const { return entries_.size(); }
  // Releases every declaration.
  void Clear();

 private:
  struct Entry {
    int64_t key = 0;
    d3d9::Direct3DVertexDeclaration9* declaration = nullptr;
    std::vector<d3d9::D3DVERTEXELEMENT9> elements;
  };
  std::map<int64_t, Entry> entries_;
};

}  // namespace vitrel
