/*
 * Maps 64-bit keys to declarations and holds one reference to each, which it drops when Store
 * replaces an entry or Clear empties the map.
 */
#include "VertexDeclarationCache.h"

#include "platform/Direct3DVertexDeclaration9.h"

#include <utility>

namespace vitrel {

d3d9::Direct3DVertexDeclaration9* VertexDeclarationCache::Find(int64_t key) const {
  const auto found = entries_.find(key);
  return found != entries_.end() ? found->second.declaration : nullptr;
}

void VertexDeclarationCache::Store(int64_t key, d3d9::Direct3DVertexDeclaration9* declaration,
                                   std::vector<d3d9::D3DVERTEXELEMENT9> elements) {
  Entry& entry = entries_[key];
  // A new key yields a null declaration here, so just a real predecessor is released.
  if (entry.declaration != nullptr) {
    entry.declaration->Release();
  }
  entry = Entry{key, declaration, std::move(elements)};
}

void VertexDeclarationCache::Clear() {
  for (auto& [key, entry] : entries_) {
    entry.declaration->Release();
  }
  entries_.clear();
}

}  // namespace vitrel
