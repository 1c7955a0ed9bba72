/*
 * Assigns registers to a shader's constants at construction and answers queries about them
 * afterwards. A handle is the address of the name held inside entries_, so it stays valid only
 * while the table lives and entries_ is left unchanged. Queries by handle or by name both end in
 * Find.
 */
#include "platform/D3DXConstantTable.h"

#include <cstring>

namespace d3d9 {

D3DXConstantTable::D3DXConstantTable(uint32_t version, std::vector<Entry> entries, bool rowMajor)
    : version_(version), entries_(std::move(entries)) {
  for (Entry& entry : entries_) {
    const uint32_t elements = entry.elements == 0 ? 1 : entry.elements;
    if (entry.set == D3DXRS_SAMPLER) {
      entry.registerIndex = samplerRegisters_;
      entry.registerCount = 1;
      ++samplerRegisters_;
      continue;
    }
    uint32_t perElement = 1;
    if (entry.parameterClass == D3DXPC_MATRIX_ROWS ||
        entry.parameterClass == D3DXPC_MATRIX_COLUMNS) {
      // The incoming row or column class is replaced by the packing chosen for the whole shader.
      entry.parameterClass = rowMajor ? D3DXPC_MATRIX_ROWS : D3DXPC_MATRIX_COLUMNS;
      perElement = rowMajor ? entry.rows : entry.columns;
    }
    entry.registerIndex = floatRegisters_;
    // A 4x3 matrix array of 2 takes 4 * 2 = 8 registers when row-major and 3 * 2 = 6 when
    // column-major.
    entry.registerCount = perElement * elements;
    floatRegisters_ += entry.registerCount;
  }
}

HRESULT D3DXConstantTable::GetDesc(D3DXCONSTANTTABLE_DESC* desc) const {
  if (desc == nullptr) {
    return D3DERR_INVALIDCALL;
  }
  desc->Creator = "vitrel HLSL compiler";
  desc->Version = version_;
  desc->Constants = uint32_t(entries_.size());
  return D3D_OK;
}

D3DXHANDLE D3DXConstantTable::GetConstant(D3DXHANDLE parent, uint32_t index) const {
  if (parent != nullptr || index >= entries_.size()) {
    return nullptr;
  }
  return entries_[index].name.c_str();
}

D3DXHANDLE D3DXConstantTable::GetConstantByName(D3DXHANDLE parent, const char* name) const {
  if (parent != nullptr || name == nullptr) {
    return nullptr;
  }
  const Entry* entry = Find(name);
  return entry != nullptr ? entry->name.c_str() : nullptr;
}

// Addresses are compared in a first pass over all entries, so a real handle is matched by identity
// before text is compared.
const D3DXConstantTable::Entry* D3DXConstantTable::Find(D3DXHANDLE constant) const {
  for (const Entry& entry : entries_) {
    if (entry.name.c_str() == constant) {
      return &entry;
    }
  }
  for (const Entry& entry : entries_) {
    if (entry.name == constant) {
      return &entry;
    }
  }
  return nullptr;
}

HRESULT D3DXConstantTable::GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc,
                                           uint32_t* count) const {
  const Entry* entry = constant != nullptr ? Find(constant) : nullptr;
  // A null desc is accepted as a query for the count alone.
  if (entry == nullptr || count == nullptr || (desc != nullptr && *count < 1)) {
    return D3DERR_INVALIDCALL;
  }
  *count = 1;
  if (desc == nullptr) {
    return D3D_OK;
  }
  *desc = D3DXCONSTANT_DESC{};
  desc->Name = entry->name.c_str();
  desc->RegisterSet = entry->set;
  desc->RegisterIndex = entry->registerIndex;
  desc->RegisterCount = entry->registerCount;
  desc->Class = entry->parameterClass;
  desc->Type = entry->type;
  desc->Rows = entry->rows;
  desc->Columns = entry->columns;
  desc->Elements = entry->elements == 0 ? 1 : entry->elements;
  // A float4x4 array of 2 gives 4 * 4 * 4 * 2 = 128 bytes.
  desc->Bytes = entry->set == D3DXRS_SAMPLER ? 4 : entry->rows * entry->columns * 4 * desc->Elements;
  return D3D_OK;
}

}  // namespace d3d9
