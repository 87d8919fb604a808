// CImageDlg: an image seen through its profile (or the profile being edited) on the display's
// profile: as tagged, untagged (sRGB assumed) or proofed for another device with the colours
// it cannot reach marked; zoom, and a picker reading the pixel under the pointer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "colour/image_render.h"
#include "images/image_pixels.h"
#include "platform/dialog.h"
#include "resources/ids_image.h"
#include "viewers/image_view.h"

class CImageDlg : public CDialog {
public:
    // imagePath may be empty: the window opens with none and offers Open Image. editedProfile,
    // when not empty, describes the image's pixels in place of its own profile.
    CImageDlg(std::string imagePath, std::vector<uint8_t> editedProfile, CWnd* parent = nullptr);
    ~CImageDlg() override;

    bool OnInitDialog() override;
    void OnPaint() override;
    void OnSize(int cx, int cy) override;
    const MessageMap& GetMessageMap() const override;

    // Decodes and shows the image at path (with its own profile); false with a box when it
    // cannot be read or the user cancels the decoding.
    bool OpenImage(const std::string& path);
    // Takes the profile (or the image carrying one) at path as the device proofed for.
    bool SetProofProfile(const std::string& path);
    // The picker's lines for the pixel under the window point; empty outside the picture.
    void PickAt(int32_t x, int32_t y);
    // Zoom steps about a window point, and back to fitting.
    void ZoomStep(int direction, int32_t x, int32_t y);
    void ZoomToFit();
    // Where the picture is painted.
    CRect ImageArea() const;

    RenderSettings settings;
    std::string imagePath;
    std::string proofName;
    DecodedImage decoded;
    RenderedImage rendered;
    ImageViewGeometry geometry;
    std::vector<std::string> pickerLines;
    // What the window says under the picker: the renderer's note or why nothing shows.
    std::string status;

private:
    void OnMode();
    void OnIntent();
    void OnBlackPoint();
    void OnGamutWarning();
    void OnProofProfile();
    void OnOpen();
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomFit();
    void OnMouseMove(const NotifyInfo& info);
    void OnWheel(const NotifyInfo& info);
    void OnKey(const NotifyInfo& info);
    // Decodes at the size the view needs, when it needs more than it holds; false when the
    // user cancels or the image does not decode.
    bool Decode(bool always);
    void Render();
    void ShowState();

    std::vector<uint8_t> imageBytes_;
    std::vector<uint8_t> editedProfile_;
    std::unique_ptr<ImageRenderer> renderer_;
    bool started_ = false;
};
