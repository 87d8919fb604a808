/*
 * Browses the records of a decoded object, with the scroll bar's position as the only note of
 * which record is shown. Opening the window sets the bar's range and shows record 0. Each scroll
 * action then computes a record, stores it in the bar and refreshes both the fields and the dump.
 * RecordCount() guards these paths, so a null or empty object leads to no record access.
 */
#include "reports/multi_localized_dlg.h"

#include <algorithm>

#include "platform/paint_dc.h"
#include "reports/multi_localized_text.h"
#include "reports/report_format.h"

// The caption is tested because a std::string cannot be built from a null pointer.
CMultiLocalizedDlg::CMultiLocalizedDlg(const iccMultiLocalizedUnicodeType* object,
                                       const char* caption, CWnd* parent)
    : CDialog(IDD_MULTI_LOCALIZED, parent),
      caption_(caption ? caption : kMultiLocalizedTitle),
      object_(object) {}

const MessageMap& CMultiLocalizedDlg::GetMessageMap() const {
    static const MessageMap map = {
        MapHScroll(&CMultiLocalizedDlg::OnRecordScroll, kIdcRecordScroll),
        MapClicked(kIdcRecordEdit, &CMultiLocalizedDlg::OnEdit)};
    return map;
}

// A record needs its fields from one vector and its string from the other, so the shorter one
// limits the count: a recordCount of 5 with 5 records and 3 strings gives 3. The INT32_MAX bound
// keeps the cast to int from overflowing.
int CMultiLocalizedDlg::RecordCount() const {
    if (!object_) return 0;
    const size_t decoded = std::min(object_->records.size(), object_->strings.size());
    return int(std::min<uint64_t>(object_->recordCount, std::min<size_t>(decoded, INT32_MAX)));
}

bool CMultiLocalizedDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Fixed pitch, so that the values and characters of the dump stand in columns.
    if (CListBox* list = GetListBox(kIdcStringList)) {
        CFont fixed;
        fixed.CreateStockObject(SYSTEM_FIXED_FONT);
        list->SetFont(&fixed);
    }
    SetWindowText(caption_);
    if (CWnd* edit = GetDlgItem(kIdcRecordEdit)) edit->ShowWindow(editable ? SW_SHOW : SW_HIDE);
    // This is the count the object states, not the number that can be browsed, so it may exceed
    // the last record's number plus one.
    SetDlgItemText(kIdcRecordCount, FormatText("%u", object_ ? object_->recordCount : 0u));
    const int count = RecordCount();
    if (count > 0) {
        SetDlgItemInt(kIdcLastRecord, count - 1);
        SetDlgItemText(kIdcRecordSize, FormatText("%u", object_->recordSize));
        if (CScrollBar* bar = GetScrollBar(kIdcRecordScroll)) {
            // With a range from 0 to count - 1 the bar's position is itself the record number,
            // which OnEdit relies on.
            bar->SetScrollRange(0, count - 1);
            bar->SetScrollPos(0);
        }
        ShowRecord(0);
        ListRecordString(0);
    }
    return true;
}

void CMultiLocalizedDlg::OnRecordScroll(UINT code, UINT position, CScrollBar*) {
    CScrollBar* bar = GetScrollBar(kIdcRecordScroll);
    const int count = RecordCount();
    if (!bar || count == 0) return;
    // ScrolledRecord passes a thumb position through unchanged, so this clamp keeps the index
    // valid: with 3 records, position 7 becomes 2.
    const int record = std::clamp(
        ScrolledRecord(code, int(position), bar->GetScrollPos(), count - 1), 0, count - 1);
    bar->SetScrollPos(record);
    CWnd::OnHScroll(code, position, bar);
    ShowRecord(record);
    ListRecordString(record);
}

void CMultiLocalizedDlg::OnEdit() {
    const CScrollBar* bar = GetScrollBar(kIdcRecordScroll);
    editRecord = bar && RecordCount() > 0 ? bar->GetScrollPos() : -1;
    EndDialog(kIdcRecordEdit);
}

void CMultiLocalizedDlg::ShowRecord(int n) {
    // There is no check here: callers must pass a number below RecordCount(), which also implies
    // that object_ is not null.
    const NameRecord& record = object_->records[size_t(n)];
    SetDlgItemText(kIdcRecordShown, FormatText("%d", n));
    SetDlgItemText(kIdcRecordGroup, RecordTitle(n));
    SetDlgItemText(kIdcLanguage, CodeText(record.language));
    SetDlgItemText(kIdcCountry, CodeText(record.country));
    SetDlgItemText(kIdcLength, NumberPairText(record.length));
    SetDlgItemText(kIdcOffset, NumberPairText(record.offset));
    SetDlgItemText(kIdcRecordText, RecordStringText(*object_, uint32_t(n)));
}

void CMultiLocalizedDlg::ListRecordString(int n) {
    CListBox* list = GetListBox(kIdcStringList);
    if (!list) return;
    // Without this the new lines would be added below those of the record shown before.
    list->ResetContent();
    for (const std::string& line : RecordStringLines(*object_, uint32_t(n))) list->AddString(line);
}
