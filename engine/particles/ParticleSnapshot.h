#pragma once

#include <cstdint>

class ParticleStreamReader;
struct EmitterState;
struct Particle;

// Snapshot records of a running effect, little-endian: an emitter-state
// record holds its particles as a list of (true, particle record) ended by
// false. The definition records are not part of them: a state read back
// keeps only its indices until the runtime is bound to a definition again.
// A locator id of -1 is stored as 0xFFFF.
constexpr std::uint16_t kSnapshotNoLocator = 0xFFFF;
// The fewest bytes an emitter-state record can take.
constexpr std::uint32_t kEmitterStateRecordLeast = 140;

// False when the record ran past the end of the bytes.
bool ReadParticleSnapshot(ParticleStreamReader& reader, Particle& particle);
// Fills the state with its matrix, face table and particles; its live
// count is that of the particles read. False when the record ran past the
// end or a particle could not be had; the state then holds what was read.
bool ReadEmitterStateSnapshot(ParticleStreamReader& reader, EmitterState& state);
