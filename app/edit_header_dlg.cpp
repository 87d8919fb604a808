/*
 * Moves header values between the dialog's controls and a HeaderEditValues copy made at
 * construction. DoDataExchange checks the texts as it goes, and OnOK writes the copy into the
 * caller's header only once that exchange has succeeded. The fields filled in OnInitDialog are for
 * display and are not read back.
 */
#include "app/edit_header_dlg.h"

#include "app/header_text.h"
#include "model/md5.h"
#include "platform/message_box.h"
#include "resources/dialog_template.h"

namespace {

// Signature edits hold at most four characters.
constexpr int kSignatureChars = 4;

// Refuses the number edit just exchanged when the header cannot hold its text exactly.
void RefuseInexact(CDataExchange* dx, const HeaderEditValues& v) {
    if (!dx->m_bSaveAndValidate) return;
    const int refused =
        RefusedHeaderEdit(v, kIdcEditVersion, kIdcEditModel, kIdcEditDate, kIdcEditTime);
    // RefusedHeaderEdit looks at all four texts and names one edit, so its id is compared with the
    // control just exchanged. Each call must therefore directly follow the DDX_Text of its own
    // edit.
    if (refused != 0 && refused == dx->m_idLastControl) DDV_RefuseText(dx, kPromptInteger);
}

}  // namespace

// The header is read here and again until OnOK has written it, so it must not be null and must
// outlive the dialog.
CEditHeaderDlg::CEditHeaderDlg(iccHeader* header, CWnd* parent)
    : CDialog(IDD_EDIT_HEADER, parent), header_(header), values_(MakeHeaderEditValues(*header)) {}

void CEditHeaderDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    HeaderEditValues& v = values_;
    DDX_Text(dx, kIdcEditCmm, v.cmmText);
    DDV_MaxChars(dx, v.cmmText, kSignatureChars);
    DDX_Text(dx, kIdcEditVersion, v.versionText);
    RefuseInexact(dx, v);
    DDX_Text(dx, kIdcEditDate, v.dateText);
    RefuseInexact(dx, v);
    DDX_Text(dx, kIdcEditTime, v.timeText);
    RefuseInexact(dx, v);
    DDX_Text(dx, kIdcEditPlatform, v.platformText);
    DDV_MaxChars(dx, v.platformText, kSignatureChars);
    DDX_CBChoice(dx, kIdcComboEmbedded, v.embeddedIndex);
    DDX_CBChoice(dx, kIdcComboDependence, v.dependenceIndex);
    DDX_Text(dx, kIdcEditManufacturer, v.manufacturerText);
    DDV_MaxChars(dx, v.manufacturerText, kSignatureChars);
    DDX_Text(dx, kIdcEditModel, v.modelText);
    RefuseInexact(dx, v);
    // The four attribute boxes need consecutive ids, since box k is found by adding k to the
    // first.
    for (int k = 0; k < 4; ++k) DDX_CBChoice(dx, kIdcComboAttribute0 + k, v.attributeIndex[k]);
    DDX_CBChoice(dx, kIdcComboIntent, v.intentIndex);
    DDX_Text(dx, kIdcEditCreator, v.creatorText);
    DDV_MaxChars(dx, v.creatorText, kSignatureChars);
}

bool CEditHeaderDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const iccHeader& h = *header_;
    SetDlgItemText(kIdcSize, SizeText(h.size));
    SetDlgItemText(kIdcDeviceClass, SignatureToText(h.deviceClass));
    SetDlgItemText(kIdcColorSpace, SignatureToText(h.colorSpace));
    SetDlgItemText(kIdcPcs, SignatureToText(h.pcs));
    SetDlgItemText(kIdcMagic, SignatureToText(h.magic));
    SetDlgItemText(kIdcIlluminant, IlluminantText(h.illuminant));
    SetDlgItemText(kIdcProfileId, ProfileIDToText(h.profileID));
    return true;
}

void CEditHeaderDlg::OnOK() {
    // When the exchange fails the dialog stays open and the header is untouched.
    if (!UpdateData(true)) return;
    EndDialog(IDOK);
    // The change has to be returned from here, because the old version is gone once the header is
    // written.
    const VersionChange change = ApplyHeaderEditValues(values_, *header_);
    if (const char* warning = VersionChangeWarning(change)) AfxMessageBox(warning, MB_OK);
}
