// CMpetClutDlg: the CLUT elements of a multi-process tag walked one node at a time. The user
// picks the element, sets one grid index per input channel (scroll bar or index edit) and sees
// the node's number and the value of each output channel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/mpet_type.h"
#include "platform/dialog.h"
#include "resources/ids_lut.h"

class CMpetClutDlg : public CDialog {
public:
    // The tag stays owned by the caller and must live while the window runs.
    CMpetClutDlg(const iccMultiProcessElementsType& tag, std::string caption,
                 CWnd* parent = nullptr);
    bool OnInitDialog() override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    const MessageMap& GetMessageMap() const override;

    // The grid indices of the node on show, one per input channel of the element.
    const std::vector<uint32_t>& NodeIndices() const { return indices_; }
    // The position in the tag of the element on show.
    size_t ElementPosition() const { return cluts_.empty() ? 0 : cluts_[choice_]; }

private:
    void OnElementChange();
    void OnIndexChange(const NotifyInfo& info);
    void ShowElement(size_t choice);
    void ShowChannel(uint32_t k);
    void ShowNode();
    // The slot of an index edit or scroll bar id among ids, or nothing for a channel the
    // element does not have.
    std::optional<uint32_t> ChannelOf(const MpetChannelIds& ids, int id) const;
    const MpetElement* Element() const;

    const iccMultiProcessElementsType& tag_;
    std::string caption_;
    std::vector<size_t> cluts_;
    size_t choice_ = 0;
    std::vector<uint32_t> grid_;
    std::vector<uint32_t> indices_;
};
