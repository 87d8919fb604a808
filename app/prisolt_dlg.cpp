#include "app/prisolt_dlg.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>

#include "app/about_dlg.h"
#include "app/edit_header_dlg.h"
#include "app/error_text.h"
#include "app/evaluation_commands.h"
#include "app/findings_dlg.h"
#include "app/findings_text.h"
#include "app/header_text.h"
#include "app/image_texts.h"
#include "app/main_menu.h"
#include "app/prisolt_app.h"
#include "app/recent_files.h"
#include "images/image_file.h"
#include "model/validate.h"
#include "platform/bytes_key.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/win_app.h"
#include "reports/hex_dlg.h"
#include "resources/dialog_template.h"
#include "viewers/data_folder.h"

namespace {

bool TagListKeyOpensTag(int virtualKey) {
    return virtualKey == VK_RETURN || virtualKey == VK_SPACE;
}

struct TagListColumn {
    const char* heading;
    int width;
};
constexpr TagListColumn kTagListColumns[] = {
    {"#", 50}, {"Signature", 100}, {"Offset", 100}, {"Size", 100}};
// Positions in kTagListColumns, counted from 0: "#" is 0, "Signature" 1, "Offset" 2, "Size" 3.
// Reordering that table means changing these and the literal 1 in FillTagList.
constexpr int kOffsetColumn = 2;
constexpr int kSizeColumn = 3;

constexpr const char* kSaveFilter = "ICC Files (*.icc;*.icm)|*.icc;*.icm|All Files (*.*)|*.*||";
constexpr const char* kTagTableTitle = "Tag Table:";
std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

constexpr const char* kWriteFailedText = "Error in writing a new profile.";

using Launcher = iccStatus (CPrisoltDlg::*)(int32_t, const char*);

// Pairs a launcher with the method that shows its tag. RunLauncher takes the first match, so a
// second entry for the same launcher would not be reached.
struct LauncherEntry {
    TagLauncher launcher;
    Launcher call;
};

// The operation behind each launcher of the dispatch table.
constexpr LauncherEntry kLaunchers[] = {
    {TagLauncher::Lut, &CPrisoltDlg::ShowLutTag},
    {TagLauncher::Curve, &CPrisoltDlg::ShowCurveTag},
    {TagLauncher::XYZ, &CPrisoltDlg::ShowXYZTag},
    {TagLauncher::Luminance, &CPrisoltDlg::ShowLuminanceTag},
    {TagLauncher::DateTime, &CPrisoltDlg::ShowDateTimeTag},
    {TagLauncher::ChromaticAdaptation, &CPrisoltDlg::ShowChromaticAdaptationTag},
    {TagLauncher::Text, &CPrisoltDlg::ShowTextTag},
    {TagLauncher::TextDescription, &CPrisoltDlg::ShowTextDescriptionTag},
    {TagLauncher::MultiLocalized, &CPrisoltDlg::ShowMultiLocalizedTag},
    {TagLauncher::NamedColor, &CPrisoltDlg::ShowNamedColorTag},
    {TagLauncher::Data, &CPrisoltDlg::ShowDataTag},
    {TagLauncher::DeviceSettings, &CPrisoltDlg::ShowDeviceSettingsTag},
    {TagLauncher::Measurement, &CPrisoltDlg::ShowMeasurementTag},
    {TagLauncher::Screening, &CPrisoltDlg::ShowScreeningTag},
    {TagLauncher::Technology, &CPrisoltDlg::ShowTechnologyTag},
    {TagLauncher::ViewingConditions, &CPrisoltDlg::ShowViewingConditionsTag},
    {TagLauncher::ResponseCurve, &CPrisoltDlg::ShowResponseCurveTag},
    {TagLauncher::ProfileSequence, &CPrisoltDlg::ShowProfileSequenceTag},
    {TagLauncher::ProfileSequenceV4, &CPrisoltDlg::ShowProfileSequenceTagV4},
    {TagLauncher::TypeReport, &CPrisoltDlg::ShowTypeReportTag},
    {TagLauncher::CrdInfo, &CPrisoltDlg::ShowCrdInfoTag},
    {TagLauncher::Raw, &CPrisoltDlg::ShowRawTag},
};

// The cast gives null both without an application object and for one of another class; the window
// then starts with no file.
std::string CommandLineFile() {
    const auto* app = dynamic_cast<CPrisoltApp*>(AfxGetApp());
    return app ? app->commandLineFile : std::string();
}

}  // namespace

CPrisoltDlg::CPrisoltDlg(CWnd* parent) : CDialog(IDD_PRISOLT_DIALOG, parent) {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    icon = app->LoadIcon(IDR_MAINFRAME);
    // DataFolder() returns a reference to shared state. It is filled here from the settings, and
    // the destructor compares it with the stored value to decide whether to write it back.
    DataFolder() = DataFolderFromSetting(
        app->GetProfileString(kDataFolderSection, kDataFolderEntry), HomeFolder());
}

CPrisoltDlg::~CPrisoltDlg() {
    // Written (and synced to the disk) only when it changed.
    CWinApp* app = AfxGetApp();
    if (app && app->GetProfileString(kDataFolderSection, kDataFolderEntry) != DataFolder())
        app->WriteProfileString(kDataFolderSection, kDataFolderEntry, DataFolder());
}

const MessageMap& CPrisoltDlg::GetMessageMap() const {
    // Built on the first call and shared by every window of the class. The entries hold pointers
    // to members, not to a window, so nothing in here may depend on one window's state.
    static const MessageMap map = [] {
        MessageMap entries = {
            MapClicked(kIdcBrowse, &CPrisoltDlg::OnBrowse),
            MapClicked(kIdcDecimal, &CPrisoltDlg::OnNumberFormat),
            MapClicked(kIdcHexadecimal, &CPrisoltDlg::OnNumberFormat),
            MapClicked(kIdcModify, &CPrisoltDlg::OnModify),
            MapClicked(kIdcSaveAs, &CPrisoltDlg::OnSaveAs),
            MapClicked(ID_HELP, &CPrisoltDlg::OnHelp),
            MapDoubleClick(kIdcTagList, &CPrisoltDlg::OnTagListDoubleClick),
            MapKeyDown(kIdcTagList, &CPrisoltDlg::OnTagListKeyDown),
            MapSetFocus(kIdcTagList, &CPrisoltDlg::OnTagListSetFocus),
            MapDropFiles(&CPrisoltDlg::OnDropFiles),
        };
        for (MessageEntry& entry : MainMenuEntries()) entries.push_back(std::move(entry));
        return entries;
    }();
    return map;
}

void CPrisoltDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kIdcTagList, tagList);
    // No limit on the path's length: the field cannot be typed into, and a longer path than a
    // limit would make every read of the controls fail, so the number format could not switch.
    DDX_Text(dx, kIdcFilePath, filePath);
    // The value is the position of the chosen button in the group that starts at kIdcDecimal, so 0
    // means decimal, which is also the initial value of numberFormat.
    DDX_Radio(dx, kIdcDecimal, numberFormat);
}

bool CPrisoltDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const std::string about = LoadResourceString(IDS_ABOUTBOX);
    // GetSystemMenu(false) gives the window's own copy of the system menu, which may be changed.
    // The commands added here come back through OnSysCommand, not through the message map.
    if (CMenu* menu = GetSystemMenu(false); menu && !about.empty()) {
        AppendEvaluationCommands(*menu);
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING, kIdmAboutBox, about);
    }
    // Taken before a profile is opened, since OpenProfile may put an image's name into the caption
    // and builds each caption from this text.
    baseCaption_ = GetWindowText();
    SetIcon(icon, true);
    SetIcon(icon, false);
    // The button stays hidden until OpenProfile succeeds, because there is no header to edit
    // before that.
    if (CWnd* modify = GetDlgItem(kIdcModify)) modify->ShowWindow(SW_HIDE);
    InitTagListColumns();
    LoadRecentFiles();
    RefreshMenuBar();
    DragAcceptFiles(true);
    RestoreWindowPlace();
    // Opening comes after the steps above because it uses them: it fills the list's columns,
    // builds on baseCaption_, and adds the path to recentFiles_ and stores that list. Run before
    // LoadRecentFiles, it would overwrite the stored list with this one path.
    if (const std::string file = CommandLineFile(); !file.empty()) OpenProfile(file);
    UpdateSaveAsButton();
    return true;
}

void CPrisoltDlg::InitTagListColumns() {
    int column = 0;
    for (const TagListColumn& c : kTagListColumns)
        tagList.InsertColumn(column++, c.heading, LVCFMT_LEFT, c.width);
}

// The fields come from the same HeaderFieldTexts that ShowHeader uses. Only their control ids
// matter here; the texts made from the empty header are dropped.
void CPrisoltDlg::ClearHeaderPanel() {
    for (const HeaderFieldText& field : HeaderFieldTexts(iccHeader{}))
        SetDlgItemText(field.controlId, "");
    SetDlgItemText(kIdcTagTableGroup, kTagTableTitle);
}

void CPrisoltDlg::OpenProfile(const std::string& path) {
    // A file that does not open leaves the profile shown before, read again from its file.
    const std::string previous = profileLoaded_ ? filePath : std::string();
    tagList.DeleteAllItems();
    filePath = path;
    SetDlgItemText(kIdcFilePath, path);
    profileLoaded_ = false;
    damaged_ = false;
    // The blocks of the previous profile are let go, so that the read can use their memory.
    loadedFingerprint_ = {};
    CWnd* modify = GetDlgItem(kIdcModify);
    std::string cause;
    if (!LoadProfile(path, cause) || ShowHeader().failed() || FillTagList().failed()) {
        // The panel would otherwise go on showing the previous profile beside the new path.
        ClearHeaderPanel();
        tagList.DeleteAllItems();
        if (modify) modify->ShowWindow(SW_HIDE);
        // Under the message, why: a file that cannot be read, one that is not a profile, or an
        // image without a usable profile.
        ShowMessageBox(nullptr, "Error in reading ICC profile: " + path + ".\n", nullptr, MB_OK,
                       cause);
        imageFormat_ = ImageFormat::Unknown;
        SetWindowText(baseCaption_);
        if (!previous.empty() && previous != path) ReopenPrevious(previous);
        return;
    }
    if (damaged_)
        ShowMessageBox(nullptr, DamagedProfileText(salvage_, profile.tagCount), nullptr,
                       MB_OK | MB_ICONEXCLAMATION, cause);
    SetWindowText(ImageCaption(baseCaption_, path, imageFormat_));
    profileLoaded_ = true;
    history_.Clear();
    RefreshMenuBar();
    loadedFingerprint_ = FingerprintOf(profile);
    if (modify) modify->ShowWindow(SW_SHOW);
    // The settings file is written (and synced to the disk) only when the list changes.
    std::vector<std::string> recent = WithRecentFile(recentFiles_, path);
    if (recent == recentFiles_) return;
    recentFiles_ = std::move(recent);
    StoreRecentFiles();
}

void CPrisoltDlg::ReopenPrevious(const std::string& path) {
    std::string cause;
    if (!LoadProfile(path, cause) || ShowHeader().failed() || FillTagList().failed()) {
        ClearHeaderPanel();
        tagList.DeleteAllItems();
        return;
    }
    filePath = path;
    SetDlgItemText(kIdcFilePath, path);
    SetWindowText(ImageCaption(baseCaption_, path, imageFormat_));
    profileLoaded_ = true;
    loadedFingerprint_ = FingerprintOf(profile);
    if (CWnd* modify = GetDlgItem(kIdcModify)) modify->ShowWindow(SW_SHOW);
}

bool CPrisoltDlg::LoadProfile(const std::string& path, std::string& cause) {
    imageFormat_ = ImageFileFormat(path);
    salvage_ = {};
    if (imageFormat_ == ImageFormat::Unknown) {
        errno = 0;
        const iccStatus loaded = profile.LoadFromFile(path);
        const int systemError = errno;
        if (loaded.ok()) return true;
        cause = OpenFailureCause(path, loaded, systemError);
        // A file that calls itself a profile but is cut short or broken is shown as far as it
        // reads; anything else is refused.
        if (loaded != kStatusInvalidData || systemError != 0) return false;
        if (profile.SalvageFromFile(path, salvage_).failed() || !salvage_.Damaged() ||
            profile.header.magic != kMagicAcsp)
            return false;
        damaged_ = true;
        return true;
    }
    std::vector<uint8_t> embedded;
    ImageOutcome outcome = ExtractProfileFromFile(path, embedded);
    if (outcome.ok()) {
        const iccStatus loaded = profile.LoadFromMemory(embedded.data(), embedded.size());
        if (loaded.ok()) return true;
        cause = OpenFailureCause(path, loaded, 0);
        return false;
    }
    if (outcome.status == kStatusNoMemory) AfxThrowMemoryException();
    cause = ImageOutcomeText(outcome);
    return false;
}

iccStatus CPrisoltDlg::ShowHeader() {
    // A damaged profile's header is shown as it stands; its faults are told once, above.
    const iccStatus status = damaged_ ? kStatusOk : profile.header.Validate();
    if (status.failed()) return ShowError(status, kErrorCaption, "Error in icc header.");
    if (status == kStatusWarnHeader)
        AfxMessageBox("Warning: improper format in ICC Header.", MB_ICONEXCLAMATION);
    for (const HeaderFieldText& field : HeaderFieldTexts(profile.header))
        SetDlgItemText(field.controlId, field.text);
    return kStatusOk;
}

iccStatus CPrisoltDlg::FillTagList() {
    if (CheckTagAlignment(profile.tags.data(), profile.tagCount) == kStatusWarnMisaligned)
        AfxMessageBox("Invalid ICC profile: Error in tag offset(s).", MB_ICONEXCLAMATION);
    SetDlgItemText(kIdcTagTableGroup, TagTableCaption(profile.tagCount));
    tagList.SetExtendedStyle(tagList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    for (int32_t i = 0; i < profile.tagCount; ++i) {
        tagList.InsertItem(i, std::to_string(i));
        const size_t entry = size_t(i);
        std::string signature = SignatureToText(profile.tags[entry].signature);
        if (damaged_ && entry < salvage_.entries.size())
            signature += EntryStateMark(salvage_.entries[entry]);
        tagList.SetItemText(i, 1, signature);
    }
    UpdateTagNumbers();
    return kStatusOk;
}

void CPrisoltDlg::UpdateTagNumbers() {
    // Brings numberFormat up to date with the radio buttons before the numbers are formatted;
    // without it, a click would redraw them in the old format.
    UpdateData(true);
    const int rows = tagList.GetItemCount();
    // Bounded by the rows as well as the tags: after a failed open the list is empty, whatever
    // tagCount holds, and nothing is written.
    for (int i = 0; i < rows && i < profile.tagCount; ++i) {
        const iccTagEntry& entry = profile.tags[size_t(i)];
        tagList.SetItemText(i, kOffsetColumn, TagNumberText(entry.offset, numberFormat));
        tagList.SetItemText(i, kSizeColumn, TagNumberText(entry.size, numberFormat));
    }
}

void CPrisoltDlg::UpdateSaveAsButton() {
    // Only a profile that was read can be written; after a failed open the profile in memory
    // holds nothing of the named file.
    if (CWnd* saveAs = GetDlgItem(kIdcSaveAs)) saveAs->EnableWindow(CanSaveAs());
    // The bar takes its enabled items and recent files at the moment it is built, so it is rebuilt
    // here together with the button's state.
    RefreshMenuBar();
}

bool CPrisoltDlg::CanSaveAs() const {
    // A damaged profile is shown, never written: a save would drop what the file lost.
    return CanValidate() && !damaged_;
}

bool CPrisoltDlg::CanValidate() const {
    return !filePath.empty() && profileLoaded_;
}

bool CPrisoltDlg::CanSaveIntoImage() const {
    return CanSaveAs() && imageFormat_ != ImageFormat::Unknown;
}

void CPrisoltDlg::RefreshMenuBar() {
    SetMenuBar(MainMenuBar(*this, recentFiles_));
}

void CPrisoltDlg::LoadRecentFiles() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    std::vector<std::string> stored;
    for (size_t i = 0; i < kMaxRecentFiles; ++i)
        stored.push_back(app->GetProfileString(kRecentFilesSection, RecentFileEntry(i)));
    recentFiles_ = RecentFilesFromSettings(stored);
}

// Writes every slot, with an empty text for the unused ones, so a list that has become shorter
// leaves no old path behind: with two files, slots 0 and 1 hold paths and those from 2 on are
// emptied.
void CPrisoltDlg::StoreRecentFiles() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    std::vector<std::pair<std::string, std::string>> entries;
    for (size_t i = 0; i < kMaxRecentFiles; ++i)
        entries.emplace_back(RecentFileEntry(i),
                             i < recentFiles_.size() ? recentFiles_[i] : std::string());
    app->WriteProfileStrings(kRecentFilesSection, entries);
}

void CPrisoltDlg::OnRecentFile(const NotifyInfo& info) {
    // The reverse of the numbering in the menu: 0xE112 - 0xE110 gives index 2. The subtraction is
    // unsigned, so an id below the base becomes a huge index and fails the same check as a slot
    // with no file.
    const size_t index = size_t(info.id) - kIdmRecentFirst;
    if (index >= recentFiles_.size()) return;
    // A copy, not a reference: OpenProfile may replace recentFiles_, and the path is still needed
    // afterwards to take a failed file off the list.
    const std::string path = recentFiles_[index];
    if (MayDiscardChanges()) {
        OpenProfile(path);
        // A file that no longer reads as a profile leaves the list.
        if (!profileLoaded_) {
            recentFiles_ = WithoutRecentFile(std::move(recentFiles_), path);
            StoreRecentFiles();
        }
    }
    UpdateSaveAsButton();
}

// The digest is computed on each call instead of keeping a flag, so code that edits the profile
// has nothing to mark. With no profile loaded the answer is false.
bool CPrisoltDlg::HasUnsavedChanges() {
    return profileLoaded_ && FingerprintOf(profile) != loadedFingerprint_;
}

bool CPrisoltDlg::MayDiscardChanges() {
    if (!HasUnsavedChanges()) return true;
    // No is the default button, so pressing Enter without reading keeps the edits. Only Yes lets
    // the caller go on.
    return AfxMessageBox(kDiscardChangesText, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void CPrisoltDlg::OnBrowse() {
    if (MayDiscardChanges()) {
        CFileDialog dialog(true, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           OpenFileFilter().c_str(), this);
        dialog.GetOFN().lpstrTitle = "Open an ICC Profile";
        // It starts in the folder of the file opened last, in this session or an earlier one.
        if (!recentFiles_.empty())
            dialog.GetOFN().lpstrInitialDir =
                std::filesystem::path(recentFiles_.front()).parent_path().string();
        if (dialog.DoModal() == IDOK) OpenProfile(dialog.GetPathName());
    }
    UpdateSaveAsButton();
}

// Also runs for the menu's Quit. Refusing to discard edits keeps the window open; otherwise its
// position is stored before the base class closes it.
void CPrisoltDlg::OnCancel() {
    if (!MayDiscardChanges()) return;
    StoreWindowPlace();
    CDialog::OnCancel();
}

void CPrisoltDlg::RestoreWindowPlace() {
    CWinApp* app = AfxGetApp();
    // The placed entry tells a window never stored from one stored at 0, 0; without it, a first
    // start would move the window to the top left corner.
    if (!app || app->GetProfileInt(kWindowSection, kWindowPlacedEntry, 0) == 0) return;
    MoveWindowOnScreen(CPoint(app->GetProfileInt(kWindowSection, kWindowLeftEntry, 0),
                              app->GetProfileInt(kWindowSection, kWindowTopEntry, 0)));
}

void CPrisoltDlg::StoreWindowPlace() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    const CPoint place = GetWindowPosition();
    // The settings file is written (and synced to the disk) only when the place changed.
    if (app->GetProfileInt(kWindowSection, kWindowPlacedEntry, 0) == 1 &&
        app->GetProfileInt(kWindowSection, kWindowLeftEntry, 0) == place.x &&
        app->GetProfileInt(kWindowSection, kWindowTopEntry, 0) == place.y)
        return;
    app->WriteProfileInts(
        kWindowSection,
        {{kWindowLeftEntry, place.x}, {kWindowTopEntry, place.y}, {kWindowPlacedEntry, 1}});
}

void CPrisoltDlg::OnDropFiles(const NotifyInfo& info) {
    // One profile at a time: the first of several files dropped together.
    if (info.files.empty() || !MayDiscardChanges()) return;
    OpenProfile(info.files.front());
    UpdateSaveAsButton();
}

void CPrisoltDlg::OnNumberFormat() {
    UpdateTagNumbers();
}

void CPrisoltDlg::OnModify() {
    const iccProfileState before = CaptureState(profile);
    CEditHeaderDlg editor(&profile.header, this);
    if (editor.DoModal() != IDOK) return;
    if (!profile.header.IsVersion4()) std::memset(profile.header.profileID, 0, 16);
    // A header the editor cannot show is reported to the user by ShowHeader itself.
    static_cast<void>(ShowHeader());
    if (SameState(before, CaptureState(profile))) return;
    history_.Push(iccEdit::Recorded("Edit Header", before, profile));
    RefreshMenuBar();
}

void CPrisoltDlg::OnSaveAs() {
    // The menu's shortcut reaches here also when the button is disabled.
    if (!CanSaveAs()) return;
    CFileDialog dialog(false, "icc", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kSaveFilter,
                       this);
    dialog.GetOFN().lpstrTitle = "Save ICC Profile";
    if (dialog.DoModal() != IDOK) return;
    const std::string path = dialog.GetPathName();
    // Refused before the date is stamped: the profile in memory stays as it was read.
    if (!HasRoomForAddedTags()) return;
    int systemError = 0;
    const iccStatus status = WriteWithNewDate([&] {
        errno = 0;
        const iccStatus saved = profile.SaveToFile(path);
        systemError = errno;
        return saved;
    });
    if (status.failed()) {
        ShowMessageBox(nullptr, FormatErrorText(status, kWriteFailedText), kErrorCaption,
                       MB_OK | MB_ICONERROR | MB_TASKMODAL, SaveFailureCause(status, systemError));
        return;
    }
    ReopenWritten(path);
}

bool CPrisoltDlg::HasRoomForAddedTags() {
    const iccStatus room = profile.CheckRoomForAddedTags();
    if (room.ok()) return true;
    static_cast<void>(ShowError(room, kErrorCaption, kWriteFailedText));
    return false;
}

iccStatus CPrisoltDlg::WriteWithNewDate(const std::function<iccStatus()>& write) {
    const iccDateTime readDate = profile.header.dateTime;
    const bool hadChanges = HasUnsavedChanges();
    GetCurrentDateTime(profile.header.dateTime);
    iccStatus status;
    try {
        status = write();
    } catch (const std::bad_alloc&) {
        status = kStatusNoMemory;
    }
    if (status.failed()) {
        // Nothing was written: the date is the one read again, and what the write itself
        // added to the profile (its required tags) is no edit of the user's.
        profile.header.dateTime = readDate;
        if (!hadChanges) loadedFingerprint_ = FingerprintOf(profile);
    }
    if (status == kStatusNoMemory) AfxThrowMemoryException();
    return status;
}

// Reads the written file back, so the path, caption, header panel, tag list and digest all
// describe what is on disk. The button is updated afterwards because this read can fail too.
void CPrisoltDlg::ReopenWritten(const std::string& path) {
    tagList.DeleteAllItems();
    OpenProfile(path);
    UpdateSaveAsButton();
}

void CPrisoltDlg::OnSaveIntoImage() {
    if (!CanSaveIntoImage()) return;
    if (!CanWriteProfile(imageFormat_)) {
        ShowMessageBox(nullptr, kImageWriteFailedText, kErrorCaption, MB_OK | MB_ICONEXCLAMATION,
                       ImageOutcomeText({kStatusImageReadOnlyFormat, imageFormat_, {}}));
        return;
    }
    const std::string copyName = ImageCopyName(filePath);
    const std::string filter = ImageSaveFilter(imageFormat_);
    CFileDialog dialog(false, ImageDefaultExtension(imageFormat_), copyName.c_str(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.c_str(), this);
    dialog.GetOFN().lpstrTitle = kSaveIntoImageTitle;
    dialog.GetOFN().lpstrInitialDir = std::filesystem::path(filePath).parent_path().string();
    if (dialog.DoModal() != IDOK) return;
    const std::string target = dialog.GetPathName();
    if (!HasRoomForAddedTags()) return;
    // The outcome keeps the status together with what the image library said.
    ImageOutcome outcome;
    static_cast<void>(WriteWithNewDate([&] {
        std::vector<uint8_t> bytes;
        const iccStatus saved = profile.SaveToMemory(bytes);
        // The source is the image as it is on disk; the copy replaces target only once
        // written in full, even when the user picked the image itself.
        outcome = saved.ok() ? EmbedProfileIntoFile(filePath, bytes, target)
                             : ImageOutcome{saved, imageFormat_, {}};
        return outcome.status;
    }));
    if (!outcome.ok()) {
        ShowMessageBox(nullptr, kImageWriteFailedText, kErrorCaption,
                       MB_OK | MB_ICONERROR | MB_TASKMODAL, ImageFailureDetail(outcome));
        return;
    }
    ReopenWritten(target);
}

void CPrisoltDlg::OnRemoveProfileFromImage() {
    if (!CanSaveIntoImage()) return;
    if (!CanWriteProfile(imageFormat_)) {
        ShowMessageBox(nullptr, kImageStripFailedText, kErrorCaption, MB_OK | MB_ICONEXCLAMATION,
                       ImageOutcomeText({kStatusImageReadOnlyFormat, imageFormat_, {}}));
        return;
    }
    const std::string copyName = ImageUntaggedName(filePath);
    const std::string filter = ImageSaveFilter(imageFormat_);
    CFileDialog dialog(false, ImageDefaultExtension(imageFormat_), copyName.c_str(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.c_str(), this);
    dialog.GetOFN().lpstrTitle = kRemoveFromImageTitle;
    dialog.GetOFN().lpstrInitialDir = std::filesystem::path(filePath).parent_path().string();
    if (dialog.DoModal() != IDOK) return;
    // The copy is made from the image as it is on disk; the window keeps showing the profile
    // it read, which the copy no longer carries.
    const ImageOutcome outcome = RemoveProfileFromFile(filePath, dialog.GetPathName());
    if (!outcome.ok()) {
        ShowMessageBox(nullptr, kImageStripFailedText, kErrorCaption,
                       MB_OK | MB_ICONERROR | MB_TASKMODAL, ImageFailureDetail(outcome));
    }
}

void CPrisoltDlg::OnHelp() {
    if (CWinApp* app = AfxGetApp()) app->OnHelp();
}

void CPrisoltDlg::OnAbout() {
    CAboutDlg about;
    about.DoModal();
}

// ShowSelectedTag reports every failure to the user; the handlers have nothing to add.
void CPrisoltDlg::OnTagListDoubleClick() {
    static_cast<void>(ShowSelectedTag());
}

void CPrisoltDlg::OnTagListKeyDown(const NotifyInfo& info) {
    // Enter and Space open the selected tag; every other key (Tab, the arrows, Escape, ...)
    // is left to the list and the window.
    if (TagListKeyOpensTag(info.key)) static_cast<void>(ShowSelectedTag());
}

void CPrisoltDlg::OnTagListSetFocus() {
    // GetKeyState is negative while the key is down, so focus that arrives with Space held opens
    // the selected tag, as pressing Space in the list does.
    if (GetKeyState(VK_SPACE) < 0) static_cast<void>(ShowSelectedTag());
}

void CPrisoltDlg::OnGamutView() {
    ShowGamutView(*this);
}

void CPrisoltDlg::OnGamut3d() {
    ShowGamut3d(*this);
}

void CPrisoltDlg::OnColourCalculator() {
    ShowColourCalculator(*this);
}

void CPrisoltDlg::OnRoundTrip() {
    ShowRoundTripReport(*this);
}

void CPrisoltDlg::OnImageView() {
    ShowImageView(*this);
}

void CPrisoltDlg::OnValidate() {
    if (!CanValidate()) return;
    const bool unsaved = HasUnsavedChanges();
    // A damaged file is checked from its bytes, which say what the profile in memory lacks.
    const std::vector<iccFinding> findings = damaged_
                                                 ? ValidateBytes(ReadFileBytes(filePath))
                                                 : CheckProfileInMemory(profile, filePath, unsaved);
    CFindingsDlg window(*this, FindingRows(findings), FindingsSummary(findings, unsaved));
    window.DoModal();
}

void CPrisoltDlg::OnSysCommand(UINT id, LPARAM lParam) {
    // The system uses the low four bits of a system command itself, so they are masked off before
    // comparing: 0x0013 & 0xFFF0 is 0x0010. Commands not handled here must reach the base class,
    // which carries out moving, closing and the like.
    if ((id & 0xFFF0) == kIdmAboutBox) {
        OnAbout();
        return;
    }
    if (RunEvaluationCommand(*this, id)) return;
    CDialog::OnSysCommand(id, lParam);
}

iccStatus CPrisoltDlg::ShowSelectedTag() {
    // GetNextItem gives -1 when no row is selected; ShowTag takes that as nothing to show and
    // returns kStatusOk.
    return ShowTag(tagList.GetNextItem(-1, LVNI_SELECTED));
}

iccStatus CPrisoltDlg::ShowTag(int32_t row) {
    const iccTagEntry* entry =
        row < 0 || row >= profile.tagCount ? nullptr : profile.GetTagEntry(row);
    if (!entry) return kStatusOk;
    if (damaged_ && size_t(row) < salvage_.entries.size() &&
        salvage_.entries[size_t(row)] != iccEntryState::Intact) {
        AfxMessageBox(MissingTagText(salvage_.entries[size_t(row)]), MB_OK | MB_ICONEXCLAMATION);
        return kStatusOk;
    }
    const TagViewerChoice choice =
        ChooseTagViewer(entry->signature, profile.header.version, profile.GetTagTypeSignature(row));
    iccStatus status;
    const int boxesBefore = MessageBoxesShown();
    try {
        // Every viewer offers the tag's bytes on the bytes key; the dump itself needs none.
        std::vector<uint8_t> shown;
        std::optional<BytesKey> bytesKey;
        if (choice.launcher != TagLauncher::Raw) {
            if (const uint8_t* data = profile.GetTagData(row))
                shown.assign(data, data + profile.GetTagDataSize(row));
            bytesKey.emplace([&shown, title = TagBytesTitle(entry->signature)] {
                ShowHexDump(shown.data(), int32_t(shown.size()), title);
            });
        }
        // A viewer that edits changes the profile itself; the change becomes a step.
        const uint32_t signature = entry->signature;
        const iccProfileState before = CaptureState(profile);
        const std::vector<uint32_t> sharers = SharingEntries(profile, signature);
        const uint64_t editsBefore = editsApplied_;
        status = RunLauncher(choice.launcher, row, choice.caption.c_str());
        RecordWindowEdit("Edit '" + SignatureToText(signature) + "'", before, signature, sharers,
                         editsBefore);
    } catch (const std::bad_alloc&) {
        status = kStatusNoMemory;
    }
    if (status == kStatusNoMemory) AfxThrowMemoryException();
    // One box per failed tag: a launcher that has told the user why is not followed by a
    // second box with the bare code.
    if (status.failed() && MessageBoxesShown() != boxesBefore) return status;
    if (status.failed()) return ShowError(status, kErrorCaption, "Failed in displaying tag.");
    return status;
}

iccStatus CPrisoltDlg::RunLauncher(TagLauncher launcher, int32_t index, const char* caption) {
    for (const LauncherEntry& entry : kLaunchers)
        if (entry.launcher == launcher) return (this->*entry.call)(index, caption);
    // A launcher with no entry in kLaunchers falls back to the raw view, so the tag can still be
    // looked at.
    return ShowRawTag(index, caption);
}
