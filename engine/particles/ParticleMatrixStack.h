#pragma once

#include "core/Matrix4.h"
#include "core/Vector4.h"

// The current particle matrix and the stack of eight saved ones. A caller
// that places something in a parent's space pushes, writes the local
// matrix into the current one, composes, uses it and pops. Nesting deeper
// than eight, or popping an empty stack, asserts in debug builds and is
// clamped otherwise.
Matrix4& GetParticleMatrix();
void PushParticleMatrix();
// current = current x the last saved matrix (the saved one is the parent).
void ComposeParticleMatrix();
void PopParticleMatrix();
int GetParticleMatrixDepth();

// In place: turned, or turned and moved, by the current matrix.
void TransformDirectionByCurrent(Vector4& v);
void TransformPointByCurrent(Vector4& v);
