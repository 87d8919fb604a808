/*
 * Turns a profile's device space into a solid in CIELAB and measures it. ComputeGamut samples the
 * cube of device values, sends the samples through the evaluator and cuts the result into a
 * hundred cross-sections, each an unordered set of boundary segments. Volume, overlap and the
 * inside test read those segments by the even-odd rule along the same fixed rows of b*, so two
 * gamuts can be compared row by row. Three-channel profiles are cut from a triangulated surface,
 * other channel counts from hulls of a point cloud. The reference profiles at the end supply RGB
 * spaces to compare with.
 */
#include "colour/gamut.h"

#include <algorithm>
#include <cmath>

namespace {

// The middle L* of slice k.
double SliceLightness(int k) {
    // Slice 0 is cut at L* 0.5 and slice 99 at 99.5, so no cut falls on L* 0 or 100 itself.
    return (k + 0.5) * kGamutSliceStep;
}

// The b* at which a row is read. Rows are numbered from b* 0 in both directions: row 0 is read at
// 0.25 and row -3 at -1.25.
double RowB(int64_t row) {
    return (double(row) + 0.5) * kGamutRowStep;
}

// Where the edge p-q crosses the plane L* = c, in a*b*.
std::array<double, 2> CrossPlane(const LabPoint& p, const LabPoint& q, double c) {
    // Callers pass only edges whose ends lie on different sides of c, so q.L - p.L is not zero
    // here.
    const double t = (c - p.L) / (q.L - p.L);
    return {p.a + t * (q.a - p.a), p.b + t * (q.b - p.b)};
}

// Adds to each slice the segment in which its plane cuts the triangle. Corners from L* 10.2 to
// 12.7 give first = ceil(9.7) = 10 and last = floor(12.2) = 12, the planes 10.5, 11.5 and 12.5. A
// triangle that fits between two planes gives first > last and adds nothing.
void AddTriangleSections(const LabPoint* v[3], GamutSlices& gamut) {
    const double low = std::min({v[0]->L, v[1]->L, v[2]->L});
    const double high = std::max({v[0]->L, v[1]->L, v[2]->L});
    const int first = std::max(0, int(std::ceil(low / kGamutSliceStep - 0.5)));
    const int last = std::min(kGamutSlices - 1, int(std::floor(high / kGamutSliceStep - 0.5)));
    for (int k = first; k <= last; ++k) {
        const double c = SliceLightness(k);
        std::array<double, 2> ends[2];
        int found = 0;
        for (int e = 0; e < 3 && found < 2; ++e) {
            const LabPoint& p = *v[e];
            const LabPoint& q = *v[(e + 1) % 3];
            // A corner exactly on the plane counts as above it. That way a triangle has either two
            // crossings or none, and neighbouring triangles agree on the edge they share, which
            // keeps the outline closed.
            if ((p.L >= c) != (q.L >= c)) ends[found++] = CrossPlane(p, q, c);
        }
        if (found == 2)
            gamut.slices[size_t(k)].push_back({ends[0][0], ends[0][1], ends[1][0], ends[1][1]});
    }
}

// The a* intervals inside one cross-section along each row of b*.
struct RowIntervals {
    // The row's number on the common grid, not its b*; RowB converts it.
    int64_t row = 0;
    // Ascending in a* and not overlapping; IntersectionLength relies on both.
    std::vector<std::pair<double, double>> intervals;
};

// Collects where the segments cross each row, sorts by row and then by a*, and pairs neighbours as
// entry and exit. The segments may come in any order and direction. Rows come back in ascending
// order, which the merge in GamutOverlapVolume needs.
std::vector<RowIntervals> SliceRows(const std::vector<AbSegment>& segments) {
    std::vector<std::pair<int64_t, double>> crossings;
    for (const AbSegment& s : segments) {
        const double low = std::min(s.b0, s.b1), high = std::max(s.b0, s.b1);
        // A segment from b* 0.1 to 1.3 meets rows ceil(-0.3) = 0 to floor(2.1) = 2, read at 0.25,
        // 0.75 and 1.25.
        const int64_t first = int64_t(std::ceil(low / kGamutRowStep - 0.5));
        const int64_t last = int64_t(std::floor(high / kGamutRowStep - 0.5));
        for (int64_t r = first; r <= last; ++r) {
            const double b = RowB(r);
            // An end exactly on the row counts as below it, so a corner where the outline passes
            // through the row is counted once. Segments along the row are skipped too, which keeps
            // the divisor below from being zero.
            if ((s.b0 > b) == (s.b1 > b)) continue;
            const double t = (b - s.b0) / (s.b1 - s.b0);
            crossings.push_back({r, s.a0 + t * (s.a1 - s.a0)});
        }
    }
    std::sort(crossings.begin(), crossings.end());
    std::vector<RowIntervals> rows;
    for (size_t i = 0; i < crossings.size();) {
        size_t j = i;
        while (j < crossings.size() && crossings[j].first == crossings[i].first) ++j;
        RowIntervals row{crossings[i].first, {}};
        // Should a row have an odd number of crossings, the last one has no partner and is
        // dropped.
        for (size_t k = i; k + 1 < j; k += 2)
            row.intervals.push_back({crossings[k].second, crossings[k + 1].second});
        if (!row.intervals.empty()) rows.push_back(std::move(row));
        i = j;
    }
    return rows;
}

double IntervalLength(const std::vector<std::pair<double, double>>& intervals) {
    double sum = 0;
    for (const auto& [from, to] : intervals) sum += to - from;
    return sum;
}

// Walks both lists once. For x = [0,4], [6,9] and y = [3,7] it adds 3 to 4, moves on in x because
// 4 < 7, then adds 6 to 7: a sum of 2.
double IntersectionLength(const std::vector<std::pair<double, double>>& x,
                          const std::vector<std::pair<double, double>>& y) {
    double sum = 0;
    size_t i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        const double from = std::max(x[i].first, y[j].first);
        const double to = std::min(x[i].second, y[j].second);
        if (to > from) sum += to - from;
        if (x[i].second < y[j].second)
            ++i;
        else
            ++j;
    }
    return sum;
}

// Turns smaller than this count as straight: points along a straight edge of a matrix profile's
// outline differ from the line only by the single-precision rounding of the transform.
constexpr double kStraightTurn = 1e-6;

// Twice the signed area of the triangle o, a, b: positive when the path turns counter-clockwise,
// negative when it turns clockwise, near zero when it runs straight.
double Cross(const XyPoint& o, const XyPoint& a, const XyPoint& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Joins each corner to the next and the last to the first. The x and y of the points carry a* and
// b* here. Fewer than three corners enclose no area and give no segments.
std::vector<AbSegment> PolygonSegments(const std::vector<XyPoint>& polygon) {
    std::vector<AbSegment> segments;
    if (polygon.size() < 3) return segments;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const XyPoint& p = polygon[i];
        const XyPoint& q = polygon[(i + 1) % polygon.size()];
        segments.push_back({p.x, p.y, q.x, q.y});
    }
    return segments;
}

}  // namespace

std::vector<LabPoint> ToLabPoints(const std::vector<double>& labs) {
    std::vector<LabPoint> points(labs.size() / 3);
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = {labs[3 * i], labs[3 * i + 1], labs[3 * i + 2]};
    return points;
}

namespace {

std::vector<XyPoint> XyOutline(const std::vector<double>& xyzs) {
    std::vector<XyPoint> points;
    points.reserve(xyzs.size() / 3);
    for (size_t i = 0; i + 2 < xyzs.size(); i += 3) {
        // Black has a sum near zero and no chromaticity, so it is left out instead of being
        // divided. X 0.4361, Y 0.2225, Z 0.0139 sum to 0.6725 and give x 0.648, y 0.331.
        const double sum = xyzs[i] + xyzs[i + 1] + xyzs[i + 2];
        if (sum > 1e-6) points.push_back({xyzs[i] / sum, xyzs[i + 1] / sum});
    }
    return ConvexHull(std::move(points));
}

bool Continue(const ProgressCallback& progress, double share) {
    return !progress || progress(share);
}

}  // namespace

void ScaleUnitToDevice(const ColourEvaluator& evaluator, double* values, size_t count) {
    if (!evaluator.deviceIsLab() && !evaluator.deviceIsXyz()) return;
    for (size_t i = 0; i < count; ++i) {
        double* v = values + 3 * i;
        if (evaluator.deviceIsLab()) {
            v[0] *= 100.0;
            // 0..1 becomes -128..127, so the middle of the cube lands on -0.5 and not on neutral
            // 0.
            v[1] = v[1] * 255.0 - 128.0;
            v[2] = v[2] * 255.0 - 128.0;
        } else {
            // The factor, about 1.99997, is the largest value ICC's 16-bit XYZ encoding can hold.
            for (int c = 0; c < 3; ++c) v[c] *= 1.0 + 32767.0 / 32768.0;
        }
    }
}

// Undoes ScaleUnitToDevice with the same constants, so the two must change together. Nothing is
// clamped: a value outside the encoded range gives a coordinate outside 0..1.
void ScaleDeviceToUnit(const ColourEvaluator& evaluator, double* values, size_t count) {
    if (!evaluator.deviceIsLab() && !evaluator.deviceIsXyz()) return;
    for (size_t i = 0; i < count; ++i) {
        double* v = values + 3 * i;
        if (evaluator.deviceIsLab()) {
            v[0] /= 100.0;
            v[1] = (v[1] + 128.0) / 255.0;
            v[2] = (v[2] + 128.0) / 255.0;
        } else {
            for (int c = 0; c < 3; ++c) v[c] /= 1.0 + 32767.0 / 32768.0;
        }
    }
}

// Builds six separate grids, so a point on an edge or corner of the cube is repeated for each face
// it touches. At 33 steps that makes 6 x 33 x 33 = 6534 vertices and 12 x 32 x 32 = 12288
// triangles.
CubeSurface UnitCubeSurface(int steps) {
    CubeSurface surface;
    steps = std::max(steps, 2);
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const uint32_t base = uint32_t(surface.vertices.size());
            // The axes are taken in cyclic order, so u cross w points along axis. The windings
            // below depend on this to face outward.
            const int u = (axis + 1) % 3, w = (axis + 2) % 3;
            for (int i = 0; i < steps; ++i)
                for (int j = 0; j < steps; ++j) {
                    std::array<double, 3> p{};
                    p[size_t(axis)] = side;
                    p[size_t(u)] = double(i) / (steps - 1);
                    p[size_t(w)] = double(j) / (steps - 1);
                    surface.vertices.push_back(p);
                }
            for (int i = 0; i + 1 < steps; ++i)
                for (int j = 0; j + 1 < steps; ++j) {
                    const uint32_t a = base + uint32_t(i * steps + j), b = a + 1;
                    const uint32_t c = a + uint32_t(steps), d = c + 1;
                    // Outward on the side at 1, inward winding flipped on the side at 0.
                    if (side)
                        surface.triangles.push_back({a, c, d}),
                            surface.triangles.push_back({a, d, b});
                    else
                        surface.triangles.push_back({a, d, c}),
                            surface.triangles.push_back({a, b, d});
                }
        }
    }
    return surface;
}

// Lowers steps until the grid fits the limit: eight channels at 6 steps would need 1,679,616
// points, so 5 steps and 390,625 points are used.
std::vector<double> DeviceGrid(int channels, int steps) {
    steps = std::max(steps, 2);
    const auto pointsOf = [channels](int perChannel) {
        uint64_t count = 1;
        // Multiplying stops once the count passes the limit, so many channels cannot overflow it.
        for (int c = 0; c < channels && count <= kMaxDeviceGridPoints; ++c)
            count *= uint64_t(perChannel);
        return count;
    };
    while (steps > 2 && pointsOf(steps) > kMaxDeviceGridPoints) --steps;
    const uint64_t count = pointsOf(steps);
    std::vector<double> grid;
    grid.reserve(size_t(count) * size_t(channels));
    std::vector<int> index(size_t(channels), 0);
    for (uint64_t n = 0; n < count; ++n) {
        for (int c = 0; c < channels; ++c) grid.push_back(double(index[size_t(c)]) / (steps - 1));
        // Counts like an odometer: the last channel moves fastest and carries into the one before
        // it after its last step.
        for (int c = channels - 1; c >= 0; --c) {
            if (++index[size_t(c)] < steps) break;
            index[size_t(c)] = 0;
        }
    }
    return grid;
}

GamutSlices SlicesFromTriangles(const std::vector<LabPoint>& vertices,
                                const std::vector<std::array<uint32_t, 3>>& triangles) {
    GamutSlices gamut;
    for (const auto& t : triangles) {
        if (t[0] >= vertices.size() || t[1] >= vertices.size() || t[2] >= vertices.size()) continue;
        const LabPoint* v[3] = {&vertices[t[0]], &vertices[t[1]], &vertices[t[2]]};
        AddTriangleSections(v, gamut);
    }
    return gamut;
}

// Takes the convex hull of each slice's points, so a hollow in the true section is filled in and
// counts as part of the gamut.
GamutSlices SlicesFromPointCloud(const std::vector<LabPoint>& points) {
    GamutSlices gamut;
    std::vector<std::vector<XyPoint>> near(kGamutSlices);
    for (const LabPoint& p : points) {
        // Each point stands for the slices within one step of it, so that thin slices of a
        // coarse grid still hold enough points for their hull.
        const int centre = int(std::floor(p.L / kGamutSliceStep));
        // L* 50.2 has centre 50 and serves slices 49 and 50, whose middles are 0.7 and 0.3 away,
        // but not 51, which is 1.3 away.
        for (int k = centre - 1; k <= centre + 1; ++k)
            if (k >= 0 && k < kGamutSlices && std::fabs(p.L - SliceLightness(k)) <= kGamutSliceStep)
                near[size_t(k)].push_back({p.a, p.b});
    }
    for (int k = 0; k < kGamutSlices; ++k)
        gamut.slices[size_t(k)] = PolygonSegments(ConvexHull(std::move(near[size_t(k)])));
    return gamut;
}

// Sums thin bars: the length inside along a*, times 0.5 in b*, times 1.0 in L*. A row with 40
// units inside adds 20.
double GamutVolume(const GamutSlices& gamut) {
    double volume = 0;
    for (const auto& slice : gamut.slices)
        for (const RowIntervals& row : SliceRows(slice))
            volume += IntervalLength(row.intervals) * kGamutRowStep * kGamutSliceStep;
    return volume;
}

double GamutOverlapVolume(const GamutSlices& first, const GamutSlices& second) {
    double volume = 0;
    const size_t n = std::min(first.slices.size(), second.slices.size());
    for (size_t k = 0; k < n; ++k) {
        const std::vector<RowIntervals> x = SliceRows(first.slices[k]);
        const std::vector<RowIntervals> y = SliceRows(second.slices[k]);
        size_t i = 0, j = 0;
        while (i < x.size() && j < y.size()) {
            // Both gamuts number their rows on the same grid, so equal numbers mean equal b*. The
            // lower row has no partner in the other gamut and is passed over.
            if (x[i].row < y[j].row) {
                ++i;
            } else if (y[j].row < x[i].row) {
                ++j;
            } else {
                volume += IntersectionLength(x[i].intervals, y[j].intervals) * kGamutRowStep *
                          kGamutSliceStep;
                ++i, ++j;
            }
        }
    }
    return volume;
}

// Not symmetric: the divisor is the reference's volume, so swapping the arguments changes the
// answer. An empty reference gives 0 instead of a division by zero.
double OverlapPercent(const GamutSlices& gamut, const GamutSlices& reference) {
    const double referenceVolume = GamutVolume(reference);
    if (referenceVolume <= 0) return 0;
    return 100.0 * GamutOverlapVolume(gamut, reference) / referenceVolume;
}

// The reference returned points into gamut and must not outlive it. L* 53.7 falls in slice 53; 100
// and above is clamped to slice 99, anything below 0 to slice 0.
const std::vector<AbSegment>& SliceAt(const GamutSlices& gamut, double lightness) {
    const int k = std::clamp(int(std::floor(lightness / kGamutSliceStep)), 0, kGamutSlices - 1);
    return gamut.slices[size_t(k)];
}

bool InsideGamut(const GamutSlices& gamut, const LabPoint& point) {
    // Written as a negated range so that a lightness that is NaN is rejected as well.
    if (!(point.L >= 0 && point.L <= kGamutSlices * kGamutSliceStep)) return false;
    // Moves the point to the middle of its row, b* 3.1 to 3.25, so that the test follows the same
    // rows the volume is summed over. Crossings at greater a* are then counted, and an odd count
    // means inside.
    const double b = RowB(int64_t(std::floor(point.b / kGamutRowStep)));
    int crossings = 0;
    for (const AbSegment& s : SliceAt(gamut, point.L)) {
        if ((s.b0 > b) == (s.b1 > b)) continue;
        const double t = (b - s.b0) / (s.b1 - s.b0);
        if (s.a0 + t * (s.a1 - s.a0) > point.a) ++crossings;
    }
    return crossings % 2 == 1;
}

// Monotone chain: one pass over the sorted points builds the lower side, a second pass backwards
// builds the upper side. Fewer than three distinct points come back as they are, sorted.
std::vector<XyPoint> ConvexHull(std::vector<XyPoint> points) {
    std::sort(points.begin(), points.end(), [](const XyPoint& p, const XyPoint& q) {
        return p.x < q.x || (p.x == q.x && p.y < q.y);
    });
    points.erase(
        std::unique(points.begin(), points.end(),
                    [](const XyPoint& p, const XyPoint& q) { return p.x == q.x && p.y == q.y; }),
        points.end());
    if (points.size() < 3) return points;
    std::vector<XyPoint> hull(2 * points.size());
    size_t k = 0;
    for (const XyPoint& p : points) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= kStraightTurn) --k;
        hull[k++] = p;
    }
    // lower protects what the first pass kept: the second pass may only remove points it added
    // itself.
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= kStraightTurn) --k;
        hull[k++] = points[i];
    }
    // The second pass ends on the starting point, so that repeat is cut off. Points on one line
    // leave only their two ends, which PolygonSegments turns into nothing.
    hull.resize(k - 1);
    return hull;
}

double PolygonArea(const std::vector<XyPoint>& polygon) {
    double twice = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const XyPoint& p = polygon[i];
        const XyPoint& q = polygon[(i + 1) % polygon.size()];
        twice += p.x * q.y - q.x * p.y;
    }
    return std::fabs(twice) / 2;
}

// Callers must test ok before using the figures. A failure sets reason; a cancelled run sets
// cancelled with no reason, and may already hold slices and an outline but no volume.
GamutResult ComputeGamut(ColourEvaluator& evaluator, int intent, const ProgressCallback& progress) {
    GamutResult result;
    result.intent = intent;
    if (!evaluator.usable()) {
        result.reason = evaluator.reason();
        return result;
    }
    const int channels = evaluator.channels();
    std::vector<double> devices;
    CubeSurface surface;
    if (channels == 3) {
        surface = UnitCubeSurface(kSurfaceSteps);
        devices.reserve(surface.vertices.size() * 3);
        for (const auto& v : surface.vertices) devices.insert(devices.end(), v.begin(), v.end());
    } else {
        devices = DeviceGrid(channels,
                             channels == 4 ? kCloudStepsFourChannels : kCloudStepsOtherChannels);
    }
    // Taken from the array itself, since DeviceGrid may have used fewer steps than asked for.
    const size_t count = devices.size() / size_t(channels);
    ScaleUnitToDevice(evaluator, devices.data(), count);
    std::vector<double> labs(count * 3), xyzs(count * 3);
    if (!evaluator.DevicesToLab(intent, devices.data(), labs.data(), count) ||
        !evaluator.DevicesToXyz(intent, devices.data(), xyzs.data(), count)) {
        result.reason =
            std::string("Little CMS has no transform for the ") + IntentName(intent) + " intent.";
        return result;
    }
    if (!Continue(progress, 0.5)) {
        result.cancelled = true;
        return result;
    }
    const std::vector<LabPoint> points = ToLabPoints(labs);
    result.slices = channels == 3 ? SlicesFromTriangles(points, surface.triangles)
                                  : SlicesFromPointCloud(points);
    result.xyOutline = XyOutline(xyzs);
    if (!Continue(progress, 0.9)) {
        result.cancelled = true;
        return result;
    }
    result.volume = GamutVolume(result.slices);
    result.ok = true;
    // The work is complete, so the answer to this last report is ignored.
    Continue(progress, 1.0);
    return result;
}

namespace {

struct Primaries {
    cmsCIExyY red, green, blue;
};

// Chromaticities x and y with Y set to 1, in the order red, green, blue. sRGB leaves the switch
// and shares the last return with values outside the enum.
Primaries PrimariesOf(ReferenceSpace space) {
    switch (space) {
        case ReferenceSpace::DisplayP3:
            return {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
        case ReferenceSpace::Rec2020:
            return {{0.708, 0.292, 1}, {0.170, 0.797, 1}, {0.131, 0.046, 1}};
        case ReferenceSpace::AdobeRgbCompatible:
            return {{0.640, 0.330, 1}, {0.210, 0.710, 1}, {0.150, 0.060, 1}};
        case ReferenceSpace::Srgb:
            break;
    }
    return {{0.640, 0.330, 1}, {0.300, 0.600, 1}, {0.150, 0.060, 1}};
}

}  // namespace

const char* ReferenceSpaceName(ReferenceSpace space) {
    switch (space) {
        case ReferenceSpace::Srgb:
            return "sRGB";
        case ReferenceSpace::DisplayP3:
            return "Display P3";
        case ReferenceSpace::Rec2020:
            return "Rec. 2020";
        case ReferenceSpace::AdobeRgbCompatible:
            return "Adobe RGB (1998)-compatible";
    }
    return "";
}

std::vector<uint8_t> ReferenceProfileBytes(ReferenceSpace space) {
    const cmsCIExyY d65{0.3127, 0.3290, 1.0};
    const Primaries primaries = PrimariesOf(space);
    const cmsCIExyYTRIPLE triple{primaries.red, primaries.green, primaries.blue};
    // One curve serves all three channels. It is declared before the profile, so it is freed once
    // and only after the profile is closed.
    std::unique_ptr<cmsToneCurve, decltype(&cmsFreeToneCurve)> gamma(cmsBuildGamma(nullptr, 2.2),
                                                                     &cmsFreeToneCurve);
    if (!gamma) return {};
    cmsToneCurve* curves[3] = {gamma.get(), gamma.get(), gamma.get()};
    LcmsProfileHandle profile(cmsCreateRGBProfile(&d65, &triple, curves));
    if (!profile) return {};
    cmsUInt32Number size = 0;
    // The first call, without a buffer, only asks for the size; the second writes the bytes. A
    // failure at any stage returns an empty vector.
    if (!cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0) return {};
    std::vector<uint8_t> bytes(size);
    if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size)) return {};
    return bytes;
}
