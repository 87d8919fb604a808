// The dialog templates, strings and icon as data: ids, kinds, texts, places and styles.
#include <gtest/gtest.h>

#include <set>

#include "resources/dialog_template.h"

namespace {

struct Expected {
    int id;
    ControlKind kind;
    const char* text;
    int x, y, cx, cy;
};

void ExpectControls(int templateId, const std::vector<Expected>& expected) {
    const DialogTemplate* t = FindDialogTemplate(templateId);
    ASSERT_NE(t, nullptr) << templateId;
    for (const Expected& e : expected) {
        const ControlTemplate* c = t->FindControl(e.id);
        ASSERT_NE(c, nullptr) << templateId << " control " << e.id;
        EXPECT_EQ(int(c->kind), int(e.kind)) << e.id;
        if (e.text) EXPECT_EQ(c->text, e.text) << e.id;
        EXPECT_EQ(c->x, e.x) << e.id;
        EXPECT_EQ(c->y, e.y) << e.id;
        EXPECT_EQ(c->cx, e.cx) << e.id;
        EXPECT_EQ(c->cy, e.cy) << e.id;
    }
}

TEST(DialogTemplates, MainWindowControlsAtTheirPlaces) {
    ExpectControls(102, {
                            {1000, ControlKind::PushButton, "&Browse...", 7, 7, 50, 14},
                            {1075, ControlKind::Static, "", 60, 7, 327, 14},
                            {1196, ControlKind::PushButton, "Save As...", 390, 7, 45, 14},
                            {1292, ControlKind::PushButton, "Modify...", 78, 230, 50, 14},
                            {1189, ControlKind::GroupBox, "Tag Table:", 210, 26, 225, 222},
                            {1002, ControlKind::ListView, "", 210, 38, 225, 190},
                            {1190, ControlKind::RadioButton, "Decimal", 249, 234, 58, 10},
                            {1191, ControlKind::RadioButton, "Hexadecimal", 319, 234, 58, 10},
                            {1, ControlKind::PushButton, "&OK", 156, 254, 50, 14},
                            {2, ControlKind::PushButton, "&Close", 257, 254, 50, 14},
                            {57670, ControlKind::PushButton, "&Help", 333, 254, 50, 14},
                        });
    const DialogTemplate* t = FindDialogTemplate(102);
    EXPECT_EQ(t->caption, "Prisolt");
    EXPECT_EQ(t->cx, 442);
    EXPECT_EQ(t->cy, 275);
    EXPECT_TRUE(t->style & kDlgMinimizeBox);
    EXPECT_TRUE(t->FindControl(1)->style & kCtlHidden);
    EXPECT_TRUE(t->FindControl(1)->style & kCtlDisabled);
    EXPECT_TRUE(t->FindControl(1190)->style & kCtlGroup);
    EXPECT_FALSE(t->FindControl(1191)->style & kCtlGroup);
    EXPECT_TRUE(t->FindControl(1075)->style & kCtlSunken);
    EXPECT_TRUE(t->FindControl(1002)->style & kCtlReport);
}

TEST(DialogTemplates, MainWindowHeaderRowsPairLabelsWithValues) {
    const DialogTemplate* t = FindDialogTemplate(102);
    const int ids[] = {1004, 1003, 1005, 1006, 1007, 1008, 1009, 1010, 1011,
                       1012, 1013, 1014, 1015, 1018, 1017, 1016, 1188};
    const char* labels[] = {
        "Size:",      "CMM Type:", "Version:",    "Device Class:", "Color Space:", "PCS:",
        "Date:",      "Magic:",    "Platform:",   "Flags:",        "Manufacture:", "Model:",
        "Attribute:", "Intent:",   "Illuminant:", "Creator:",      "Profile ID:"};
    for (int row = 0; row < 17; ++row) {
        const ControlTemplate* value = t->FindControl(ids[row]);
        ASSERT_NE(value, nullptr) << ids[row];
        EXPECT_EQ(value->x, 62);
        EXPECT_EQ(value->cx, 138);
        EXPECT_EQ(value->y, 39 + 11 * row) << ids[row];
        const ControlTemplate* label = nullptr;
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
    ExpectControls(130, {{1081, ControlKind::ListBox, "", 7, 7, 306, 155},
                         {1, ControlKind::PushButton, "&Close", 263, 170, 50, 14}});
    ExpectControls(134, {{1261, ControlKind::Edit, "", 7, 7, 275, 148},
                         {1, ControlKind::PushButton, "OK", 122, 161, 50, 14},
                         {2, ControlKind::PushButton, "Cancel", 7, 161, 50, 14}});
    ExpectControls(136, {{1, ControlKind::PushButton, "OK", 305, 36, 50, 14},
                         {2, ControlKind::PushButton, "Cancel", 305, 57, 50, 14},
                         {1004, ControlKind::Static, "", 68, 7, 53, 14},
                         {1277, ControlKind::Edit, "", 68, 26, 53, 14},
                         {1278, ControlKind::Edit, "", 68, 45, 53, 14},
                         {1281, ControlKind::Edit, "", 68, 121, 53, 14},
                         {1293, ControlKind::Edit, "", 125, 121, 53, 14},
                         {1266, ControlKind::ComboBox, "", 68, 178, 80, 44},
                         {1283, ControlKind::ComboBox, "", 153, 178, 80, 48},
                         {1290, ControlKind::ComboBox, "", 68, 250, 140, 60},
                         {1017, ControlKind::Static, "", 68, 267, 140, 14},
                         {1291, ControlKind::Edit, "", 68, 286, 53, 14},
                         {1188, ControlKind::Static, "", 68, 305, 140, 14}});
    const DialogTemplate* large = FindDialogTemplate(134);
    uint32_t edit = large->FindControl(1261)->style;
    EXPECT_TRUE((edit & kCtlMultiLine) && (edit & kCtlReadOnly) && (edit & kCtlVScroll));
    EXPECT_TRUE(large->FindControl(2)->style & kCtlHidden);
    EXPECT_EQ(FindDialogTemplate(130)->caption, "Private or UnknownTag");
    EXPECT_EQ(FindDialogTemplate(136)->caption, "Header");
    const DialogTemplate* header = FindDialogTemplate(136);
    EXPECT_TRUE(header->FindControl(1281)->style & kCtlReadOnly);
    EXPECT_TRUE(header->FindControl(1293)->style & kCtlReadOnly);
    EXPECT_FALSE(header->FindControl(1277)->style & kCtlReadOnly);
    EXPECT_TRUE(header->FindControl(1006)->style & kCtlCentre);
}

TEST(DialogTemplates, HeaderEditorComboItemsInOrder) {
    const DialogTemplate* t = FindDialogTemplate(136);
    struct Case {
        int id;
        std::vector<std::string> items;
    } cases[] = {
        {1266, {"Not embedded", "Embedded in file"}},
        {1283, {"Independent", "Not independent"}},
        {1286, {"Reflective", "Transparency"}},
        {1287, {"Glossy", "Matte"}},
        {1288, {"Positive", "Negative"}},
        {1289, {"Color", "Black & White"}},
        {1290,
         {"Perceptual", "Media-relative Colorimetric", "Saturation", "ICC-absolute Colorimetric"}},
    };
    for (const Case& c : cases) {
        const ControlTemplate* combo = t->FindControl(c.id);
        ASSERT_NE(combo, nullptr) << c.id;
        EXPECT_EQ(combo->items, c.items) << c.id;
        EXPECT_TRUE(combo->style & kCtlDropDown) << c.id;
    }
}

TEST(DialogTemplates, IdsAreUniqueWithinEveryTemplate) {
    ASSERT_FALSE(DialogTemplateIds().empty());
    for (int id : DialogTemplateIds()) {
        const DialogTemplate* t = FindDialogTemplate(id);
        std::set<int> seen;
        for (const ControlTemplate& c : t->controls) {
            if (c.id == kIdStatic) continue;
            EXPECT_TRUE(seen.insert(c.id).second) << "template " << id << " control " << c.id;
            EXPECT_LE(c.x + c.cx, t->cx) << "template " << id << " control " << c.id;
            EXPECT_LE(c.y + c.cy, t->cy) << "template " << id << " control " << c.id;
        }
    }
    EXPECT_EQ(FindDialogTemplate(99), nullptr);
}

TEST(DialogTemplates, AboutBoxHasIconOkAndNotice) {
    const DialogTemplate* t = FindDialogTemplate(100);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->caption, "About Prisolt");
    EXPECT_EQ(t->cx, 227);
    EXPECT_EQ(t->cy, 101);
    ASSERT_NE(t->FindControl(1), nullptr);
    EXPECT_EQ(t->FindControl(1)->text, "OK");
    bool icon = false, info = false;
    for (const ControlTemplate& c : t->controls) {
        icon = icon || (c.kind == ControlKind::Icon && c.iconId == 128);
        info = info || c.text == "Additional Information:";
    }
    EXPECT_TRUE(icon);
    EXPECT_TRUE(info);
}

TEST(ResourceStrings, TableEntries) {
    EXPECT_STREQ(FindResourceString(101), "&About Prisolt...");
    EXPECT_STREQ(FindResourceString(103), "ICC LUT");
    EXPECT_STREQ(FindResourceString(111), "Property Sheet");
    EXPECT_EQ(FindResourceString(102), nullptr);
}

TEST(ResourceIcon, ProgramIconIsOpaqueInsideAndClearInTheCorners) {
    const IconImage* icon = FindIconImage(128);
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->width, 32);
    ASSERT_EQ(icon->height, 32);
    ASSERT_EQ(icon->argb.size(), 32u * 32u);
    EXPECT_EQ(icon->argb[0] >> 24, 0u);
    EXPECT_EQ(icon->argb[16 * 32 + 16] >> 24, 255u);
    std::set<uint32_t> colours(icon->argb.begin(), icon->argb.end());
    EXPECT_GT(colours.size(), 50u);
    EXPECT_EQ(FindIconImage(129), nullptr);
}

}  // namespace

namespace {

TEST(DialogTemplates, LaterViewersAndPages) {
    ExpectControls(108, {{1194, ControlKind::PushButton, "&Export...", 305, 141, 50, 14},
                         {1195, ControlKind::PushButton, "&Import...", 305, 159, 50, 14},
                         {1, ControlKind::PushButton, "&OK", 305, 177, 50, 14}});
    ExpectControls(109, {{1202, ControlKind::Edit, "", 283, 17, 39, 12},
                         {1206, ControlKind::Static, "", 283, 86, 39, 12}});
    ExpectControls(131, {{1083, ControlKind::ScrollBar, "", 42, 68, 139, 11},
                         {1088, ControlKind::Edit, "", 183, 67, 29, 12},
                         {1117, ControlKind::Static, "Channel 7:", 27, 238, 42, 8},
                         {1100, ControlKind::Static, "", 75, 238, 105, 8}});
    ExpectControls(132, {{1118, ControlKind::Edit, "", 7, 21, 210, 13},
                         {1119, ControlKind::PushButton, "...", 220, 20, 15, 13},
                         {1129, ControlKind::Static, "OutputCurves.txt", 64, 127, 153, 12}});
    ExpectControls(133, {{1178, ControlKind::ScrollBar, "", 104, 35, 105, 11},
                         {1184, ControlKind::ListBox, "", 7, 146, 294, 92}});
    ExpectControls(106, {{1034, ControlKind::ScrollBar, "", 33, 35, 13, 162},
                         {1239, ControlKind::Edit, "", 273, 205, 17, 14},
                         {1243, ControlKind::Edit, "", 315, 184, 27, 12},
                         {1227, ControlKind::PushButton, "Accept Change", 318, 205, 61, 14}});
    ExpectControls(116, {{1235, ControlKind::ScrollBar, "", 291, 45, 12, 154},
                         {1152, ControlKind::Static, "N/A", 49, 7, 82, 8}});
    ExpectControls(114, {{1149, ControlKind::Static, "N/A", 31, 43, 46, 11},
                         {1148, ControlKind::Static, "N/A", 267, 110, 46, 11}});
    EXPECT_TRUE(FindDialogTemplate(132)->FindControl(1119)->style & kCtlDisabled);
    EXPECT_TRUE(FindDialogTemplate(131)->FindControl(2)->style & kCtlHidden);
    EXPECT_FALSE(FindDialogTemplate(131)->FindControl(1083)->style & kCtlVertical);
    EXPECT_TRUE(FindDialogTemplate(106)->FindControl(1034)->style & kCtlVertical);
    EXPECT_TRUE(FindDialogTemplate(133)->FindControl(1184)->style & kCtlSorted);
    struct Page {
        int id;
        const char* caption;
        int cx;
    } pages[] = {{104, "LUT Info", 396},
                 {105, "Input Channels", 396},
                 {106, "CLUT", 396},
                 {107, "Output Channels", 396},
                 {112, "LUT Info", 392},
                 {113, "\"B\" Curve", 392},
                 {114, "Matrix", 392},
                 {115, "\"M\" Curve", 392},
                 {116, "Multidimensional LUT", 392},
                 {117, "\"A\" Curve", 392}};
    for (const Page& p : pages) {
        const DialogTemplate* t = FindDialogTemplate(p.id);
        ASSERT_NE(t, nullptr) << p.id;
        EXPECT_EQ(t->caption, p.caption);
        EXPECT_EQ(t->cx, p.cx);
        EXPECT_EQ(t->cy, 234);
        EXPECT_TRUE(t->style & kDlgChild);
    }
    for (int plot : {105, 107, 113, 115, 117}) {
        EXPECT_TRUE(FindDialogTemplate(plot)->controls.empty()) << plot;
    }
}

}  // namespace
