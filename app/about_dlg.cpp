/*
 * Creates the about box from its dialog template and adds nothing more.
 */
#include "app/about_dlg.h"

#include "resources/dialog_template.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
