/*
 * Shows an image file in a resizable dialog, converted through colour profiles, with zoom,
 * proofing and a pixel picker. The file's bytes are kept, Decode turns them into pixels only as
 * large as the view needs, Render converts those with the current settings, and OnPaint places the
 * result. The geometry is shared by decoding, painting and picking, so it has to be brought up to
 * date by Decode before the others use it. Handlers change the settings and call Render, which
 * ends in ShowState to bring the controls back in line.
 */
#include "viewers/image_dlg.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <utility>

#include "images/image_file.h"
#include "platform/display_profile.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/paint_dc.h"
#include "platform/progress_run.h"
#include "resources/ids_evaluation.h"

namespace {

// Labels and patterns alternate between the bars. Images are offered as well because
// SetProofProfile can take the profile embedded in one.
constexpr const char* kProfileFilter =
    "ICC Profiles (*.icc;*.icm)|*.icc;*.icm|Images|*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.webp;*.heic;"
    "*.heif;*.avif;*.jxl|All Files (*.*)|*.*||";
// The picture's area: from below the proof row to above the picker, in dialog units.
constexpr int kAreaTopUnits = 43;
constexpr int kAreaBottomUnits = 223;
constexpr int kAreaSideUnits = 7;

// A file that cannot be opened and an empty file both give an empty vector, which the callers
// treat as a failure.
std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string FileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The image is not read here: OnInitDialog opens the path once the controls exist.
CImageDlg::CImageDlg(std::string path, std::vector<uint8_t> editedProfile, CWnd* parent)
    : CDialog(IDD_IMAGE_VIEW, parent),
      imagePath(std::move(path)),
      editedProfile_(std::move(editedProfile)) {}

CImageDlg::~CImageDlg() = default;

const MessageMap& CImageDlg::GetMessageMap() const {
    // Built on the first call and shared by every instance, so it may hold member pointers but
    // nothing that belongs to one dialog.
    static const MessageMap map = {
        MapSelChange(kIdcImageMode, &CImageDlg::OnMode),
        MapSelChange(kIdcImageIntent, &CImageDlg::OnIntent),
        MapClicked(kIdcImageBlackPoint, &CImageDlg::OnBlackPoint),
        MapClicked(kIdcImageGamutWarning, &CImageDlg::OnGamutWarning),
        MapClicked(kIdcImageProofProfile, &CImageDlg::OnProofProfile),
        MapClicked(kIdcImageOpen, &CImageDlg::OnOpen),
        MapClicked(kIdcImageZoomIn, &CImageDlg::OnZoomIn),
        MapClicked(kIdcImageZoomOut, &CImageDlg::OnZoomOut),
        MapClicked(kIdcImageZoomFit, &CImageDlg::OnZoomFit),
        MapNotify(Notify::MouseHover, kAnyControl, &CImageDlg::OnMouseMove),
        MapNotify(Notify::MouseWheel, kAnyControl, &CImageDlg::OnWheel),
        MapNotify(Notify::WindowKey, kAnyControl, &CImageDlg::OnKey),
    };
    return map;
}

CRect CImageDlg::ImageArea() const {
    CRect client;
    GetClientRect(&client);
    // The last two values are not treated alike: right is the margin to keep on the right side,
    // bottom is a position in the unenlarged dialog. A client 100 pixels taller than the template
    // moves the area's bottom down by 100.
    CRect units(kAreaSideUnits, kAreaTopUnits, kAreaSideUnits, kAreaBottomUnits);
    MapDialogRect(&units);
    const CSize least = GetTemplateSize();
    // What stands below the area keeps its distance from the window's bottom.
    return CRect(units.left, units.top, client.Width() - units.right,
                 units.bottom + (client.Height() - least.cy));
}

bool CImageDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CRect units(kAreaSideUnits, kAreaTopUnits, kAreaSideUnits, kAreaBottomUnits);
    MapDialogRect(&units);
    const CSize least = GetTemplateSize();
    SetGrowingArea(CRect(units.left, units.top, least.cx - units.right, units.bottom));
    // The profiles must be in the settings before OpenImage below, because its Render hands the
    // settings to the renderer.
    settings.outputProfile = DisplayProfileBytes(this);
    settings.sourceProfile = editedProfile_;
    if (CComboBox* box = GetComboBox(kIdcImageMode)) box->SetCurSel(int(settings.mode));
    if (CComboBox* box = GetComboBox(kIdcImageIntent)) box->SetCurSel(settings.intent);
    // From here on the size and selection handlers act; before this they return at once, as the
    // settings are not filled in yet.
    started_ = true;
    // The path equals imagePath, so OpenImage keeps the edited profile set above as the source
    // profile.
    if (!imagePath.empty()) OpenImage(imagePath);
    ShowState();
    return true;
}

bool CImageDlg::OpenImage(const std::string& path) {
    std::vector<uint8_t> bytes = ReadWholeFile(path);
    // Tested before anything is changed, so a file that cannot be shown leaves the current image
    // and its settings as they were.
    if (bytes.empty() || DetectImageFormat(bytes) == ImageFormat::Unknown) {
        AfxMessageBox("The file " + FileName(path) + " is no image that can be shown.",
                      MB_OK | MB_ICONWARNING);
        return false;
    }
    const bool sameImage = path == imagePath && !imageBytes_.empty();
    imageBytes_ = std::move(bytes);
    // The edited profile belongs to the image the dialog was opened with. Another path drops it,
    // and returning to the first image later does not bring it back; reopening the current path
    // keeps it.
    if (!sameImage && path != imagePath) settings.sourceProfile.clear();
    imagePath = path;
    geometry = ImageViewGeometry{};
    // A full size of 0 tells Decode that the new image's dimensions are still unknown, so that the
    // old image's size does not bound the request.
    decoded = DecodedImage{};
    SetWindowText("Image - " + FileName(path));
    if (!Decode(true)) {
        ShowState();
        return false;
    }
    Render();
    return true;
}

// With always false this decodes only when the pixels in hand are too few for the view. It returns
// true when decoded is fit for use, whether or not it was replaced, so callers compare widths to
// see if a new rendering is due.
bool CImageDlg::Decode(bool always) {
    const CRect area = ImageArea();
    // Stored before the first return, since placement and picking need the current area even when
    // nothing is decoded.
    geometry.areaLeft = area.left;
    geometry.areaTop = area.top;
    geometry.areaWidth = area.Width();
    geometry.areaHeight = area.Height();
    if (imageBytes_.empty()) return false;
    const auto box = DecodeBoxFor(geometry);
    // Either side reaching the box is enough, and so is a full-size decoding, as no more detail
    // exists. For an image 6000 wide decoded at 1500, a box 1200 wide needs no new decoding.
    const bool enough =
        decoded.width > 0 && (decoded.width == decoded.fullWidth || decoded.width >= box.first ||
                              decoded.height >= box.second);
    if (!always && enough) return true;
    // Decoding goes into a separate object, so a cancelled or failed run leaves the previous
    // pixels and geometry in place.
    DecodedImage fresh;
    ImageOutcome outcome;
    DecodeRequest request;
    // Before the first decoding the image's size is not known: the area bounds it.
    request.maxWidth =
        decoded.fullWidth == 0 ? uint32_t(std::max(1L, long(area.Width()))) : box.first;
    // The floor of 1 keeps a window shrunk to nothing from turning a negative height into a huge
    // unsigned one.
    request.maxHeight =
        decoded.fullHeight == 0 ? uint32_t(std::max(1L, long(area.Height()))) : box.second;
    const bool finished =
        RunWithProgress(this, "Decoding the image", [&](const WorkProgress& progress) {
            request.progress = [&](uint64_t done, uint64_t total) {
                return progress(total == 0 ? 0.0 : double(done) / double(total));
            };
            outcome = DecodeImage(imageBytes_, request, fresh);
        });
    // A stop can show up in either place: the progress run did not finish, or the decoder returned
    // its own cancelled status.
    if (!finished || outcome.status == kStatusImageCancelled) {
        status = "The decoding was cancelled.";
        return false;
    }
    if (!outcome.ok()) {
        status = ImageOutcomeText(outcome);
        AfxMessageBox(status, MB_OK | MB_ICONWARNING);
        return false;
    }
    decoded = std::move(fresh);
    geometry.fullWidth = decoded.fullWidth;
    geometry.fullHeight = decoded.fullHeight;
    geometry.decodedWidth = decoded.width;
    geometry.decodedHeight = decoded.height;
    // The centre is in full-size image pixels, 3000, 2000 for a 6000 by 4000 image. Outside fit
    // mode it is left alone, so a sharper decoding does not move the view.
    if (geometry.fit) {
        geometry.centreX = decoded.fullWidth / 2.0;
        geometry.centreY = decoded.fullHeight / 2.0;
    }
    return true;
}

// Rebuilds the renderer from the current settings, so it must run after any change to them. The
// old picture and picker lines go first, because they no longer match.
void CImageDlg::Render() {
    renderer_.reset();
    rendered = RenderedImage{};
    pickerLines.clear();
    if (decoded.width == 0) {
        ShowState();
        return;
    }
    renderer_ = std::make_unique<ImageRenderer>(decoded.model, decoded.bitsPerSample,
                                                decoded.profile, settings);
    // With an unusable renderer the rendered picture stays empty: OnPaint leaves the area grey and
    // the status gives the reason.
    if (!renderer_->usable()) {
        status = "Cannot show the image: " + renderer_->reason() + ".";
    } else {
        // A picture of up to 4096 pixels a side takes Little CMS a moment: the user may stop it.
        RenderedImage fresh;
        bool done = false;
        const bool finished =
            RunWithProgress(this, "Showing the image", [&](const WorkProgress& progress) {
                done = renderer_->Render(decoded, fresh, [&](uint64_t rows, uint64_t total) {
                    return progress(total == 0 ? 1.0 : double(rows) / double(total));
                });
            });
        // The renderer survives a cancelled run, so the picker still reads pixels. The rendered
        // width stays 0 and differs from the decoded one, which makes the next resize or zoom step
        // render again.
        if (!finished || !done) {
            status = "Showing the image was cancelled.";
            ShowState();
            return;
        }
        rendered = std::move(fresh);
        status = renderer_->note().empty() ? decoded.note : renderer_->note();
        // The cast matters: toupper is undefined for negative char values, which bytes beyond
        // ASCII can be.
        if (!status.empty()) status[0] = char(std::toupper(static_cast<unsigned char>(status[0])));
        if (!status.empty()) status += ".";
    }
    ShowState();
}

void CImageDlg::ShowState() {
    SetDlgItemText(kIdcImageStatus, status);
    SetDlgItemText(kIdcImageZoomText, decoded.width > 0 ? ZoomText(geometry) : "");
    SetDlgItemText(kIdcImageProofName, proofName.empty() ? "No proof profile" : proofName);
    if (CButton* check = GetButton(kIdcImageGamutWarning)) {
        check->SetCheck(settings.gamutWarning ? 1 : 0);
    }
    if (CButton* check = GetButton(kIdcImageBlackPoint)) {
        check->SetCheck(settings.blackPointCompensation ? 1 : 0);
    }
    // Set from the settings rather than left as clicked, so a proof mode the user backed out of
    // returns to the mode in force.
    if (CComboBox* box = GetComboBox(kIdcImageMode)) box->SetCurSel(int(settings.mode));
    if (CWnd* check = GetDlgItem(kIdcImageGamutWarning)) {
        check->EnableWindow(settings.mode == ViewMode::Proof);
    }
    if (CListBox* list = GetListBox(kIdcImagePicker)) {
        list->ResetContent();
        for (const std::string& line : pickerLines) list->AddString(line);
    }
    InvalidateRect(nullptr, true);
}

void CImageDlg::OnPaint() {
    CPaintDC dc(this);
    const CRect area = ImageArea();
    dc.FillSolidRect(area, RGB(128, 128, 128));
    if (rendered.width == 0) return;
    // A zoomed picture can reach beyond its area and would otherwise paint over the controls.
    dc.IntersectClipRect(area.left, area.top, area.right, area.bottom);
    const ImagePlacement placement = PlaceImage(geometry);
    dc.DrawRgbImage(placement.left, placement.top, placement.scale, rendered.width, rendered.height,
                    rendered.rgb.data());
    dc.SelectClipRgn(nullptr);
}

void CImageDlg::OnSize(int, int) {
    if (!started_) return;
    // Decode also records the new area, so it is called even when the pixels suffice.
    if (Decode(false) && renderer_ && decoded.width != rendered.width) Render();
    ShowState();
}

void CImageDlg::OnMode() {
    const CComboBox* box = GetComboBox(kIdcImageMode);
    if (!started_ || !box || box->GetCurSel() < 0) return;
    // The list index is cast directly, so the entries must stand in the order of ViewMode; the
    // intent list is likewise used by index.
    const auto mode = ViewMode(box->GetCurSel());
    // Proofing needs a profile, so one is asked for first. If none is chosen the mode is still
    // unchanged, and ShowState resets the list.
    if (mode == ViewMode::Proof && settings.proofProfile.empty()) {
        OnProofProfile();
        if (settings.proofProfile.empty()) {
            ShowState();
            return;
        }
    }
    settings.mode = mode;
    Render();
}

void CImageDlg::OnIntent() {
    const CComboBox* box = GetComboBox(kIdcImageIntent);
    if (!started_ || !box || box->GetCurSel() < 0) return;
    settings.intent = box->GetCurSel();
    Render();
}

void CImageDlg::OnBlackPoint() {
    const CButton* check = GetButton(kIdcImageBlackPoint);
    if (!started_ || !check) return;
    settings.blackPointCompensation = check->GetCheck() != 0;
    Render();
}

void CImageDlg::OnGamutWarning() {
    const CButton* check = GetButton(kIdcImageGamutWarning);
    if (!started_ || !check) return;
    settings.gamutWarning = check->GetCheck() != 0;
    Render();
}

bool CImageDlg::SetProofProfile(const std::string& path) {
    std::vector<uint8_t> bytes = ReadWholeFile(path);
    std::vector<uint8_t> profile;
    // An image contributes its embedded profile; anything else is taken to be a profile itself. A
    // failed extraction leaves the profile empty, which is refused below.
    if (DetectImageFormat(bytes) != ImageFormat::Unknown) {
        if (!ExtractProfile(bytes, profile).ok()) profile.clear();
    } else {
        profile = std::move(bytes);
    }
    // Little CMS must take it as the profile of a device.
    RenderSettings trial = settings;
    trial.mode = ViewMode::Proof;
    trial.proofProfile = profile;
    // The trial uses a copy of the settings and a plain 8-bit RGB model, so a profile can be
    // checked with no image open and a refused one changes nothing.
    const ImageRenderer check(SampleModel::Rgb, 8, {}, trial);
    if (profile.empty() || !check.usable()) {
        AfxMessageBox("The file " + FileName(path) + " gives no profile to proof with" +
                          (profile.empty() ? std::string(".") : ": " + check.reason() + "."),
                      MB_OK | MB_ICONWARNING);
        return false;
    }
    settings.proofProfile = std::move(profile);
    proofName = FileName(path);
    // Choosing a profile also switches to proofing, whichever mode was selected before.
    settings.mode = ViewMode::Proof;
    Render();
    return true;
}

void CImageDlg::OnProofProfile() {
    CFileDialog dialog(true, "icc", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kProfileFilter,
                       this);
    dialog.GetOFN().lpstrTitle = "Proof Profile";
    if (dialog.DoModal() != IDOK) return;
    SetProofProfile(dialog.GetPathName());
}

void CImageDlg::OnOpen() {
    std::string filter = std::string("Images|") + ImageFilePatterns() + "|All Files (*.*)|*.*||";
    CFileDialog dialog(true, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter.c_str(),
                       this);
    dialog.GetOFN().lpstrTitle = "Open Image";
    if (dialog.DoModal() != IDOK) return;
    OpenImage(dialog.GetPathName());
}

void CImageDlg::ZoomStep(int direction, int32_t x, int32_t y) {
    if (decoded.width == 0) return;
    ZoomAbout(geometry, NextZoom(ShownZoom(geometry), direction), x, y);
    // Stepping out normally finds enough pixels and only repaints. If a needed decoding is
    // cancelled, the old pixels stay and ShowState still repaints with the new geometry.
    if (Decode(false) && decoded.width != rendered.width) Render();
    ShowState();
}

void CImageDlg::ZoomToFit() {
    geometry.fit = true;
    ShowState();
}

void CImageDlg::OnZoomIn() {
    const CRect area = ImageArea();
    // Buttons and keys carry no position, so the zoom is about the middle of the area; the wheel
    // uses the pointer's.
    ZoomStep(1, (area.left + area.right) / 2, (area.top + area.bottom) / 2);
}

void CImageDlg::OnZoomOut() {
    const CRect area = ImageArea();
    ZoomStep(-1, (area.left + area.right) / 2, (area.top + area.bottom) / 2);
}

void CImageDlg::OnZoomFit() {
    ZoomToFit();
}

void CImageDlg::OnWheel(const NotifyInfo& info) {
    // Only the sign counts: a large wheel movement in one notice is still one step.
    if (info.wheel != 0) ZoomStep(info.wheel > 0 ? 1 : -1, info.x, info.y);
}

void CImageDlg::OnKey(const NotifyInfo& info) {
    // Ctrl+0 has to be tested before the branch that drops every other Ctrl combination.
    if (info.key == '0' && info.withControl) {
        ZoomToFit();
    } else if (info.withControl) {
        return;
    } else if (info.key == VK_ADD || info.key == VK_OEM_PLUS) {
        OnZoomIn();
    } else if (info.key == VK_SUBTRACT) {
        OnZoomOut();
    }
}

// Off the picture, or without a usable renderer, the last reading stays in the list.
void CImageDlg::PickAt(int32_t x, int32_t y) {
    const auto pixel = PixelUnder(geometry, x, y);
    if (!pixel || !renderer_ || !renderer_->usable()) return;
    const PixelReading reading = renderer_->Read(decoded, pixel->first, pixel->second);
    pickerLines = PixelReadingLines(reading);
    // Only the list is refilled, as ShowState would repaint the whole window on each mouse move.
    // The lines are also kept in pickerLines, from which ShowState fills the list again.
    if (CListBox* list = GetListBox(kIdcImagePicker)) {
        list->ResetContent();
        for (const std::string& line : pickerLines) list->AddString(line);
    }
}

void CImageDlg::OnMouseMove(const NotifyInfo& info) {
    PickAt(info.x, info.y);
}
