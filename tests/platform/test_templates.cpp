// The dialog templates, strings and icon as data: ids, kinds, texts, places and styles.
#include <gtest/gtest.h>

#include <set>

#include "resources/control_ids.h"
#include "resources/dialog_template.h"

namespace {

// One row of an expected layout: the control with this id must have the kind, the text, the top
// left corner x, y and the width and height cx, cy. A null text leaves the text unchecked, while
// "" demands an empty one.
struct Expected {
    int id;
    ControlKind kind;
    const char* text;
    int x, y, cx, cy;
};

// Looks up the template and then each row's control by id, so the order of rows is free and
// controls not listed go unnoticed. ASSERT_ returns from this helper alone: a missing control
// skips the rows after it, but the calling test carries on.
void ExpectControls(int templateId, const std::vector<Expected>& expected) {
    const DialogTemplate* t = FindDialogTemplate(templateId);
    ASSERT_NE(t, nullptr) << templateId;
    for (const Expected& e : expected) {
        const ControlTemplate* c = t->FindControl(e.id);
        ASSERT_NE(c, nullptr) << templateId << " control " << e.id;
        EXPECT_EQ(int(c->kind), int(e.kind)) << e.id;
        if (e.text) {
            EXPECT_EQ(c->text, e.text) << e.id;
        }
        EXPECT_EQ(c->x, e.x) << e.id;
        EXPECT_EQ(c->y, e.y) << e.id;
        EXPECT_EQ(c->cx, e.cx) << e.id;
        EXPECT_EQ(c->cy, e.cy) << e.id;
    }
}

TEST(DialogTemplates, MainWindowControlsAtTheirPlaces) {
    ExpectControls(IDD_PRISOLT_DIALOG,
                   {
                       {kIdcBrowse, ControlKind::PushButton, "&Browse...", 7, 7, 50, 14},
                       {kIdcFilePath, ControlKind::Static, "", 60, 7, 327, 14},
                       {kIdcSaveAs, ControlKind::PushButton, "Save As...", 390, 7, 45, 14},
                       {kIdcModify, ControlKind::PushButton, "Modify...", 78, 230, 50, 14},
                       {kIdcTagTableGroup, ControlKind::GroupBox, "Tag Table:", 210, 26, 225, 222},
                       {kIdcTagList, ControlKind::ListView, "", 210, 38, 225, 190},
                       {kIdcDecimal, ControlKind::RadioButton, "Decimal", 249, 234, 58, 10},
                       {kIdcHexadecimal, ControlKind::RadioButton, "Hexadecimal", 319, 234, 58, 10},
                       {IDOK, ControlKind::PushButton, "&OK", 156, 254, 50, 14},
                       {IDCANCEL, ControlKind::PushButton, "&Close", 257, 254, 50, 14},
                       {57670, ControlKind::PushButton, "&Help", 333, 254, 50, 14},
                   });
    const DialogTemplate* t = FindDialogTemplate(IDD_PRISOLT_DIALOG);
    EXPECT_EQ(t->caption, "Prisolt");
    EXPECT_EQ(t->cx, 442);
    EXPECT_EQ(t->cy, 275);
    EXPECT_TRUE(t->style & kDlgMinimizeBox);
    EXPECT_TRUE(t->FindControl(IDOK)->style & kCtlHidden);
    EXPECT_TRUE(t->FindControl(IDOK)->style & kCtlDisabled);
    // As with Windows radio buttons, the group style belongs on the first of the pair; on the
    // second it would start a new group and part the two.
    EXPECT_TRUE(t->FindControl(kIdcDecimal)->style & kCtlGroup);
    EXPECT_FALSE(t->FindControl(kIdcHexadecimal)->style & kCtlGroup);
    EXPECT_TRUE(t->FindControl(kIdcFilePath)->style & kCtlSunken);
    EXPECT_TRUE(t->FindControl(kIdcTagList)->style & kCtlReport);
}

// The two arrays run in parallel, one entry for each row of the header table, so an added field
// needs its entry at the same index in both and a larger row count in the loop. Row 3, for
// example, pairs kIdcDeviceClass with "Device Class:".
TEST(DialogTemplates, MainWindowHeaderRowsPairLabelsWithValues) {
    const DialogTemplate* t = FindDialogTemplate(IDD_PRISOLT_DIALOG);
    const int ids[] = {
        kIdcSize,       kIdcCmmType, kIdcVersion,    kIdcDeviceClass, kIdcColorSpace,   kIdcPcs,
        kIdcDate,       kIdcMagic,   kIdcPlatform,   kIdcFlags,       kIdcManufacturer, kIdcModel,
        kIdcAttributes, kIdcIntent,  kIdcIlluminant, kIdcCreator,     kIdcProfileId};
    const char* labels[] = {
        "Size:",      "CMM Type:", "Version:",    "Device Class:", "Color Space:",  "PCS:",
        "Date:",      "Magic:",    "Platform:",   "Flags:",        "Manufacturer:", "Model:",
        "Attribute:", "Intent:",   "Illuminant:", "Creator:",      "Profile ID:"};
    for (int row = 0; row < 17; ++row) {
        const ControlTemplate* value = t->FindControl(ids[row]);
        ASSERT_NE(value, nullptr) << ids[row];
        EXPECT_EQ(value->x, 62);
        EXPECT_EQ(value->cx, 138);
        // Rows stand 11 apart from 39 on, so row 3 is at 72 and the last one, row 16, at 215.
        EXPECT_EQ(value->y, 39 + 11 * row) << ids[row];
        const ControlTemplate* label = nullptr;
        // The labels share the id kIdStatic, so FindControl cannot tell them apart; a label is
        // found by standing at the same y as its value. If several stand there, the last one
        // counts.
        for (const ControlTemplate& c : t->controls) {
            if (c.id == kIdStatic && c.kind == ControlKind::Static && c.y == value->y) label = &c;
        }
        ASSERT_NE(label, nullptr) << labels[row];
        EXPECT_EQ(label->text, labels[row]);
        EXPECT_EQ(label->x, 14);
        EXPECT_EQ(label->cx, 44);
        EXPECT_TRUE(label->style & kCtlRight);
    }
}

TEST(DialogTemplates, ViewersAndHeaderEditor) {
    ExpectControls(IDD_HEX, {{kIdcHexList, ControlKind::ListBox, "", 7, 7, 306, 155},
                             {IDOK, ControlKind::PushButton, "&Close", 263, 170, 50, 14}});
    ExpectControls(IDD_LARGE_TEXT, {{kIdcLargeText, ControlKind::Edit, "", 7, 7, 275, 148},
                                    {IDOK, ControlKind::PushButton, "OK", 122, 161, 50, 14},
                                    {IDCANCEL, ControlKind::PushButton, "Cancel", 7, 161, 50, 14}});
    // The heights of the combo boxes take in their dropped lists, which is why kIdcComboIntent,
    // from 250 to 310, reaches over the rows at 267, 286 and 305.
    ExpectControls(IDD_EDIT_HEADER,
                   {{IDOK, ControlKind::PushButton, "OK", 305, 36, 50, 14},
                    {IDCANCEL, ControlKind::PushButton, "Cancel", 305, 57, 50, 14},
                    {kIdcSize, ControlKind::Static, "", 68, 7, 53, 14},
                    {kIdcEditCmm, ControlKind::Edit, "", 68, 26, 53, 14},
                    {kIdcEditVersion, ControlKind::Edit, "", 68, 45, 53, 14},
                    {kIdcEditDate, ControlKind::Edit, "", 68, 121, 53, 14},
                    {kIdcEditTime, ControlKind::Edit, "", 125, 121, 53, 14},
                    {kIdcComboEmbedded, ControlKind::ComboBox, "", 68, 178, 80, 44},
                    {kIdcComboDependence, ControlKind::ComboBox, "", 153, 178, 80, 48},
                    {kIdcComboIntent, ControlKind::ComboBox, "", 68, 250, 140, 60},
                    {kIdcIlluminant, ControlKind::Static, "", 68, 267, 140, 14},
                    {kIdcEditCreator, ControlKind::Edit, "", 68, 286, 53, 14},
                    {kIdcProfileId, ControlKind::Static, "", 68, 305, 140, 14}});
    const DialogTemplate* large = FindDialogTemplate(IDD_LARGE_TEXT);
    uint32_t edit = large->FindControl(kIdcLargeText)->style;
    // Each bit is tested by itself, since a single test against the three combined would pass with
    // just one of them set.
    EXPECT_TRUE((edit & kCtlMultiLine) && (edit & kCtlReadOnly) && (edit & kCtlVScroll));
    EXPECT_TRUE(large->FindControl(IDCANCEL)->style & kCtlHidden);
    EXPECT_EQ(FindDialogTemplate(IDD_HEX)->caption, "Private or UnknownTag");
    EXPECT_EQ(FindDialogTemplate(IDD_EDIT_HEADER)->caption, "Header");
    const DialogTemplate* header = FindDialogTemplate(IDD_EDIT_HEADER);
    EXPECT_TRUE(header->FindControl(kIdcEditDate)->style & kCtlReadOnly);
    EXPECT_TRUE(header->FindControl(kIdcEditTime)->style & kCtlReadOnly);
    EXPECT_FALSE(header->FindControl(kIdcEditCmm)->style & kCtlReadOnly);
    EXPECT_TRUE(header->FindControl(kIdcDeviceClass)->style & kCtlCentre);
}

// The order matters as well as the texts, since a combo box selection is an index. The intents
// stand in the order of the ICC codes 0 to 3, and each pair has the text for a clear flag bit
// first.
TEST(DialogTemplates, HeaderEditorComboItemsInOrder) {
    const DialogTemplate* t = FindDialogTemplate(IDD_EDIT_HEADER);
    struct Case {
        int id;
        std::vector<std::string> items;
    } cases[] = {
        {kIdcComboEmbedded, {"Not embedded", "Embedded in file"}},
        {kIdcComboDependence, {"Independent", "Not independent"}},
        {kIdcComboAttribute0, {"Reflective", "Transparency"}},
        {kIdcComboAttribute0 + 1, {"Glossy", "Matte"}},
        {kIdcComboAttribute0 + 2, {"Positive", "Negative"}},
        {kIdcComboAttribute0 + 3, {"Color", "Black & White"}},
        {kIdcComboIntent,
         {"Perceptual", "Media-relative Colorimetric", "Saturation", "ICC-absolute Colorimetric"}},
    };
    for (const Case& c : cases) {
        const ControlTemplate* combo = t->FindControl(c.id);
        ASSERT_NE(combo, nullptr) << c.id;
        EXPECT_EQ(combo->items, c.items) << c.id;
        EXPECT_TRUE(combo->style & kCtlDropDown) << c.id;
    }
}

// FindControl looks a control up by its id, so a repeated id would leave one of the two out of
// reach. The same walk checks that the controls it visits end within their dialog.
TEST(DialogTemplates, IdsAreUniqueWithinEveryTemplate) {
    // Without this an empty id list would pass, as the loop would have nothing to check.
    ASSERT_FALSE(DialogTemplateIds().empty());
    for (int id : DialogTemplateIds()) {
        const DialogTemplate* t = FindDialogTemplate(id);
        std::set<int> seen;
        for (const ControlTemplate& c : t->controls) {
            // Plain labels share this one id, so it may repeat; the skip also leaves them out of
            // the edge checks below.
            if (c.id == kIdStatic) continue;
            EXPECT_TRUE(seen.insert(c.id).second) << "template " << id << " control " << c.id;
            EXPECT_LE(c.x + c.cx, t->cx) << "template " << id << " control " << c.id;
            // Touching the edge is allowed. A combo box counts with its dropped list:
            // kIdcComboIntent at 250 with height 60 needs a dialog at least 310 high.
            EXPECT_LE(c.y + c.cy, t->cy) << "template " << id << " control " << c.id;
        }
    }
    EXPECT_EQ(FindDialogTemplate(99), nullptr);
}

TEST(DialogTemplates, AboutBoxHasIconOkAndNotice) {
    const DialogTemplate* t = FindDialogTemplate(IDD_ABOUTBOX);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->caption, "About Prisolt");
    EXPECT_EQ(t->cx, 227);
    EXPECT_EQ(t->cy, 101);
    ASSERT_NE(t->FindControl(IDOK), nullptr);
    EXPECT_EQ(t->FindControl(IDOK)->text, "OK");
    // The icon and the notice are searched for by what they show, not by id. Each flag stays set
    // once a control matches, so their places in the list do not matter.
    bool icon = false, info = false;
    for (const ControlTemplate& c : t->controls) {
        icon = icon || (c.kind == ControlKind::Icon && c.iconId == 128);
        info = info || c.text == "Additional Information:";
    }
    EXPECT_TRUE(icon);
    EXPECT_TRUE(info);
}

// The strings are C strings, so EXPECT_STREQ compares their characters, and a null result fails
// instead of crashing. The last check asks for a dialog's id, which must not turn up a string.
TEST(ResourceStrings, TableEntries) {
    EXPECT_STREQ(FindResourceString(IDS_ABOUTBOX), "&About Prisolt...");
    EXPECT_STREQ(FindResourceString(IDS_LUT_SHEET), "ICC LUT");
    EXPECT_STREQ(FindResourceString(IDS_MLUT_SHEET), "Property Sheet");
    EXPECT_EQ(FindResourceString(IDD_PRISOLT_DIALOG), nullptr);
}

// Pixels are 32-bit values with the alpha in the top byte, so a shift by 24 leaves 0 for clear and
// 255 for opaque.
TEST(ResourceIcon, ProgramIconIsOpaqueInsideAndClearInTheCorners) {
    const IconImage* icon = FindIconImage(128);
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->width, 32);
    ASSERT_EQ(icon->height, 32);
    // Has to hold before the pixels are indexed; the highest index used below is 16 * 32 + 16 =
    // 528, row 16 and column 16, near the centre.
    ASSERT_EQ(icon->argb.size(), 32u * 32u);
    EXPECT_EQ(icon->argb[0] >> 24, 0u);
    EXPECT_EQ(icon->argb[16 * 32 + 16] >> 24, 255u);
    std::set<uint32_t> colours(icon->argb.begin(), icon->argb.end());
    // Whole pixel values are counted, alpha included; a flat or blank picture would give only a
    // few.
    EXPECT_GT(colours.size(), 50u);
    EXPECT_EQ(FindIconImage(129), nullptr);
}

}  // namespace

namespace {

// Checks a few controls per template. Where ids are kept in runs or arrays, an entry far from the
// start, such as 7 or 11, shows whether ids and places are still in step.
TEST(DialogTemplates, LaterViewersAndPages) {
    ExpectControls(IDD_CURVE,
                   {{kIdcCurveExport, ControlKind::PushButton, "&Export...", 305, 141, 50, 14},
                    {kIdcCurveImport, ControlKind::PushButton, "&Import...", 305, 159, 50, 14},
                    {IDOK, ControlKind::PushButton, "&OK", 305, 177, 50, 14}});
    ExpectControls(IDD_CIE_XYZ, {{kIdcXyzX, ControlKind::Edit, "", 283, 17, 39, 12},
                                 {kIdcChromaticityY, ControlKind::Static, "", 283, 86, 39, 12}});
    // The ids of the rows are consecutive from a base, so base + 7 is the eighth row; its label,
    // 27 to 69, and its value, from 75, share y = 240.
    ExpectControls(IDD_NAMED_COLOR,
                   {{kIdcColourScroll, ControlKind::ScrollBar, "", 42, 68, 139, 11},
                    {kIdcColourIndex, ControlKind::Edit, "", 183, 67, 29, 12},
                    // The rows start below the group box's title.
                    {kIdcChannelLabel0 + 7, ControlKind::Static, "Channel 7:", 27, 240, 42, 8},
                    {kIdcDeviceValue0 + 7, ControlKind::Static, "", 75, 240, 105, 8}});
    ExpectControls(
        IDD_DUMP_CLUT,
        {{kIdcClutFolder, ControlKind::Edit, "", 7, 21, 210, 13},
         {kIdcClutBrowse, ControlKind::PushButton, "...", 220, 20, 15, 13},
         {kIdcOutputCurveFile, ControlKind::Static, "OutputCurves.txt", 64, 127, 153, 12}});
    ExpectControls(IDD_MULTI_LOCALIZED,
                   {{kIdcRecordScroll, ControlKind::ScrollBar, "", 104, 35, 105, 11},
                    {kIdcStringList, ControlKind::ListBox, "", 7, 146, 294, 92}});
    ExpectControls(
        IDD_LUT_CLUT_PAGE,
        {{kClutScrollBars[0], ControlKind::ScrollBar, "", 33, 35, 13, 162},
         {kLutIndexEdits[11], ControlKind::Edit, "", 273, 205, 17, 14},
         {kLutValueEdits[11], ControlKind::Edit, "", 315, 184, 27, 12},
         {kIdcAcceptChange, ControlKind::PushButton, "Accept Change", 318, 205, 61, 14}});
    ExpectControls(IDD_MLUT_CLUT_PAGE,
                   {{kMlutScrollBars[11], ControlKind::ScrollBar, "", 291, 45, 12, 143},
                    {kIdcMlutPrecision, ControlKind::Static, "N/A", 49, 7, 82, 8}});
    ExpectControls(IDD_MLUT_MATRIX_PAGE,
                   {{kMlutMatrixFields[0], ControlKind::Static, "N/A", 31, 43, 46, 11},
                    {kMlutMatrixFields[11], ControlKind::Static, "N/A", 267, 110, 46, 11}});
    EXPECT_TRUE(FindDialogTemplate(IDD_DUMP_CLUT)->FindControl(kIdcClutBrowse)->style &
                kCtlDisabled);
    EXPECT_TRUE(FindDialogTemplate(IDD_NAMED_COLOR)->FindControl(IDCANCEL)->style & kCtlHidden);
    // The direction of a bar is held in a style bit, apart from its box. This one is 139 wide and
    // 11 high, the CLUT page's is 13 wide and 162 high, and the bit has to agree with that.
    EXPECT_FALSE(FindDialogTemplate(IDD_NAMED_COLOR)->FindControl(kIdcColourScroll)->style &
                 kCtlVertical);
    EXPECT_TRUE(FindDialogTemplate(IDD_LUT_CLUT_PAGE)->FindControl(kClutScrollBars[0])->style &
                kCtlVertical);
    // The list box tests count on this style when they expect AddString to put lines in order.
    EXPECT_TRUE(FindDialogTemplate(IDD_MULTI_LOCALIZED)->FindControl(kIdcStringList)->style &
                kCtlSorted);
    // The pages of a family share one size: 396 wide for the LUT pages, 392 for the MLUT pages,
    // and 234 high for both.
    struct Page {
        int id;
        const char* caption;
        int cx;
    } pages[] = {{IDD_LUT_INFO_PAGE, "LUT Info", 396},
                 {IDD_LUT_INPUT_PAGE, "Input Channels", 396},
                 {IDD_LUT_CLUT_PAGE, "CLUT", 396},
                 {IDD_LUT_OUTPUT_PAGE, "Output Channels", 396},
                 {IDD_MLUT_INFO_PAGE, "LUT Info", 392},
                 {IDD_MLUT_B_CURVE_PAGE, "\"B\" Curve", 392},
                 {IDD_MLUT_MATRIX_PAGE, "Matrix", 392},
                 {IDD_MLUT_M_CURVE_PAGE, "\"M\" Curve", 392},
                 {IDD_MLUT_CLUT_PAGE, "Multidimensional LUT", 392},
                 {IDD_MLUT_A_CURVE_PAGE, "\"A\" Curve", 392}};
    for (const Page& p : pages) {
        const DialogTemplate* t = FindDialogTemplate(p.id);
        ASSERT_NE(t, nullptr) << p.id;
        EXPECT_EQ(t->caption, p.caption);
        EXPECT_EQ(t->cx, p.cx);
        EXPECT_EQ(t->cy, 234);
        EXPECT_TRUE(t->style & kDlgChild);
    }
    for (int plot : {IDD_LUT_INPUT_PAGE, IDD_LUT_OUTPUT_PAGE, IDD_MLUT_B_CURVE_PAGE,
                     IDD_MLUT_M_CURVE_PAGE, IDD_MLUT_A_CURVE_PAGE}) {
        EXPECT_TRUE(FindDialogTemplate(plot)->controls.empty()) << plot;
    }
}

}  // namespace

// No label lies over a scroll bar of the CLUT pages: a click on a bar's arrows reaches the bar.
TEST(Templates, ClutPageLabelsLeaveTheScrollBarsFree) {
    for (int id : {IDD_LUT_CLUT_PAGE, IDD_MLUT_CLUT_PAGE}) {
        const DialogTemplate* t = FindDialogTemplate(id);
        ASSERT_NE(t, nullptr);
        for (const ControlTemplate& bar : t->controls) {
            if (bar.kind != ControlKind::ScrollBar) continue;
            for (const ControlTemplate& c : t->controls) {
                if (c.kind != ControlKind::Static) continue;
                // Two boxes are apart when one ends before the other begins on at least one axis.
                // Touching counts as apart: a bar at x = 33 with width 13 ends at 46, and a label
                // may start at 46 but not at 45 if their heights overlap.
                const bool apart = c.x + c.cx <= bar.x || bar.x + bar.cx <= c.x ||
                                   c.y + c.cy <= bar.y || bar.y + bar.cy <= c.y;
                EXPECT_TRUE(apart) << id << ": \"" << c.text << "\" at " << c.x << "," << c.y
                                   << " over bar " << bar.id;
            }
        }
    }
}

// The CLUT node browser's sixteen channel slots stand inside their group box, apart from each
// other and from everything else, each of a label, an index edit, a bar and a range field.
TEST(Templates, MpetClutSlotsStandApartInsideTheirGroup) {
    const DialogTemplate* t = FindDialogTemplate(IDD_MPET_CLUT);
    ASSERT_NE(t, nullptr);
    const ControlTemplate* group = nullptr;
    // Calling rfind with position 0 tests only the start of the text, so whatever follows "Grid
    // indices" in the title may change.
    for (const ControlTemplate& c : t->controls)
        if (c.kind == ControlKind::GroupBox && c.text.rfind("Grid indices", 0) == 0) group = &c;
    ASSERT_NE(group, nullptr);
    const auto apart = [](const ControlTemplate& a, const ControlTemplate& b) {
        return a.x + a.cx <= b.x || b.x + b.cx <= a.x || a.y + a.cy <= b.y || b.y + b.cy <= a.y;
    };
    for (int k = 0; k < kMpetClutChannelSlots; ++k) {
        const size_t slot = size_t(k);
        const struct {
            int id;
            ControlKind kind;
        } parts[] = {{kMpetClutChannelLabels[slot], ControlKind::Static},
                     {kMpetClutIndexEdits[slot], ControlKind::Edit},
                     {kMpetClutScrollBars[slot], ControlKind::ScrollBar},
                     {kMpetClutRanges[slot], ControlKind::Static}};
        for (const auto& part : parts) {
            const ControlTemplate* c = t->FindControl(part.id);
            ASSERT_NE(c, nullptr) << part.id;
            EXPECT_EQ(c->kind, part.kind) << part.id;
            // Strict comparisons: a control may not even touch the frame of its group.
            EXPECT_TRUE(c->x > group->x && c->y > group->y && c->x + c->cx < group->x + group->cx &&
                        c->y + c->cy < group->y + group->cy)
                << "slot " << k << " control " << part.id << " outside its group";
            // A combo box's height is that of its dropped list, which may cover what is below.
            for (const ControlTemplate& other : t->controls) {
                // Comparing addresses relies on FindControl giving a pointer into t->controls; a
                // copy would be found lying over itself. Group boxes are skipped because the slots
                // stand inside one.
                if (&other != c && other.kind != ControlKind::GroupBox &&
                    other.kind != ControlKind::ComboBox) {
                    EXPECT_TRUE(apart(*c, other)) << part.id << " over " << other.id;
                }
            }
        }
        // The lookup cannot give null here, as the loop above has already asserted that this label
        // exists. Labels count from 0, so slot 0 reads "Ch0".
        EXPECT_EQ(t->FindControl(kMpetClutChannelLabels[slot])->text, "Ch" + std::to_string(k));
    }
}
