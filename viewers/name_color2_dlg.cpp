/*
 * Shows one record of a host-order tag image and keeps the index field, the scroll bar and the
 * values in step. OnScroll only works out an index and writes it into the field; the resulting
 * change notification reaches OnIndexChange, which checks the number, calls ShowColour and moves
 * the bar. Typing takes the same path, so both ways of choosing a colour share one check. The
 * image must have been through NamedColorToHostOrder first.
 */
#include "viewers/name_color2_dlg.h"

#include <algorithm>
#include <climits>

#include "platform/message_box.h"
#include "viewers/named_colour.h"

namespace {

constexpr int kMaxTypedIndex = 65535;
constexpr int kMaxPcsLabelChars = 16;

}  // namespace

// deviceCount is read from the parameter, not from the image member: members are initialised in
// declaration order, and image is declared later and not yet bound.
CNameColor2Dlg::CNameColor2Dlg(const std::vector<uint8_t>& hostImage, uint32_t pcsSignature,
                               CWnd* parent)
    : CDialog(IDD_NAMED_COLOR, parent),
      deviceCount(ReadNamedColorHeader(hostImage).deviceCount),
      image(hostImage),
      pcs(pcsSignature) {
    // Set before the dialog opens, because DoDataExchange copies these texts into the label
    // controls.
    const std::vector<std::string> labels = PcsLabelTexts(pcs);
    for (int k = 0; k < 3; ++k) pcsLabels[k] = labels[size_t(k)];
}

const MessageMap& CNameColor2Dlg::GetMessageMap() const {
    static const MessageMap map = {
        MapHScroll(&CNameColor2Dlg::OnScroll, kIdcColourScroll),
        MapEditChange(kIdcColourIndex, &CNameColor2Dlg::OnIndexChange),
    };
    return map;
}

void CNameColor2Dlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, kIdcColourIndex, colourIndex);
    // Only the upper bound is checked: a negative index is taken and shows the first colour.
    DDV_MinMaxInt(dx, colourIndex, INT_MIN, kMaxTypedIndex);
    // The labels also travel back when the index is read; the longest, such as "CIE L*:", has 7
    // characters and passes the limit.
    for (int k = 0; k < 3; ++k) {
        DDX_Text(dx, kIdcPcsLabel0 + k, pcsLabels[k]);
        DDV_MaxChars(dx, pcsLabels[k], kMaxPcsLabelChars);
    }
}

bool CNameColor2Dlg::OnInitDialog() {
    CDialog::OnInitDialog();
    started_ = true;
    const NamedColorHeader header = ReadNamedColorHeader(image);
    colourCount = header.count;
    SetDlgItemText(kIdcVendorFlag, VendorFlagText(header.vendorFlag));
    SetDlgItemText(kIdcColourCount, CountText(header.count));
    SetDlgItemText(kIdcDeviceCount, CountText(deviceCount));
    SetDlgItemText(kIdcNamePrefix, header.prefix);
    SetDlgItemText(kIdcNameSuffix, header.suffix);
    if (CScrollBar* bar = GetScrollBar(kIdcColourScroll)) {
        // The count is a 32-bit number from the tag, but the bar takes an int: a count of
        // 4294967295 would give a last index beyond INT_MAX, so the range stops there.
        bar->SetScrollRange(0, int(std::min<int64_t>(LastColourIndex(colourCount), INT_MAX)));
        bar->SetScrollPos(0);
    }
    if (deviceCount > kShownDeviceValues) {
        AfxMessageBox(kTooManyDevicePlanesText);
        return false;
    }
    // Greys the labels of channels the tag lacks: with three device values, labels 3 to 7 are
    // disabled.
    for (uint32_t k = deviceCount; k < kShownDeviceValues; ++k)
        if (CWnd* label = GetDlgItem(kIdcChannelLabel0 + int(k))) label->EnableWindow(false);
    ShowColour(0);
    return true;
}

void CNameColor2Dlg::ShowColour(uint32_t n) {
    const NamedColorRecord record = ReadNamedColorRecord(image, deviceCount, n);
    SetDlgItemText(kIdcRootName, record.rootName);
    for (uint32_t k = 0; k < 3; ++k)
        SetDlgItemText(kIdcPcsValue0 + int(k),
                       k < record.pcsCount ? PcsValueText(pcs, int(k), record.pcs[k]) : "");
    // The record holds at most eight device values, so these ids stay within the row of value
    // fields.
    for (size_t k = 0; k < record.device.size(); ++k)
        SetDlgItemText(kIdcDeviceValue0 + int(k), DeviceValueText(record.device[k]));
    // A record cut short by the end of the tag shows no values for what is missing.
    for (size_t k = record.device.size(); k < std::min(deviceCount, kShownDeviceValues); ++k)
        SetDlgItemText(kIdcDeviceValue0 + int(k), "");
}

void CNameColor2Dlg::OnScroll(UINT code, UINT pos, CScrollBar* bar) {
    CScrollBar* scroll = bar ? bar : GetScrollBar(kIdcColourScroll);
    // Without a scroll bar the current index serves as the position.
    const int64_t p = scroll ? scroll->GetScrollPos() : colourIndex;
    const int64_t index = ScrolledColourIndex(code, p, pos, colourCount);
    if (scroll) scroll->SetScrollPos(int(index));
    SetDlgItemText(kIdcColourIndex, std::to_string(index));
    CWnd::OnHScroll(code, pos, bar);
}

void CNameColor2Dlg::OnIndexChange() {
    if (!started_) return;
    // When the text fails the exchange or its upper bound, the colour on show stays.
    if (!UpdateData(true)) return;
    if (colourIndex < 0) colourIndex = 0;
    const int64_t last = LastColourIndex(colourCount);
    // With 10 colours the last index is 9: typing 12 brings up the message, then the field is set
    // to 9 and record 9 is shown.
    if (colourIndex > last) {
        AfxMessageBox(MaximumIndexText(last));
        colourIndex = int(last);
        SetDlgItemText(kIdcColourIndex, std::to_string(colourIndex));
    }
    ShowColour(uint32_t(colourIndex));
    if (CScrollBar* bar = GetScrollBar(kIdcColourScroll)) bar->SetScrollPos(colourIndex);
}
