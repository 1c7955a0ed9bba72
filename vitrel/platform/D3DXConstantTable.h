#pragma once

#include "platform/D3D9Types.h"
#include "platform/Unknown.h"

#include <cstdint>
#include <string>
#include <vector>

namespace d3d9 {

enum D3DXREGISTER_SET : uint32_t {
  D3DXRS_BOOL = 0,
  D3DXRS_INT4 = 1,
  D3DXRS_FLOAT4 = 2,
  D3DXRS_SAMPLER = 3,
};

enum D3DXPARAMETER_CLASS : uint32_t {
  D3DXPC_SCALAR = 0,
  D3DXPC_VECTOR = 1,
  D3DXPC_MATRIX_ROWS = 2,
  D3DXPC_MATRIX_COLUMNS = 3,
  D3DXPC_OBJECT = 4,
  D3DXPC_STRUCT = 5,
};

enum D3DXPARAMETER_TYPE : uint32_t {
  D3DXPT_VOID = 0,
  D3DXPT_BOOL = 1,
  D3DXPT_INT = 2,
  D3DXPT_FLOAT = 3,
  D3DXPT_SAMPLER1D = 11,
  D3DXPT_SAMPLER2D = 12,
  D3DXPT_SAMPLER3D = 13,
  D3DXPT_SAMPLERCUBE = 14,
};

// A constant's handle; a name is accepted wherever a handle is.
using D3DXHANDLE = const char*;

struct D3DXCONSTANT_DESC {
  const char* Name = nullptr;
  D3DXREGISTER_SET RegisterSet = D3DXRS_FLOAT4;
  uint32_t RegisterIndex = 0;
  uint32_t RegisterCount = 0;
  D3DXPARAMETER_CLASS Class = D3DXPC_SCALAR;
  D3DXPARAMETER_TYPE Type = D3DXPT_FLOAT;
  uint32_t Rows = 0;
  uint32_t Columns = 0;
  uint32_t Elements = 0;
  uint32_t StructMembers = 0;
  uint32_t Bytes = 0;
  const void* DefaultValue = nullptr;
};

struct D3DXCONSTANTTABLE_DESC {
  const char* Creator = nullptr;
  uint32_t Version = 0;
  uint32_t Constants = 0;
};

// The constants a compiled shader reads, with the registers they occupy.
class D3DXConstantTable : public Unknown {
 public:
  // One constant before its registers are given.
  struct Entry {
    std::string name;
    D3DXREGISTER_SET set;
    D3DXPARAMETER_CLASS parameterClass;
    D3DXPARAMETER_TYPE type;
    uint32_t rows;
    uint32_t columns;
    uint32_t elements;
    uint32_t registerIndex = 0;
    uint32_t registerCount = 0;
  };

  // Registers are handed out in the order of entries: float4 constants
  // from c0 (rows registers per element for row-major matrices, columns
  // for column-major ones, one for scalars and vectors), samplers from s0
  // (one each).
  D3DXConstantTable(uint32_t version, std::vector<Entry> entries, bool rowMajor);

  uint32_t FloatRegisters() const { return floatRegisters_; }
  uint32_t SamplerRegisters() const { return samplerRegisters_; }

  HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* desc) const;
  // Top-level constants only: parent must be null. Null past the end.
  D3DXHANDLE GetConstant(D3DXHANDLE parent, uint32_t index) const;
  D3DXHANDLE GetConstantByName(D3DXHANDLE parent, const char* name) const;
  // count holds the room in desc on entry and receives 1.
  HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, uint32_t* count) const;

 private:
  ~D3DXConstantTable() override = default;
  const Entry* Find(D3DXHANDLE constant) const;

  uint32_t version_;
  std::vector<Entry> entries_;
  uint32_t floatRegisters_ = 0;
  uint32_t samplerRegisters_ = 0;
};

}  // namespace d3d9
