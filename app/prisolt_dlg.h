// CPrisoltDlg: the main window. It owns the profile of the program, shows its header and tag
// table, opens tags in their viewers, edits the header and saves new files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/profile_fingerprint.h"
#include "app/tag_dispatch.h"
#include "images/image_profile.h"
#include "model/dict_type.h"
#include "model/multi_localized_type.h"
#include "model/profile.h"
#include "model/profile_edit.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/ids_main_window.h"

// The About item of the system menu.
inline constexpr unsigned kIdmAboutBox = 0x0010;

inline constexpr const char* kErrorCaption = "Prisolt";
// Where the window was when it last closed, in the settings.
inline constexpr const char* kWindowSection = "Main Window";
inline constexpr const char* kWindowLeftEntry = "Left";
inline constexpr const char* kWindowTopEntry = "Top";
inline constexpr const char* kWindowPlacedEntry = "Placed";
inline constexpr const char* kDiscardChangesText =
    "The profile holds changes that have not been saved. Discard them?";

class CPrisoltDlg : public CDialog {
public:
    explicit CPrisoltDlg(CWnd* parent = nullptr);
    ~CPrisoltDlg() override;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnCancel() override;
    // Escape would close every window open in the program at once; Quit and the close button
    // close it, through the question before unsaved changes are dropped.
    bool EscapeCloses() const override { return false; }
    void OnSysCommand(UINT id, LPARAM lParam) override;
    const MessageMap& GetMessageMap() const override;

    void OpenProfile(const std::string& path);
    iccStatus ShowHeader();
    iccStatus FillTagList();
    void UpdateTagNumbers();
    void UpdateSaveAsButton();
    iccStatus ShowSelectedTag();
    // Opens the viewer of the tag at index, as a double-click on its row does.
    iccStatus ShowTag(int32_t index);

    // Launchers: each shows the tag at index with the caption and returns a status (negative
    // when the tag could not be shown, kStatusNoMemory when memory ran out).
    iccStatus ShowRawTag(int32_t index, const char* caption);
    iccStatus ShowLutTag(int32_t index, const char* caption);
    iccStatus ShowCurveTag(int32_t index, const char* caption);
    iccStatus ShowXYZTag(int32_t index, const char* caption);
    iccStatus ShowLuminanceTag(int32_t index, const char* caption);
    iccStatus ShowDateTimeTag(int32_t index, const char* caption);
    iccStatus ShowChromaticAdaptationTag(int32_t index, const char* caption);
    iccStatus ShowTextTag(int32_t index, const char* caption);
    iccStatus ShowTextDescriptionTag(int32_t index, const char* caption);
    iccStatus ShowMultiLocalizedTag(int32_t index, const char* caption);
    iccStatus ShowNamedColorTag(int32_t index, const char* caption);
    iccStatus ShowDataTag(int32_t index, const char* caption);
    iccStatus ShowDeviceSettingsTag(int32_t index, const char* caption);
    iccStatus ShowMeasurementTag(int32_t index, const char* caption);
    iccStatus ShowScreeningTag(int32_t index, const char* caption);
    iccStatus ShowTechnologyTag(int32_t index, const char* caption);
    iccStatus ShowViewingConditionsTag(int32_t index, const char* caption);
    iccStatus ShowResponseCurveTag(int32_t index, const char* caption);
    iccStatus ShowProfileSequenceTag(int32_t index, const char* caption);
    iccStatus ShowProfileSequenceTagV4(int32_t index, const char* caption);
    iccStatus ShowTypeReportTag(int32_t index, const char* caption);
    // The CRD info tag's report, or its fixed message when it holds no CRD info.
    iccStatus ShowCrdInfoTag(int32_t index, const char* caption);

    // True when the profile in memory differs from the file last opened or saved.
    bool HasUnsavedChanges();

    // Commands of the buttons and the menu bar.
    void OnBrowse();
    void OnSaveAs();
    // Writes the profile in memory into a copy of the image it was read from.
    void OnSaveIntoImage();
    void OnRemoveProfileFromImage();
    void OnHelp();
    void OnAbout();
    void OnGamutView();
    void OnGamut3d();
    void OnColourCalculator();
    void OnRoundTrip();
    void OnImageView();
    // Files dropped onto the window: the first one opens.
    void OnDropFiles(const NotifyInfo& info);
    // Checks the profile in memory and lists the findings.
    void OnValidate();
    // Lists the findings with their mends and applies the chosen ones, each as one step.
    void OnRepair();
    // Writes a copy of the profile converted to the other version, after the list of changes.
    void OnSaveAsVersion2();
    void OnSaveAsVersion4();
    // A recent file's menu item: opens the file.
    void OnRecentFile(const NotifyInfo& info);
    // Whether Save As can write: a profile was read.
    bool CanSaveAs() const;
    // The Edit menu.
    void OnUndo();
    void OnRedo();
    void OnAddTag();
    void OnRemoveTag();
    void OnRenameTag();
    void OnShareData();
    void OnEditText();
    // Asks for a new text of the text tag in row and makes it an edit (the viewers' Edit
    // button and Edit > Edit Text take this way).
    void EditTagText(int32_t row);
    // The buttons of a text viewer's box: OK, and Edit where the profile can be edited.
    UINT ViewerBoxType() const;
    void OnCopyTag();
    void OnPasteTag();
    void OnSetMetadata();
    void OnRemoveMetadata();
    bool CanUndo() const;
    bool CanRedo() const;
    // The Undo and Redo items' texts, named after the step they take back or make again.
    std::string UndoText() const;
    std::string RedoText() const;
    const iccEditHistory& History() const;
    // Whether a profile is open, damaged or not: it can be checked.
    bool CanValidate() const;
    // Whether the profile open was read as far as a damaged file allows.
    bool IsDamaged() const { return damaged_; }
    // Whether Save into Image applies: the profile was read from an image.
    bool CanSaveIntoImage() const;
    // The format of the image the profile was read from; Unknown for a profile file.
    ImageFormat ImageSource() const { return imageFormat_; }
    const std::vector<std::string>& RecentFiles() const { return recentFiles_; }

    CListCtrl tagList;
    std::string filePath;
    int numberFormat = 0;
    HICON icon = nullptr;
    iccProfileRW profile;

private:
    void OnNumberFormat();
    void OnModify();
    void OnTagListDoubleClick();
    void OnTagListKeyDown(const NotifyInfo& info);
    void OnTagListSetFocus();
    void InitTagListColumns();
    void ClearHeaderPanel();
    iccStatus RunLauncher(TagLauncher launcher, int32_t index, const char* caption);
    // Asks before changes in memory are dropped; true to go on.
    bool MayDiscardChanges();
    // The shared steps of Save As and Save into Image. The first refuses, with its box, a table
    // with no room for the tags a save adds; the second stamps the date and runs write, and when
    // it fails puts the profile back as it was read (its date, no unsaved changes where there
    // were none) and raises the memory exception for a lack of memory; the third shows the
    // written file.
    bool HasRoomForAddedTags();
    iccStatus WriteWithNewDate(const std::function<iccStatus()>& write);
    void ReopenWritten(const std::string& path);
    void SaveAsVersion(int version);
    void RefreshMenuBar();
    void RestoreWindowPlace();
    void StoreWindowPlace();
    void LoadRecentFiles();
    void StoreRecentFiles();
    // Reads the profile from the file at path, or from the image it is; false with the cause
    // for the user when it failed.
    bool LoadProfile(const std::string& path, std::string& cause);
    // The selected row of the tag table; -1, after telling the user, when none is.
    int32_t SelectedTag();
    // The signature of the selected row, 0 when none is selected.
    uint32_t SelectedSignature() const;
    // Applies the edit as a step and shows the profile again, the tag selected selected;
    // a refused edit is shown with its reason.
    bool ApplyEdit(iccEdit edit, uint32_t selected);
    // Asks whether an edit of a tag whose data others share changes all of them, then applies
    // the edit made for the answer.
    void EditSharedTag(uint32_t signature, const std::function<iccEdit(iccSharedEdit)>& makeEdit);
    // A window changed the profile itself (from before): the change becomes a step, after
    // asking, when the tag's data was shared, whether it changes all the entries sharing it.
    void RecordWindowEdit(const std::string& name, const iccProfileState& before,
                          uint32_t signature, const std::vector<uint32_t>& sharers,
                          uint64_t editsBefore);
    void ShowEditedProfile(uint32_t selected);
    // Asks for the new text of one record of the multi-localized tag at index.
    void EditLocalizedRecord(int32_t index, const NameRecord& record, const std::string& text);
    // Adds an entry to the metadata, or edits or removes entry row of dict, as the metadata
    // window's button closedBy asks; true when an edit was made.
    bool EditMetadataEntry(int closedBy, const iccDictType& dict, int row);
    // Counts the edits applied, so that a viewer's own edit is not recorded a second time.
    uint64_t editsApplied_ = 0;
    // Shows again the profile of path after another file failed to open.
    void ReopenPrevious(const std::string& path);

    // Whether the last OpenProfile read its file, and the digest of what it read.
    bool profileLoaded_ = false;
    // The file did not read as a whole profile; what could be read is shown, and what was
    // kept of its tag table is in salvage_.
    bool damaged_ = false;
    iccSalvage salvage_;
    ProfileFingerprint loadedFingerprint_{};
    std::vector<std::string> recentFiles_;
    // The edits of the profile shown, for undo and redo.
    iccEditHistory history_;
    ImageFormat imageFormat_ = ImageFormat::Unknown;
    // The caption of the template, before an image's name is added.
    std::string baseCaption_;
};
