// CMultiLocalizedDlg: browses the name records of a multiLocalizedUnicode object one at a time; a
// scroll bar selects the record, a list shows its string as a hexadecimal dump.
#pragma once

#include <string>

#include "model/multi_localized_type.h"
#include "platform/dialog.h"
#include "resources/ids_viewers.h"

class CMultiLocalizedDlg : public CDialog {
public:
    // object stays owned by the caller and must live while the dialog runs; a null caption
    // gives the title "MultiLocalizedUnicodeType".
    CMultiLocalizedDlg(const iccMultiLocalizedUnicodeType* object, const char* caption,
                       CWnd* parent = nullptr);
    bool OnInitDialog() override;
    const MessageMap& GetMessageMap() const override;

    // Set before DoModal: the Edit button shows, and closes the viewer with kIdcRecordEdit
    // and the record then shown in editRecord.
    bool editable = false;
    int editRecord = -1;

private:
    void OnRecordScroll(UINT code, UINT position, CScrollBar* bar);
    void OnEdit();
    void ShowRecord(int n);
    void ListRecordString(int n);
    // The records the viewer may show: the count, never more than were decoded.
    int RecordCount() const;

    std::string caption_;
    const iccMultiLocalizedUnicodeType* object_;
};
