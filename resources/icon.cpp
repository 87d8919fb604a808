// The program icon, drawn here: a colour disc (hue around, white in the middle) with a dark
// triangle outline standing for a gamut, on a transparent background.
#include <algorithm>
#include <cmath>

#include "resources/resource_tables.h"

namespace {

constexpr int kIconSize = 32;
constexpr double kPi = 3.14159265358979323846;

// Components run from 0 to 1 and are clamped; adding 0.5 rounds to the nearest byte, so 0.5 gives
// 128.
uint32_t Argb(double a, double r, double g, double b) {
    auto c = [](double v) { return uint32_t(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
    return (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}

// Hue (0..1) to red, green and blue at full saturation.
void HueToRgb(double h, double& r, double& g, double& b) {
    // Each channel is the same trapezoid over the six hue sectors, shifted. For h = 0, red has k =
    // 5 and gives 1, while green (k = 3) and blue (k = 1) give 0: pure red.
    auto channel = [h](double shift) {
        double k = std::fmod(h * 6.0 + shift, 6.0);
        return 1.0 - std::max(0.0, std::min({k, 4.0 - k, 1.0}));
    };
    r = channel(5.0);
    g = channel(3.0);
    b = channel(1.0);
}

// Distance from p to the segment a-b.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    double dx = bx - ax, dy = by - ay;
    // Clamping t makes points beyond an end measure to that end point. The two ends must differ,
    // or this divides by zero.
    double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

}  // namespace

IconImage DrawProgramIcon() {
    IconImage icon;
    icon.width = icon.height = kIconSize;
    icon.argb.resize(size_t(kIconSize) * kIconSize);
    const double centre = (kIconSize - 1) / 2.0;
    const double radius = kIconSize / 2.0 - 1.0;
    const double tri[3][2] = {{centre + 0.0, 4.0}, {centre + 12.0, 25.0}, {centre - 12.0, 25.0}};
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            double dx = x - centre, dy = y - centre;
            double d = std::hypot(dx, dy);
            // Fades the rim over one pixel: the radius is 15, so alpha is 1 up to d = 14.5 and 0
            // from 15.5.
            double alpha = std::clamp(radius + 0.5 - d, 0.0, 1.0);
            // Maps the angle from -pi..pi to 0..1; both ends give the same colour, so the disc has
            // no seam.
            double hue = (std::atan2(dy, dx) + kPi) / (2.0 * kPi);
            double r, g, b;
            HueToRgb(hue, r, g, b);
            double white = std::clamp(1.0 - d / radius, 0.0, 1.0);
            r += (1.0 - r) * white;
            g += (1.0 - g) * white;
            b += (1.0 - b) * white;
            double edge = 1e9;
            for (int i = 0; i < 3; ++i) {
                const double* a = tri[i];
                // The modulo joins the last corner back to the first.
                const double* c = tri[(i + 1) % 3];
                edge = std::min(edge, SegmentDistance(x, y, a[0], a[1], c[0], c[1]));
            }
            // Full ink within 0.5 of the outline, fading to none at 1.5; full ink leaves a fifth
            // of the colour.
            double ink = std::clamp(1.5 - edge, 0.0, 1.0);
            r *= 1.0 - 0.8 * ink;
            g *= 1.0 - 0.8 * ink;
            b *= 1.0 - 0.8 * ink;
            // The larger value keeps the outline opaque where it reaches the rim: the lower
            // corners lie about 15.3 from the centre, where the disc's alpha is only about 0.2.
            icon.argb[size_t(y) * kIconSize + x] = Argb(std::max(alpha, ink), r, g, b);
        }
    }
    return icon;
}
