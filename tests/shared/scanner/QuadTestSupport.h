#pragma once

#include <gtest/gtest.h>

#include "shared/scanner/DocumentQuad.h"

// The axis-aligned outline between the given edges.
inline DocumentQuad rectangle(double left, double top, double right, double bottom)
{
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// Every coordinate of `actual` within `tolerance` of `expected`.
inline void expectQuadNear(const DocumentQuad &actual, const DocumentQuad &expected, double tolerance = 1e-12)
{
    EXPECT_NEAR(actual.topLeft.x(), expected.topLeft.x(), tolerance);
    EXPECT_NEAR(actual.topLeft.y(), expected.topLeft.y(), tolerance);
    EXPECT_NEAR(actual.topRight.x(), expected.topRight.x(), tolerance);
    EXPECT_NEAR(actual.topRight.y(), expected.topRight.y(), tolerance);
    EXPECT_NEAR(actual.bottomRight.x(), expected.bottomRight.x(), tolerance);
    EXPECT_NEAR(actual.bottomRight.y(), expected.bottomRight.y(), tolerance);
    EXPECT_NEAR(actual.bottomLeft.x(), expected.bottomLeft.x(), tolerance);
    EXPECT_NEAR(actual.bottomLeft.y(), expected.bottomLeft.y(), tolerance);
}
