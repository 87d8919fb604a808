/*
 * Runs the dialog that walks a CLUT element node by node. OnInitDialog lists the CLUTs and calls
 * ShowElement, which loads the grid, resets the indices and refreshes each channel and the node.
 * Scroll and edit events change one entry of indices_, bring the channel's other control into line
 * and end in ShowNode. The handlers rely on grid_ and indices_ having the same length.
 */
#include "lut/mpet_clut_dlg.h"

#include <algorithm>

#include "lut/clut_browse.h"
#include "lut/mpet_clut_browse.h"

// ShowChannel indexes the control id tables with every k below kMpetClutChannels.
static_assert(kMpetClutChannelSlots == int(kMpetClutChannels),
              "one channel slot for every input a CLUT element can have");

CMpetClutDlg::CMpetClutDlg(const iccMultiProcessElementsType& tag, std::string caption,
                           CWnd* parent)
    : CDialog(IDD_MPET_CLUT, parent), tag_(tag), caption_(std::move(caption)) {}

const MessageMap& CMpetClutDlg::GetMessageMap() const {
    // Built once, on the first call, and shared by all instances, so it must hold nothing that
    // belongs to one dialog. All index edits share one handler, which tells them apart by info.id.
    static const MessageMap map = [] {
        MessageMap m;
        m.push_back(MapSelChange(kIdcMpetClutElement, &CMpetClutDlg::OnElementChange));
        for (int id : kMpetClutIndexEdits)
            m.push_back(MapEditChange(id, &CMpetClutDlg::OnIndexChange));
        m.push_back(MapHScroll(&CMpetClutDlg::OnHScroll));
        return m;
    }();
    return map;
}

bool CMpetClutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(caption_);
    cluts_ = MpetClutElements(tag_);
    if (CComboBox* combo = GetComboBox(kIdcMpetClutElement)) {
        // Entries are added in the order of cluts_, because OnElementChange uses the selected row
        // as an index into it.
        for (size_t position : cluts_)
            combo->AddString(MpetClutChoiceText(tag_.elements[position], position));
        combo->SetCurSel(0);
        // A single CLUT leaves nothing to choose.
        combo->EnableWindow(cluts_.size() > 1);
    }
    // Also right for a tag without CLUTs: Element() gives null, and the channels are shown as
    // unused.
    ShowElement(0);
    return true;
}

const MpetElement* CMpetClutDlg::Element() const {
    return choice_ < cluts_.size() ? &tag_.elements[cluts_[choice_]] : nullptr;
}

std::optional<uint32_t> CMpetClutDlg::ChannelOf(const MpetChannelIds& ids, int id) const {
    const auto slot = std::find(ids.begin(), ids.end(), id);
    const auto k = uint32_t(slot - ids.begin());
    // An id that is not found and a slot past the element's inputs both give nothing, so callers
    // may index grid_ and indices_ with the result unchecked.
    if (slot == ids.end() || k >= grid_.size()) return std::nullopt;
    return k;
}

void CMpetClutDlg::ShowElement(size_t choice) {
    choice_ = choice;
    const MpetElement* element = Element();
    // grid_ and indices_ are replaced together before any control is touched, so a handler that
    // runs during the updates below finds them matching.
    grid_ = element ? MpetClutGridPoints(*element) : std::vector<uint32_t>{};
    indices_.assign(grid_.size(), 0);
    SetDlgItemText(kIdcMpetClutGrid, element ? MpetClutGridText(*element) : "");
    for (uint32_t k = 0; k < kMpetClutChannels; ++k) ShowChannel(k);
    ShowNode();
}

void CMpetClutDlg::ShowChannel(uint32_t k) {
    const bool used = k < grid_.size();
    // The last index, not the count: 17 points give 16. A count of 0 is held at 0 to keep the
    // range valid, and the controls are disabled above.
    const int last = used ? std::max(int(grid_[k]) - 1, 0) : 0;
    for (int id : {kMpetClutChannelLabels[k], kMpetClutIndexEdits[k], kMpetClutScrollBars[k],
                   kMpetClutRanges[k]})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(used && grid_[k] > 0);
    if (CScrollBar* bar = GetScrollBar(kMpetClutScrollBars[k])) {
        bar->SetScrollRange(0, last, true);
        // The thumb as long as a page step: its place reads even on a bar of two points.
        bar->SetPageSize(kScrollPageStep);
        bar->SetScrollPos(0, true);
    }
    SetDlgItemText(kMpetClutRanges[k], used ? MpetClutRangeText(grid_[k]) : "");
    SetDlgItemText(kMpetClutIndexEdits[k], used ? "0" : "");
}

void CMpetClutDlg::ShowNode() {
    const MpetElement* element = Element();
    CListBox* values = GetListBox(kIdcMpetClutValues);
    if (!element || !values) return;
    const uint64_t node = ClutNodeNumber(indices_, grid_);
    SetDlgItemText(kIdcMpetClutNode, MpetClutNodeText(*element, node));
    const std::optional<uint64_t> first = MpetClutFirstValue(*element, node);
    // The node number can be shown even when the values do not fit the grid; the list is then
    // emptied so that no lines of an earlier node remain.
    if (!first) {
        values->ResetContent();
        return;
    }
    // The lines are formatted as the list shows them: a node may have thousands of outputs.
    values->SetLineSource(element->outputs, [element, first = *first](int64_t k) {
        return MpetClutValueLine(*element, first, uint32_t(k));
    });
}

void CMpetClutDlg::OnElementChange() {
    CComboBox* combo = GetComboBox(kIdcMpetClutElement);
    const int choice = combo ? combo->GetCurSel() : -1;
    // The row is -1 without a combo box, and the sign test must come before the cast to size_t.
    if (choice >= 0 && size_t(choice) < cluts_.size()) ShowElement(size_t(choice));
}

void CMpetClutDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (!bar) return;
    const std::optional<uint32_t> k = ChannelOf(kMpetClutScrollBars, bar->GetDlgCtrlID());
    // With no grid points the last index would be -1, so such a channel is left alone.
    if (!k || grid_[*k] == 0) return;
    const int position = ClutIndexTarget(code, bar->GetScrollPos(), int(pos), int(grid_[*k]) - 1);
    bar->SetScrollPos(position, true);
    // Stored before the edit text is set, so a change notice from that text meets the new index.
    indices_[*k] = uint32_t(position);
    SetDlgItemText(kMpetClutIndexEdits[*k], std::to_string(position));
    ShowNode();
}

void CMpetClutDlg::OnIndexChange(const NotifyInfo& info) {
    const std::optional<uint32_t> k = ChannelOf(kMpetClutIndexEdits, info.id);
    if (!k) return;
    const std::string text = GetDlgItemText(info.id);
    const std::optional<uint32_t> typed = ReadIndexEdit(text);
    // Text that yields no number leaves the index, the bar and the node as they were.
    if (!typed) return;
    indices_[*k] = ClampNodeIndex(*typed, grid_[*k]);
    // An index past the grid is shown as the last one.
    if (indices_[*k] != *typed) SetDlgItemText(info.id, std::to_string(indices_[*k]));
    if (CScrollBar* bar = GetScrollBar(kMpetClutScrollBars[*k]))
        bar->SetScrollPos(int(indices_[*k]), true);
    ShowNode();
}
