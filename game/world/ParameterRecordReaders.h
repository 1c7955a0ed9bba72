#pragma once

#include "game/world/ParameterRecords.h"

#include "core/WString.h"

#include <functional>

class ElementAttributes;

// Turns a record's text key into the text shown for it (the language
// table's text, or the key widened when the table has none). The game sets
// it before the records are read; without one the keys are shown widened.
using RecordTextTranslator = std::function<WString(const char* key)>;
void SetRecordTextTranslator(RecordTextTranslator translator);

// Fill a record from the attributes of its element, field by field: a
// missing number reads 0, a missing vector (0, 0, 0, 0), a missing text or
// the text "0" no text. Fields the record does not read keep their values.
void ReadRecord(ElementAttributes& attributes, UpgradeInfo& record);
void ReadRecord(ElementAttributes& attributes, PartName& record);
void ReadRecord(ElementAttributes& attributes, ObjectParams& record);
void ReadRecord(ElementAttributes& attributes, ShipParams& record);
void ReadRecord(ElementAttributes& attributes, CannonParams& record);
void ReadRecord(ElementAttributes& attributes, MissileParams& record);
void ReadRecord(ElementAttributes& attributes, FlareParams& record);
void ReadRecord(ElementAttributes& attributes, FlareCannonParams& record);
void ReadRecord(ElementAttributes& attributes, ExplosionParams& record);
void ReadRecord(ElementAttributes& attributes, EnginesParams& record);
void ReadRecord(ElementAttributes& attributes, ShieldParams& record);
void ReadRecord(ElementAttributes& attributes, ScannerParams& record);
void ReadRecord(ElementAttributes& attributes, ShipElementParams& record);
void ReadRecord(ElementAttributes& attributes, ShipPartsParams& record);
void ReadRecord(ElementAttributes& attributes, FxCacheParams& record);
void ReadRecord(ElementAttributes& attributes, TargetCursorParams& record);
void ReadRecord(ElementAttributes& attributes, QuadParams& record);
void ReadRecord(ElementAttributes& attributes, AgeLimitParams& record);
