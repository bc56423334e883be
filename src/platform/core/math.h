#pragma once
// Small 32-bit vector, quaternion and matrix types with the engine's conventions:
// world y up, a camera looks along its own +z, rotations in degrees applied z, then x, then y.
#include <cmath>

namespace pl {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    static Vec3 one() { return {1, 1, 1}; }
};

inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(Vec4 a, Vec4 b) = default;
};

// Colour as four floats 0..1 (8-bit value / 255).
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(Color p, Color q) = default;
    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    static Quat identity() { return {}; }
    static Quat angleAxis(float degrees, Vec3 axis);
    // Rotation by z, then x, then y (degrees).
    static Quat euler(float xDeg, float yDeg, float zDeg);
    static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }
    // Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const;
    Quat normalized() const;
    friend Quat operator*(Quat a, Quat b);
    friend Vec3 operator*(Quat q, Vec3 v);
    friend bool operator==(Quat a, Quat b) = default;
};

// Row-major 4 x 4 matrix; m[row][col]; column vectors (p' = M p).
struct Mat4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static Mat4 identity() { return {}; }
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    static Mat4 scale(Vec3 s);
    float& operator()(int r, int c) { return m[r][c]; }
    float operator()(int r, int c) const { return m[r][c]; }
    friend Mat4 operator*(const Mat4& a, const Mat4& b);
    Vec3 multiplyPoint(Vec3 p) const;   // with the perspective divide
    Vec3 multiplyVector(Vec3 v) const;  // rotation and scale only
    Vec4 multiply(Vec4 v) const;
    Vec3 translation() const { return {m[0][3], m[1][3], m[2][3]}; }
    Vec3 column(int c) const { return {m[0][c], m[1][c], m[2][c]}; }
    Mat4 inverse() const;
    Mat4 transposed() const;
};

// The rotation whose +z looks along `forward` with +y as close to `up` as it can be.
Quat lookRotation(Vec3 forward, Vec3 up);

// Rotation of an orthonormal (or scaled orthogonal) 3 x 3 block of a matrix.
Quat rotationFromMatrix(const Mat4& m);

constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;
constexpr float kRad2Deg = 180.0f / 3.14159265358979f;

}  // namespace pl
