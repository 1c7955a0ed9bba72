#pragma once

#include "core/Matrix4.h"

#include <gtest/gtest.h>

// Every element of actual within tolerance of expected, row by row.
inline void ExpectMatrixNear(const Matrix4& actual, const Matrix4& expected, float tolerance = 1e-5f)
{
    for (int row = 0; row < 4; ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_NEAR(actual.rows[row].x, expected.rows[row].x, tolerance);
        EXPECT_NEAR(actual.rows[row].y, expected.rows[row].y, tolerance);
        EXPECT_NEAR(actual.rows[row].z, expected.rows[row].z, tolerance);
        EXPECT_NEAR(actual.rows[row].w, expected.rows[row].w, tolerance);
    }
}
