// Plain value types of the engine: points, sizes, rects, colours, affine transforms.
// Design points have their origin at the bottom left with y upwards; angles given
// to nodes are in degrees, clockwise positive. Nothing here allocates.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

// Affine transforms carry points, direction vectors and whole rects between coordinate spaces, and
// rects are built from a point and a size. Transforms chain with operator*, whose right operand
// acts first, so a path from a node up to the world puts each parent on the left. Default values
// are neutral: zero points and sizes, opaque white colours, the identity transform. Coordinates
// are floats compared exactly, so equal-looking results of different arithmetic may still compare
// unequal.
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
};
using Point = Vec2;

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width * 0.5f; }
    constexpr float midY() const { return origin.y + size.height * 0.5f; }
    // All four edges count as inside: Rect(0, 0, 10, 10) contains (10, 10), and a point on the
    // edge shared by two neighbours is in both. A zero-sized rect contains just its origin, a rect
    // with a negative width or height nothing.
    constexpr bool containsPoint(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B&) const = default;
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(Color3B c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B&) const = default;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform make(float a, float b, float c, float d, float tx, float ty) {
        AffineTransform t;
        t.a = a;
        t.b = b;
        t.c = c;
        t.d = d;
        t.tx = tx;
        t.ty = ty;
        return t;
    }
    static constexpr AffineTransform translation(float x, float y) { return make(1, 0, 0, 1, x, y); }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out tx and ty, because a difference between two points does not change when both are
    // moved by the same amount.
    constexpr Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    // (this * other): apply other first, then this.
    constexpr AffineTransform operator*(const AffineTransform& o) const {
        // Order matters: translation(10, 0) times a scale of 2 gives a = 2, tx = 10 and sends x =
        // 1 to 12; the other way round tx becomes 20 and x = 1 lands on 22.
        return make(a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                    a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty);
    }

    constexpr float determinant() const { return a * d - b * c; }
    AffineTransform inverted() const {
        float det = determinant();
        // A transform that flattens the plane, such as one with a zero scale, has no inverse; the
        // identity avoids the division by zero, and points then come back unchanged.
        if (det == 0) return identity();
        float inv = 1.0f / det;
        // The last two terms undo the translation in the inverted axes. For scale 2 and tx = 10,
        // inv is 0.25, a becomes 0.5 and tx becomes -5, so 12 returns to 1.
        return make(d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv);
    }

    // Axis-aligned bounds of a rect after this transform.
    Rect applyRect(const Rect& r) const {
        // All four corners are needed, since under rotation or mirroring a different corner may
        // become the extreme one.
        Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                     apply({r.maxX(), r.maxY()})};
        // Starts from a real corner, not from zero, so that the bounds of a rect far from the
        // origin do not stretch to it.
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Vec2& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    constexpr bool operator==(const AffineTransform&) const = default;
};

}  // namespace engine
