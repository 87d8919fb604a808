/*
 * Works out, from one ImageViewGeometry, where the picture is painted, which decoded pixel a point
 * hits, and how large a decode to ask for. PlaceImage, ZoomAbout and DecodeBoxFor take their zoom
 * from ShownZoom, so fitting and chosen zooms share the same arithmetic. Only ZoomAbout changes
 * the geometry; the other functions just read it.
 */
#include "viewers/image_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Zoom steps compare within this share, so that a zoom reached by arithmetic matches its step.
constexpr double kZoomTolerance = 1e-9;

std::string Percent(double zoom) {
    const double percent = zoom * 100;
    char text[32];
    // 1/32 is 3.125 percent and reads "3.1%", while 2/3 reads "67%".
    const int decimals = percent < 10 ? 1 : 0;
    auto [end, error] =
        std::to_chars(text, text + sizeof text, percent, std::chars_format::fixed, decimals);
    return (error == std::errc() ? std::string(text, end) : std::string("?")) + "%";
}

}  // namespace

double FitZoom(const ImageViewGeometry& g) {
    // An image or area without size gives 1, which keeps the divisions below away from zero.
    if (g.fullWidth == 0 || g.fullHeight == 0 || g.areaWidth <= 0 || g.areaHeight <= 0) return 1;
    return std::min({1.0, double(g.areaWidth) / g.fullWidth, double(g.areaHeight) / g.fullHeight});
}

double ShownZoom(const ImageViewGeometry& g) {
    return g.fit ? FitZoom(g) : g.zoom;
}

ImagePlacement PlaceImage(const ImageViewGeometry& g) {
    ImagePlacement placement;
    const double zoom = ShownZoom(g);
    // A picture 8000 wide decoded at 2000 and shown at 0.25 gets scale 0.25 * 8000 / 2000 = 1.
    placement.scale = g.decodedWidth > 0 ? zoom * g.fullWidth / g.decodedWidth : zoom;
    const double shownWidth = zoom * g.fullWidth;
    const double shownHeight = zoom * g.fullHeight;
    if (g.fit) {
        placement.left = g.areaLeft + (g.areaWidth - shownWidth) / 2;
        placement.top = g.areaTop + (g.areaHeight - shownHeight) / 2;
    } else {
        placement.left = g.areaLeft + g.areaWidth / 2.0 - g.centreX * zoom;
        placement.top = g.areaTop + g.areaHeight / 2.0 - g.centreY * zoom;
    }
    // On whole window pixels, so that at 100% each image pixel is one window pixel.
    placement.left = std::round(placement.left);
    placement.top = std::round(placement.top);
    return placement;
}

std::optional<std::pair<uint32_t, uint32_t>> PixelUnder(const ImageViewGeometry& g, int32_t x,
                                                        int32_t y) {
    if (x < g.areaLeft || y < g.areaTop || x >= g.areaLeft + g.areaWidth ||
        y >= g.areaTop + g.areaHeight || g.decodedWidth == 0 || g.decodedHeight == 0) {
        return std::nullopt;
    }
    const ImagePlacement p = PlaceImage(g);
    // The window pixel's centre decides.
    const double px = std::floor((x + 0.5 - p.left) / p.scale);
    const double py = std::floor((y + 0.5 - p.top) / p.scale);
    // Tested while still doubles, because a negative value must not reach the unsigned casts
    // below.
    if (px < 0 || py < 0 || px >= g.decodedWidth || py >= g.decodedHeight) return std::nullopt;
    return std::pair{uint32_t(px), uint32_t(py)};
}

double NextZoom(double zoom, int direction) {
    if (direction > 0) {
        // The steps ascend, so the first larger one is the nearest: from 0.4, up gives 1/2 and
        // down gives 1/3.
        for (double step : kImageZoomSteps) {
            if (step > zoom * (1 + kZoomTolerance)) return step;
        }
    } else {
        for (auto it = std::rbegin(kImageZoomSteps); it != std::rend(kImageZoomSteps); ++it) {
            if (*it < zoom * (1 - kZoomTolerance)) return *it;
        }
    }
    return zoom;
}

void ZoomAbout(ImageViewGeometry& g, double zoom, int32_t x, int32_t y) {
    // Zoom and placement are read before fit is cleared, since both depend on it.
    const double oldZoom = ShownZoom(g);
    const ImagePlacement before = PlaceImage(g);
    // The image point under (x, y), in the image's own pixels.
    const double imageX = (x - before.left) / oldZoom;
    const double imageY = (y - before.top) / oldZoom;
    g.fit = false;
    g.zoom = zoom;
    // Solves PlaceImage's formula for the centre. With an area 800 wide at left 0, x = 600, imageX
    // = 1000 and zoom 2, the centre is 1000 - 200 / 2 = 900; the picture then starts at -1400 and
    // point 1000 lands on 600 again.
    g.centreX = imageX - (x - g.areaLeft - g.areaWidth / 2.0) / zoom;
    g.centreY = imageY - (y - g.areaTop - g.areaHeight / 2.0) / zoom;
}

std::string ZoomText(const ImageViewGeometry& g) {
    return g.fit ? "Fit (" + Percent(FitZoom(g)) + ")" : Percent(g.zoom);
}

std::pair<uint32_t, uint32_t> DecodeBoxFor(const ImageViewGeometry& g) {
    const double zoom = ShownZoom(g);
    // Past 100% the image's own pixels are all there is.
    const double share = std::min(1.0, zoom);
    auto side = [&](uint32_t full) {
        const double wanted = std::ceil(full * share);
        // A side of 12000 asks for 3000 at zoom 0.25 and for 4096 at 1. Each side is clamped on
        // its own, so the box need not keep the image's proportions.
        return uint32_t(std::clamp(wanted, 1.0, double(kMaxViewSide)));
    };
    return {side(g.fullWidth), side(g.fullHeight)};
}
