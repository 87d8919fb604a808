// What the image window computes without a window: how large the picture stands in its area
// at a zoom, which decoded pixel lies under a point, the zoom steps, and how many pixels the
// decoder must give for what the view shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// The zooms offered, as shares of the image's own pixels: +/- and the wheel step through them.
inline constexpr double kImageZoomSteps[] = {
    1.0 / 32, 1.0 / 16, 1.0 / 12, 1.0 / 8, 1.0 / 6, 1.0 / 4, 1.0 / 3, 1.0 / 2, 2.0 / 3,
    1.0,      1.5,      2.0,      3.0,     4.0,     6.0,     8.0,     12.0,    16.0};
// No side of the decoded picture is longer than this: a view of a 100-megapixel photo holds
// at most this square of pixels, whatever the zoom (further in, decoded pixels are enlarged).
inline constexpr uint32_t kMaxViewSide = 4096;

struct ImageViewGeometry {
    // The area the picture is painted in, in window pixels.
    int32_t areaLeft = 0, areaTop = 0, areaWidth = 0, areaHeight = 0;
    // The image's own size and the decoded picture's.
    uint32_t fullWidth = 0, fullHeight = 0;
    uint32_t decodedWidth = 0, decodedHeight = 0;
    // Fit shows the whole image, never enlarged; otherwise zoom (window pixels per image pixel)
    // about centre, a point of the image in its own pixels.
    bool fit = true;
    double zoom = 1;
    double centreX = 0, centreY = 0;
};

// Where the decoded picture is painted: its top-left corner, on a whole window pixel, and
// window pixels per decoded pixel.
struct ImagePlacement {
    double left = 0, top = 0;
    double scale = 1;
};

// The zoom that fits the whole image in the area, at most 1.
double FitZoom(const ImageViewGeometry& geometry);
// The zoom shown: FitZoom when fitting, else the chosen one.
double ShownZoom(const ImageViewGeometry& geometry);
ImagePlacement PlaceImage(const ImageViewGeometry& geometry);
// The decoded pixel under the window point, none outside the picture or the area.
std::optional<std::pair<uint32_t, uint32_t>> PixelUnder(const ImageViewGeometry& geometry,
                                                        int32_t x, int32_t y);
// The next zoom step above (direction > 0) or below the zoom; the zoom itself at either end.
double NextZoom(double zoom, int direction);
// Zooms to zoom keeping the image point under window point (x, y) where it is.
void ZoomAbout(ImageViewGeometry& geometry, double zoom, int32_t x, int32_t y);
// "Fit (25%)", "200%", "3.1%".
std::string ZoomText(const ImageViewGeometry& geometry);
// The box the decoder is asked to fit the picture in for the zoom shown: the image's pixels
// the area can show at that zoom, at most kMaxViewSide a side (0 would mean no limit and is
// never given).
std::pair<uint32_t, uint32_t> DecodeBoxFor(const ImageViewGeometry& geometry);
