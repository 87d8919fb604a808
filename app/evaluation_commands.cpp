/*
 * Opens the evaluation windows on a serialised copy of the profile in memory, so that they show
 * unsaved edits. RunEvaluationCommand picks the Show function for a menu id; each of those gets
 * its bytes from ProfileInMemory, stops if there are none, and runs a modal dialog. The image view
 * is called separately and can work without a profile. The round-trip report also reads the file
 * on disk, to set its result beside that of the profile in memory.
 */
#include "app/evaluation_commands.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "app/prisolt_dlg.h"
#include "colour/round_trip.h"
#include "images/image_profile.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/progress_run.h"
#include "reports/large_text_dlg.h"
#include "viewers/colour_calc_dlg.h"
#include "viewers/gamut3d_dlg.h"
#include "viewers/gamut_dlg.h"
#include "viewers/image_dlg.h"

namespace {

std::string DisplayName(const CPrisoltDlg& window) {
    const std::string name = iccProfileRW::FileNameFromPath(window.filePath);
    return name.empty() ? std::string("Profile") : name;
}

// The bytes of the profile in memory, or none (with a box) when there is no profile.
std::vector<uint8_t> ProfileInMemory(CPrisoltDlg& window) {
    // An empty result means the user has already been told why, so callers just return.
    if (window.profile.tagCount <= 0) {
        AfxMessageBox(kNothingToEvaluateText, MB_OK | MB_ICONINFORMATION);
        return {};
    }
    std::vector<uint8_t> bytes = EvaluationBytes(window.profile);
    if (bytes.empty())
        AfxMessageBox("The profile in memory cannot be serialised.", MB_OK | MB_ICONWARNING);
    return bytes;
}

std::vector<uint8_t> FileAsOpened(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be read gives no bytes, which RoundTripTexts takes as having no second
    // report to make.
    if (!in) return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

void AppendEvaluationCommands(CMenu& menu) {
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kIdmGamutView, kGamutViewItem);
    menu.AppendMenu(MF_STRING, kIdmGamut3d, kGamut3dItem);
    menu.AppendMenu(MF_STRING, kIdmColourCalculator, kColourCalculatorItem);
    menu.AppendMenu(MF_STRING, kIdmRoundTrip, kRoundTripItem);
}

bool RunEvaluationCommand(CPrisoltDlg& window, UINT id) {
    // Windows keeps the low four bits of a window menu command for its own use, so they are masked
    // off before comparing: 0x0023 becomes 0x0020. New ids must therefore be multiples of 16.
    switch (id & 0xFFF0) {
        case kIdmGamutView:
            ShowGamutView(window);
            return true;
        case kIdmGamut3d:
            ShowGamut3d(window);
            return true;
        case kIdmColourCalculator:
            ShowColourCalculator(window);
            return true;
        case kIdmRoundTrip:
            ShowRoundTripReport(window);
            return true;
        default:
            return false;
    }
}

void ShowGamutView(CPrisoltDlg& window) {
    std::vector<uint8_t> bytes = ProfileInMemory(window);
    if (bytes.empty()) return;
    CGamutDlg dialog(std::move(bytes), DisplayName(window), &window);
    dialog.DoModal();
}

void ShowGamut3d(CPrisoltDlg& window) {
    std::vector<uint8_t> bytes = ProfileInMemory(window);
    if (bytes.empty()) return;
    CGamut3dDlg dialog(std::move(bytes), DisplayName(window), &window);
    dialog.DoModal();
}

void ShowColourCalculator(CPrisoltDlg& window) {
    std::vector<uint8_t> bytes = ProfileInMemory(window);
    if (bytes.empty()) return;
    CColourCalcDlg dialog(std::move(bytes), VideoCardCurvesOf(window.profile), DisplayName(window),
                          &window);
    dialog.DoModal();
}

void ShowImageView(CPrisoltDlg& window) {
    std::string path;
    std::vector<uint8_t> edited;
    // With an image as the source, its path is used together with the profile as edited. Otherwise
    // the user picks a file and edited stays empty, as the profile in memory does not belong to
    // that image.
    if (window.ImageSource() != ImageFormat::Unknown) {
        path = window.filePath;
        if (window.profile.tagCount > 0) edited = EvaluationBytes(window.profile);
    } else {
        // The filter is made of label and pattern pairs divided by '|', and a double '|' ends it.
        const std::string filter =
            std::string("Images|") + ImageFilePatterns() + "|All Files (*.*)|*.*||";
        CFileDialog dialog(true, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                           filter.c_str(), &window);
        dialog.GetOFN().lpstrTitle = "Open Image";
        if (dialog.DoModal() != IDOK) return;
        path = dialog.GetPathName();
    }
    CImageDlg dialog(path, std::move(edited), &window);
    dialog.DoModal();
}

std::string RoundTripReportText(const std::string& inMemory, const std::string& asOpened) {
    std::string text = "Profile in memory\n" + inMemory;
    // The second part is left out when there is no report on the file or when both reports read
    // the same, which spares the user a repetition.
    if (!asOpened.empty() && asOpened != inMemory) text += "\nFile as opened\n" + asOpened;
    return text;
}

namespace {

// The report of the profile in memory (and of the file as opened, where it differs), with or
// without black point compensation; nothing when the user stopped it.
std::optional<std::string> RoundTripTexts(CWnd& window, const std::vector<uint8_t>& bytes,
                                          const std::vector<uint8_t>& opened, bool bpc) {
    std::string inMemory, asOpened;
    const bool finished =
        RunWithProgress(&window, "Round-trip accuracy", [&](const WorkProgress& progress) {
            ColourEvaluator evaluator(bytes, bpc);
            const RoundTripReport report = EvaluateRoundTrips(evaluator, [&](double share) {
                // With a file to compare, this run fills the first half of the bar and the other
                // run the second: a share of 0.6 shows as 0.3 here and as 0.8 there.
                return progress(opened.empty() ? share : share / 2);
            });
            // Leaving inMemory empty makes the function return nullopt below, so a stopped run
            // shows no partial report.
            if (report.cancelled) return;
            inMemory = RoundTripText(report);
            if (opened.empty()) return;
            ColourEvaluator file(opened, bpc);
            const RoundTripReport original =
                EvaluateRoundTrips(file, [&](double share) { return progress(0.5 + share / 2); });
            if (!original.cancelled) asOpened = RoundTripText(original);
        });
    if (!finished || inMemory.empty()) return std::nullopt;
    return RoundTripReportText(inMemory, asOpened);
}

}  // namespace

void ShowRoundTripReport(CPrisoltDlg& window) {
    const std::vector<uint8_t> bytes = ProfileInMemory(window);
    if (bytes.empty()) return;
    // Read once, so that switching black point compensation compares against the same bytes even
    // if the file changes while the report is open.
    const std::vector<uint8_t> opened = FileAsOpened(window.filePath);
    std::optional<std::string> text = RoundTripTexts(window, bytes, opened, false);
    if (!text) return;
    CLargeTextDlg report(std::move(*text), "Round-Trip Accuracy", &window);
    // The callback recalculates both reports with the option's new value and shows its progress
    // over the report window. It holds references to bytes, opened and report, which outlive the
    // modal run below. A run the user stops yields nullopt instead of a text.
    report.SetOption(kBlackPointItem, false,
                     [&](bool bpc) { return RoundTripTexts(report, bytes, opened, bpc); });
    report.DoModal();
}
