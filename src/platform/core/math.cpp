/*
 * Turns angles, axes and directions into quaternions and matrices, and back again. Products
 * compose right to left: in a * b the right operand acts first, for quaternions and matrices
 * alike. lookRotation builds three perpendicular axes and leaves the conversion to
 * rotationFromMatrix, while eulerAngles goes through trs to read its angles off a matrix. Input
 * without an answer, such as a zero axis or a singular matrix, gives the identity rather than NaN.
 */
#include "platform/core/math.h"

#include <algorithm>

namespace pl {

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    float len = axis.length();
    if (len == 0) return identity();
    float half = degrees * kDeg2Rad * 0.5f;
    // Dividing by the length accepts an axis of any length: 90 degrees about (0, 2, 0) gives s =
    // 0.7071 / 2, so y = 0.7071.
    float s = std::sin(half) / len;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    // eulerAngles takes apart this same order, so the two must change together.
    return angleAxis(yDeg, {0, 1, 0}) * angleAxis(xDeg, {1, 0, 0}) * angleAxis(zDeg, {0, 0, 1});
}

Quat Quat::normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n == 0) return identity();
    return {x / n, y / n, z / n, w / n};
}

Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Expands q * v * conjugate(q) into two cross products, which holds for a unit q. For 90 degrees
// about y and v = (0, 0, 1), t is (1.414, 0, 0) and the result (1, 0, 0).
Vec3 operator*(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

static float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative such as -0.000001 plus 360 rounds to exactly 360 in a float; this keeps the
    // range half-open.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

Vec3 Quat::eulerAngles() const {
    // For R = Ry * Rx * Rz: m12 = -sin(x), m02 = sin(y)cos(x), m22 = cos(y)cos(x),
    // m10 = cos(x)sin(z), m11 = cos(x)cos(z).
    Mat4 r = Mat4::trs({}, *this, Vec3::one());
    // Rounding can push the sine slightly past 1, where asin returns NaN.
    float sx = std::clamp(-r.m[1][2], -1.0f, 1.0f);
    float ax = std::asin(sx);
    float ay, az;
    // Near 90 degrees of pitch cos(x) vanishes, and y and z turn about the same axis. The other
    // branch puts the whole turn into y: euler(90, 30, 10) reads back as about (90, 20, 0).
    if (std::fabs(sx) < 0.9999f) {
        ay = std::atan2(r.m[0][2], r.m[2][2]);
        az = std::atan2(r.m[1][0], r.m[1][1]);
    } else {
        ay = std::atan2(-r.m[2][0], r.m[0][0]);
        az = 0;
    }
    return {wrapDegrees(ax * kRad2Deg), wrapDegrees(ay * kRad2Deg), wrapDegrees(az * kRad2Deg)};
}

// Each rotation column is multiplied by one scale factor, so a point is scaled, then rotated, then
// moved. Expects a unit q.
Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat4 r;
    r.m[0][0] = (1 - 2 * (yy + zz)) * s.x;
    r.m[0][1] = (2 * (xy - wz)) * s.y;
    r.m[0][2] = (2 * (xz + wy)) * s.z;
    r.m[1][0] = (2 * (xy + wz)) * s.x;
    r.m[1][1] = (1 - 2 * (xx + zz)) * s.y;
    r.m[1][2] = (2 * (yz - wx)) * s.z;
    r.m[2][0] = (2 * (xz - wy)) * s.x;
    r.m[2][1] = (2 * (yz + wx)) * s.y;
    r.m[2][2] = (1 - 2 * (xx + yy)) * s.z;
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

Mat4 Mat4::scale(Vec3 s) { return trs({}, Quat::identity(), s); }

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float v = 0;
            for (int k = 0; k < 4; ++k) v += a.m[i][k] * b.m[k][j];
            r.m[i][j] = v;
        }
    return r;
}

Vec4 Mat4::multiply(Vec4 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3] * v.w,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3] * v.w,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3] * v.w,
            m[3][0] * v.x + m[3][1] * v.y + m[3][2] * v.z + m[3][3] * v.w};
}

Vec3 Mat4::multiplyPoint(Vec3 p) const {
    Vec4 r = multiply({p.x, p.y, p.z, 1});
    if (r.w != 0 && r.w != 1) return {r.x / r.w, r.y / r.w, r.z / r.w};
    return {r.x, r.y, r.z};
}

Vec3 Mat4::multiplyVector(Vec3 v) const {
    // With w = 0 the translation column drops out.
    Vec4 r = multiply({v.x, v.y, v.z, 0});
    return {r.x, r.y, r.z};
}

Mat4 Mat4::transposed() const {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m[j][i];
    return r;
}

Mat4 Mat4::inverse() const {
    // Gauss-Jordan in double: placement matrices chain several inverses.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = m[i][j];
            a[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c) {
        // Taking the largest entry as pivot limits rounding error and gets past a zero on the
        // diagonal.
        int p = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
        // A singular matrix, for example one with a zero scale, yields the identity, with no other
        // sign to the caller.
        if (a[p][c] == 0) return Mat4{};
        if (p != c)
            for (int j = 0; j < 8; ++j) std::swap(a[p][j], a[c][j]);
        // Copied first, because the loop overwrites a[c][c] with 1 on its way; f below is copied
        // for the same reason.
        double d = a[c][c];
        for (int j = 0; j < 8; ++j) a[c][j] /= d;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            double f = a[r][c];
            if (f == 0) continue;
            for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
        }
    }
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = static_cast<float>(a[i][j + 4]);
    return r;
}

Quat rotationFromMatrix(const Mat4& src) {
    Vec3 c0 = src.column(0), c1 = src.column(1), c2 = src.column(2);
    float sx = c0.length(), sy = c1.length(), sz = c2.length();
    if (sx == 0 || sy == 0 || sz == 0) return Quat::identity();
    float m00 = c0.x / sx, m10 = c0.y / sx, m20 = c0.z / sx;
    float m01 = c1.x / sy, m11 = c1.y / sy, m21 = c1.z / sy;
    float m02 = c2.x / sz, m12 = c2.y / sz, m22 = c2.z / sz;
    Quat q;
    float trace = m00 + m11 + m22;
    // Each branch solves first for a component that is large, so that s, four times that
    // component, is not close to zero. A half turn about y has the diagonal (-1, 1, -1) and trace
    // -1; the third branch gives s = 4 and y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    float fl = forward.length();
    if (fl == 0) return Quat::identity();
    Vec3 z = forward * (1.0f / fl);
    // This operand order makes x point right: up +y and forward +z give +x. It is zero when up is
    // parallel to forward or has no length.
    Vec3 x = cross(up, z);
    float xl = x.length();
    if (xl == 0) {
        // up parallel to forward: any perpendicular will do
        x = cross(std::fabs(z.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0}, z);
        xl = x.length();
    }
    x = x * (1.0f / xl);
    // Replaces the caller's up, which may lean towards forward; already unit length, since z and x
    // are perpendicular units.
    Vec3 y = cross(z, x);
    Mat4 m;
    m.m[0][0] = x.x;
    m.m[1][0] = x.y;
    m.m[2][0] = x.z;
    m.m[0][1] = y.x;
    m.m[1][1] = y.y;
    m.m[2][1] = y.z;
    m.m[0][2] = z.x;
    m.m[1][2] = z.y;
    m.m[2][2] = z.z;
    return rotationFromMatrix(m);
}

}  // namespace pl
