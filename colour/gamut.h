// The gamut of a profile: its outline on the CIE 1931 xy diagram, its cross-sections at every
// L*, its volume in CIELAB and its overlap with another gamut.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "colour/evaluation_profile.h"

struct LabPoint {
    double L = 0, a = 0, b = 0;
};
struct XyPoint {
    double x = 0, y = 0;
};
// A piece of a cross-section's boundary in the a*b* plane.
struct AbSegment {
    double a0 = 0, b0 = 0, a1 = 0, b1 = 0;
};

// Cross-sections are taken at the middle of slices this thick, from L* 0 to 100.
inline constexpr double kGamutSliceStep = 1.0;
inline constexpr int kGamutSlices = 100;
// Rows a cross-section's area is summed over (b* step).
inline constexpr double kGamutRowStep = 0.5;
// Device steps per channel of the surface a three-channel gamut is drawn from, and of the
// grid whose cross-sections stand for the gamut of other channel counts.
inline constexpr int kSurfaceSteps = 33;
inline constexpr int kCloudStepsFourChannels = 13;
inline constexpr int kCloudStepsOtherChannels = 6;

// The boundary of the gamut at each slice's middle L*; empty slices hold no colour.
struct GamutSlices {
    std::vector<std::vector<AbSegment>> slices = std::vector<std::vector<AbSegment>>(kGamutSlices);
};

// Called with the share of the work done (0..1); returning false stops the computation.
using ProgressCallback = std::function<bool(double)>;

// The surface of the unit cube as triangles over a grid of steps x steps per face, outward.
struct CubeSurface {
    std::vector<std::array<double, 3>> vertices;
    std::vector<std::array<uint32_t, 3>> triangles;
};
CubeSurface UnitCubeSurface(int steps);
// A device grid holds at most this many points: with many channels it takes fewer steps (two
// at the least), so that a profile of fifteen inks cannot ask for billions.
inline constexpr uint64_t kMaxDeviceGridPoints = uint64_t(1) << 20;
// Every point of a regular grid of the unit cube of that many channels, channel 0 slowest.
std::vector<double> DeviceGrid(int channels, int steps);

// Turns count points of the unit cube (three values each) into device values of the evaluator's
// space: unchanged for device spaces, the Lab or XYZ ranges for PCS device spaces.
void ScaleUnitToDevice(const ColourEvaluator& evaluator, double* values, size_t count);
// The other way: device values of the evaluator's space to points of the unit cube.
void ScaleDeviceToUnit(const ColourEvaluator& evaluator, double* values, size_t count);

// Cross-sections of a closed surface in Lab given as triangles.
GamutSlices SlicesFromTriangles(const std::vector<LabPoint>& vertices,
                                const std::vector<std::array<uint32_t, 3>>& triangles);
// Cross-sections of a point cloud: the convex hull of the points near each slice.
GamutSlices SlicesFromPointCloud(const std::vector<LabPoint>& points);

// Lab triples, as Little CMS writes them, as points.
std::vector<LabPoint> ToLabPoints(const std::vector<double>& labs);

// Volume in cubic CIELAB units (Delta E cubed).
double GamutVolume(const GamutSlices& gamut);
// Volume that lies in both gamuts.
double GamutOverlapVolume(const GamutSlices& first, const GamutSlices& second);
bool InsideGamut(const GamutSlices& gamut, const LabPoint& point);
// The boundary of one cross-section (for the a*b* slice plot), at the slice nearest to L*.
const std::vector<AbSegment>& SliceAt(const GamutSlices& gamut, double lightness);

// The convex hull of points, counter-clockwise, first point not repeated.
std::vector<XyPoint> ConvexHull(std::vector<XyPoint> points);
double PolygonArea(const std::vector<XyPoint>& polygon);

struct GamutResult {
    bool ok = false;
    bool cancelled = false;
    std::string reason;
    int intent = 1;
    std::vector<XyPoint> xyOutline;
    GamutSlices slices;
    double volume = 0;
};
// The gamut of the profile's device space through its forward transform for intent.
GamutResult ComputeGamut(ColourEvaluator& evaluator, int intent,
                         const ProgressCallback& progress = {});

// Reference gamuts of matrix/TRC RGB spaces, built with Little CMS.
enum class ReferenceSpace { Srgb, DisplayP3, Rec2020, AdobeRgbCompatible };
inline constexpr std::array<ReferenceSpace, 4> kReferenceSpaces = {
    ReferenceSpace::Srgb, ReferenceSpace::DisplayP3, ReferenceSpace::Rec2020,
    ReferenceSpace::AdobeRgbCompatible};
const char* ReferenceSpaceName(ReferenceSpace space);
// The bytes of a gamma 2.2 matrix/TRC profile of that space's primaries and D65 white.
std::vector<uint8_t> ReferenceProfileBytes(ReferenceSpace space);

// Overlap of gamut with reference, as a percentage of the reference's volume.
double OverlapPercent(const GamutSlices& gamut, const GamutSlices& reference);
