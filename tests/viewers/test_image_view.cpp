// The image window's geometry without a window: fitting, placing, the pixel under a point,
// zoom steps and zooming about a point, the zoom's words and the box the decoder is asked for.
#include <gtest/gtest.h>

#include "viewers/image_view.h"

namespace {

ImageViewGeometry Geometry(uint32_t fullWidth, uint32_t fullHeight, uint32_t decodedWidth,
                           uint32_t decodedHeight) {
    ImageViewGeometry g;
    g.areaLeft = 10;
    g.areaTop = 50;
    g.areaWidth = 800;
    g.areaHeight = 600;
    g.fullWidth = fullWidth;
    g.fullHeight = fullHeight;
    g.decodedWidth = decodedWidth;
    g.decodedHeight = decodedHeight;
    g.centreX = fullWidth / 2.0;
    g.centreY = fullHeight / 2.0;
    return g;
}

}  // namespace

TEST(ImageView, FitShowsTheWholeImageCentredAndNeverEnlarged) {
    const struct {
        uint32_t width, height;
        double zoom;
        const char* text;
    } cases[] = {
        {8000, 6000, 0.1, "Fit (10%)"},    // the width and height both decide
        {1600, 300, 0.5, "Fit (50%)"},     // the width decides
        {400, 6000, 0.1, "Fit (10%)"},     // the height decides
        {200, 100, 1.0, "Fit (100%)"},     // small images stay at their size
        {80000, 600, 0.01, "Fit (1.0%)"},  // below 10% one decimal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ImageViewGeometry g = Geometry(c.width, c.height, c.width, c.height);
        EXPECT_DOUBLE_EQ(FitZoom(g), c.zoom);
        EXPECT_EQ(ZoomText(g), c.text);
        const ImagePlacement p = PlaceImage(g);
        EXPECT_DOUBLE_EQ(p.left, 10 + (800 - c.width * c.zoom) / 2);
        EXPECT_DOUBLE_EQ(p.top, 50 + (600 - c.height * c.zoom) / 2);
    }
}

TEST(ImageView, AShrunkPictureIsScaledByWhatTheDecoderLeftOut) {
    // 8000 wide decoded to 1000: each decoded pixel stands for 8.
    ImageViewGeometry g = Geometry(8000, 6000, 1000, 750);
    EXPECT_DOUBLE_EQ(PlaceImage(g).scale, 0.8);
    g.fit = false;
    g.zoom = 1;
    EXPECT_DOUBLE_EQ(PlaceImage(g).scale, 8);
}

TEST(ImageView, ThePixelUnderAPointIsTheOneWhoseSquareHoldsThePointsCentre) {
    ImageViewGeometry g = Geometry(400, 300, 400, 300);
    g.fit = false;
    g.zoom = 2;  // 800 x 600: the picture fills the area exactly
    const struct {
        int32_t x, y;
        bool inside;
        uint32_t px, py;
    } cases[] = {
        {10, 50, true, 0, 0},       {11, 51, true, 0, 0},    {12, 52, true, 1, 1},
        {809, 649, true, 399, 299}, {810, 649, false, 0, 0}, {9, 50, false, 0, 0},
        {410, 350, true, 200, 150}, {10, 649, true, 0, 299},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const auto under = PixelUnder(g, c.x, c.y);
        ASSERT_EQ(under.has_value(), c.inside);
        if (c.inside) {
            EXPECT_EQ(under->first, c.px);
            EXPECT_EQ(under->second, c.py);
        }
    }
    // Outside the picture but inside the area: nothing.
    g.zoom = 1;
    EXPECT_FALSE(PixelUnder(g, 12, 52).has_value());
    EXPECT_TRUE(PixelUnder(g, 410, 350).has_value());
}

TEST(ImageView, ZoomStepsGoThroughTheLadderAndStopAtItsEnds) {
    EXPECT_DOUBLE_EQ(NextZoom(1, 1), 1.5);
    EXPECT_DOUBLE_EQ(NextZoom(1, -1), 2.0 / 3);
    EXPECT_DOUBLE_EQ(NextZoom(0.1, 1), 1.0 / 8);  // from a fit between steps
    EXPECT_DOUBLE_EQ(NextZoom(0.1, -1), 1.0 / 12);
    EXPECT_DOUBLE_EQ(NextZoom(16, 1), 16);
    EXPECT_DOUBLE_EQ(NextZoom(1.0 / 32, -1), 1.0 / 32);
    EXPECT_DOUBLE_EQ(NextZoom(NextZoom(2.0 / 3, 1), -1), 2.0 / 3);
}

TEST(ImageView, ZoomingAboutAPointKeepsTheImagePointUnderIt) {
    ImageViewGeometry g = Geometry(4000, 3000, 4000, 3000);
    for (auto [x, y] : {std::pair{10, 50}, std::pair{300, 400}, std::pair{809, 649}}) {
        const ImagePlacement before = PlaceImage(g);
        const double zoomBefore = ShownZoom(g);
        const double imageX = (x - before.left) / zoomBefore;
        const double imageY = (y - before.top) / zoomBefore;
        ZoomAbout(g, NextZoom(zoomBefore, 1), x, y);
        EXPECT_FALSE(g.fit);
        const ImagePlacement after = PlaceImage(g);
        // Within the half pixel the corner is rounded by.
        EXPECT_NEAR(after.left + imageX * g.zoom, x, 0.5);
        EXPECT_NEAR(after.top + imageY * g.zoom, y, 0.5);
    }
    // From the fit of 20%: a quarter, a third, a half.
    EXPECT_EQ(ZoomText(g), "50%");
}

TEST(ImageView, TheDecoderIsAskedForThePixelsTheZoomShowsUpToTheViewsBound) {
    ImageViewGeometry g = Geometry(10000, 10000, 0, 0);
    EXPECT_EQ(DecodeBoxFor(g), (std::pair<uint32_t, uint32_t>{600, 600}));  // fit: 6%
    g.fit = false;
    g.zoom = 0.25;
    EXPECT_EQ(DecodeBoxFor(g), (std::pair<uint32_t, uint32_t>{2500, 2500}));
    g.zoom = 2;
    EXPECT_EQ(DecodeBoxFor(g), (std::pair<uint32_t, uint32_t>{kMaxViewSide, kMaxViewSide}));
    g = Geometry(300, 200, 0, 0);
    g.fit = false;
    g.zoom = 8;
    EXPECT_EQ(DecodeBoxFor(g), (std::pair<uint32_t, uint32_t>{300, 200}));
}
