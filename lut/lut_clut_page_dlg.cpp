/*
 * Shows one grid node of a lut8 or lut16 table at a time and writes edited output values back into
 * it. The indices in indices_ are the shared state: scroll bars and index edits both change them,
 * bring each other's control into line, and then have the node's values shown again. Typed values
 * stay in the edits until the accept button stores them at the current node, so moving to another
 * node first replaces them. SetLut has to come before the page is set up, since the setup takes
 * its channel and grid counts from the lut.
 */
#include "lut/lut_clut_page_dlg.h"

#include <algorithm>
#include <cstdio>

#include "lut/clut_browse.h"
#include "model/encoding.h"
#include "platform/message_box.h"

CLutClutPage::CLutClutPage() : CPropertyPage(IDD_LUT_CLUT_PAGE) {}

// Keeps the pointers only, so the lut and the modified flag must outlive their use by the page.
// The controls follow at the next SetUp. Where both luts are given, lut8 is the one used.
void CLutClutPage::SetLut(iccLut8Type* lut8, iccLut16Type* lut16, int32_t* modified,
                          uint32_t outputColourSpace) {
    lut8_ = lut8;
    lut16_ = lut16;
    modified_ = modified;
    outputColourSpace_ = outputColourSpace;
}

// Built once and shared by all instances. All index edits lead to one handler, which finds its
// channel from the control id.
const MessageMap& CLutClutPage::GetMessageMap() const {
    static const MessageMap map = [] {
        MessageMap m;
        for (int id : kLutIndexEdits) m.push_back(MapEditChange(id, &CLutClutPage::OnIndexChange));
        m.push_back(MapClicked(kIdcAcceptChange, &CLutClutPage::OnAcceptChange));
        m.push_back(MapVScroll(&CLutClutPage::OnVScroll));
        return m;
    }();
    return map;
}

bool CLutClutPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    SetUp();
    return true;
}

// Each return to the page sets it up afresh, which puts every index back to 0.
bool CLutClutPage::OnSetActive() {
    SetUp();
    return true;
}

// Bounds every loop over the control id arrays, which have twelve entries even when the lut has
// more channels.
uint32_t CLutClutPage::ShownInputs() const {
    return std::min<uint32_t>(uint32_t(inputs_), kClutPageChannels);
}
uint32_t CLutClutPage::ShownOutputs() const {
    return std::min<uint32_t>(uint32_t(outputs_), kClutPageChannels);
}

void CLutClutPage::SetUp() {
    if (lut8_) {
        gridPoints_ = int32_t(lut8_->gridPoints);
        inputs_ = int32_t(lut8_->inputChannels);
        outputs_ = int32_t(lut8_->outputChannels);
    } else if (lut16_) {
        gridPoints_ = int32_t(lut16_->gridPoints);
        inputs_ = int32_t(lut16_->inputChannels);
        outputs_ = int32_t(lut16_->outputChannels);
    } else {
        return;
    }
    // Only a warning: the page goes on with the first twelve channels.
    if (inputs_ > 12 || outputs_ > 12) AfxMessageBox(kLutTooManyChannelsText, MB_ICONERROR);
    // Channels past the twelfth have no controls and stay at index 0.
    indices_.assign(std::max<size_t>(size_t(inputs_), kClutPageChannels), 0);
    char text[16];
    // Indices count from 0, so 33 grid points show 32 as the highest.
    std::snprintf(text, sizeof text, "%d", gridPoints_ - 1);
    SetDlgItemText(kIdcLutMaxIndex, text);
    for (uint32_t k = 0; k < ShownInputs(); ++k) {
        if (CWnd* edit = GetDlgItem(kLutIndexEdits[k])) edit->EnableWindow(true);
        if (CScrollBar* bar = GetScrollBar(kClutScrollBars[k])) {
            bar->EnableWindow(true);
            bar->SetScrollRange(0, std::max(gridPoints_ - 1, 0), true);
            bar->SetScrollPos(0, true);
        }
        SetDlgItemText(kLutIndexEdits[k], "0");
    }
    for (uint32_t k = ShownInputs(); k < kClutPageChannels; ++k) {
        if (CWnd* edit = GetDlgItem(kLutIndexEdits[k])) edit->EnableWindow(false);
        if (CWnd* bar = GetDlgItem(kClutScrollBars[k])) bar->EnableWindow(false);
    }
    for (uint32_t k = ShownOutputs(); k < kClutPageChannels; ++k)
        if (CWnd* edit = GetDlgItem(kLutValueEdits[k])) edit->ShowWindow(SW_HIDE);
    ShowNodeValues();
}

void CLutClutPage::ShowNodeValues() {
    if (lut8_)
        ShowValuesOf(*lut8_);
    else if (lut16_)
        ShowValuesOf(*lut16_);
}

// The lookup gets an index for every input of the lut, those without controls included, because
// the node's address depends on all of them.
template <class Lut>
void CLutClutPage::ShowValuesOf(Lut& lut) {
    // Null for a lut without CLUT or an index off the grid: nothing is addressed then.
    const auto* node = lut.GetClutNode(std::span<const uint32_t>(indices_.data(), size_t(inputs_)));
    if (!node) return;
    const bool lab = outputColourSpace_ == MakeSignature("Lab ");
    for (uint32_t k = 0; k < ShownOutputs(); ++k) {
        const uint32_t v = node[k];
        SetDlgItemText(kLutValueEdits[k], std::to_string(v));
        if (auto label = LutValueLabel(!Lut::kIsLut8, lab, k, v))
            SetDlgItemText(kLutValueLabels[k], *label);
    }
}

void CLutClutPage::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (!bar) return;
    const auto column =
        std::find(kClutScrollBars.begin(), kClutScrollBars.end(), bar->GetDlgCtrlID());
    const auto k = uint32_t(column - kClutScrollBars.begin());
    // An unknown bar leaves column at the end, and k is then no channel; both tests must pass
    // before indices_[k] is touched.
    if (column == kClutScrollBars.end() || k >= ShownInputs()) return;
    const int position =
        ScrollTarget(code, bar->GetScrollPos(), int(pos), std::max(gridPoints_ - 1, 0));
    bar->SetScrollPos(position, true);
    indices_[k] = uint32_t(position);
    SetDlgItemText(kLutIndexEdits[k], std::to_string(position));
    CPropertyPage::OnVScroll(code, pos, bar);
    ShowNodeValues();
}

void CLutClutPage::OnIndexChange(const NotifyInfo& info) {
    const auto column = std::find(kLutIndexEdits.begin(), kLutIndexEdits.end(), info.id);
    const auto k = uint32_t(column - kLutIndexEdits.begin());
    if (column == kLutIndexEdits.end() || k >= ShownInputs()) return;
    // Text that is no number, such as an emptied edit, keeps the previous index.
    if (auto index = ReadIndexEdit(GetDlgItemText(info.id))) indices_[k] = *index;
    const uint32_t g = uint32_t(std::max(gridPoints_, 0));
    // On a grid of 33 points, 40 becomes 32, and so does "-1", which reads as 4294967295. The g >
    // 0 test keeps g - 1 from wrapping round when there is no grid.
    if (g > 0 && indices_[k] > g - 1) {
        indices_[k] = g - 1;
        SetDlgItemText(info.id, std::to_string(indices_[k]));
    }
    if (CScrollBar* bar = GetScrollBar(kClutScrollBars[k]))
        bar->SetScrollPos(int(indices_[k]), true);
    ShowNodeValues();
}

void CLutClutPage::OnAcceptChange() {
    UpdateData(true);
    if (modified_) *modified_ = 1;
    if (lut8_)
        StoreValuesOf(*lut8_);
    else if (lut16_)
        StoreValuesOf(*lut16_);
}

// Writes through the node pointer into the lut itself. An edit that holds no number leaves its
// entry unchanged; others are clamped to the entry type's range before the cast, so "-5" is stored
// as 0.
template <class Lut>
void CLutClutPage::StoreValuesOf(Lut& lut) {
    auto* node = lut.GetClutNode(std::span<const uint32_t>(indices_.data(), size_t(inputs_)));
    if (!node) return;
    for (uint32_t k = 0; k < ShownOutputs(); ++k) {
        if (auto value = ReadValueEdit(GetDlgItemText(kLutValueEdits[k]), Lut::kMaxEntryValue))
            node[k] = static_cast<std::remove_reference_t<decltype(node[k])>>(*value);
    }
}
