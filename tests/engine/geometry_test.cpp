/*
 * Checks affine transforms against points worked out by hand: composition order, the inverse and
 * the bounds of a turned rect.
 */
#include "engine/core/Geometry.h"

#include <gtest/gtest.h>

using engine::AffineTransform;
using engine::Rect;
using engine::Vec2;

TEST(AffineTransform, ComposesRightToLeftAndInverts) {
    AffineTransform scale = AffineTransform::make(2, 0, 0, 3, 0, 0);
    AffineTransform move = AffineTransform::translation(10, 20);
    // Scale first, then move.
    Vec2 p = (move * scale).apply({1, 1});
    // (1, 1) scales to (2, 3) and moves to (12, 23); moving first would give (22, 63).
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 23);
    Vec2 back = (move * scale).inverted().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 1, 1e-5);
}

TEST(AffineTransform, BoundsOfAQuarterTurn) {
    // 90 degrees counter-clockwise maps (x, y) to (-y, x).
    AffineTransform rot = AffineTransform::make(0, 1, -1, 0, 0, 0);
    // Corner (4, 2) goes to (-2, 4), so width and height trade places.
    Rect r = rot.applyRect(Rect(0, 0, 4, 2));
    EXPECT_FLOAT_EQ(r.minX(), -2);
    EXPECT_FLOAT_EQ(r.maxX(), 0);
    EXPECT_FLOAT_EQ(r.minY(), 0);
    EXPECT_FLOAT_EQ(r.maxY(), 4);
}
