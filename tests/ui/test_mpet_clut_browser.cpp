// The node browser of a multi-process tag's CLUTs, opened from the window its tag opens in:
// the values it shows at the node the keys lead to are those of Little CMS's own walk over the
// CLUT it wrote; several CLUTs, sixteen inputs and tags without a CLUT built by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "lut/clut_browse.h"
#include "lut/mpet_clut_dlg.h"
#include "platform/test_keys.h"
#include "reports/large_text_dlg.h"
#include "tests/common/lcms_clut.h"
#include "tests/common/mpet_fixtures.h"
#include "tests/ui/app_fixture.h"
#include "viewers/curve_set_dlg.h"

namespace {

// Copies the list's lines while the window is open. If the control is missing the expectation
// fails and the result is empty, so no null pointer is followed. The window must be a CDialog, as
// the cast is unchecked.
std::vector<std::string> ListLines(CWnd& window, int id) {
    std::vector<std::string> lines;
    CListBox* list = static_cast<CDialog&>(window).GetListBox(id);
    EXPECT_NE(list, nullptr);
    for (int k = 0; list && k < list->GetCount(); ++k) lines.push_back(list->GetText(k));
    return lines;
}

// The values Little CMS holds at the node of these indices.
std::vector<float> LcmsValuesAt(const std::vector<uint8_t>& profile,
                                const std::vector<uint32_t>& indices) {
    // Walks the whole CLUT and keeps the values of the one node whose indices match. Indices
    // outside the grid match nothing and give an empty vector, which then fails the size check in
    // ExpectLinesShow.
    std::vector<float> values;
    EXPECT_TRUE(LcmsVisitClutNodes(profile, [&](const LcmsClutNode& node) {
        if (node.indices == indices) values = node.values;
    }));
    return values;
}

// Each line shows its output channel and a number that reads back to Little CMS's value.
void ExpectLinesShow(const std::vector<std::string>& lines, const std::vector<float>& values) {
    // Both lists are indexed together below, so a difference in length ends the helper here.
    ASSERT_EQ(lines.size(), values.size());
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::string head = "Ch" + std::to_string(k) + ": ";
        // The number is cut off right after this prefix, so a wrong prefix makes the rest of the
        // line meaningless and ends the check.
        ASSERT_EQ(lines[k].substr(0, head.size()), head) << lines[k];
        const std::string number = lines[k].substr(head.size());
        char* end = nullptr;
        // The comparison is exact: the text must carry enough digits to give back the same float,
        // not just a close one.
        EXPECT_EQ(std::strtof(number.c_str(), &end), values[k]) << lines[k];
        // strtof stops at the first character it cannot use. Finding the end of the string there
        // shows that nothing follows the number.
        EXPECT_EQ(*end, '\0') << lines[k];
    }
}

// A control that does not exist counts as disabled.
bool Enabled(CWnd& window, int id) {
    CWnd* control = window.GetDlgItem(id);
    return control && control->IsWindowEnabled();
}

// A control that does not exist counts as not visible, as in Enabled.
bool Visible(CWnd& window, int id) {
    CWnd* control = window.GetDlgItem(id);
    return control && control->IsWindowVisible();
}

// Focuses the channel's scroll bar and types the keys at it.
void TypeAtBar(CWnd& window, uint32_t channel, const std::vector<std::string>& keys) {
    // Keys go to whichever control has the focus, so the bar must take it first. A failure ends
    // this helper but not the callback that called it.
    ASSERT_TRUE(DriveFocus(window, kMpetClutScrollBars[channel]));
    for (const std::string& key : keys) ASSERT_TRUE(DriveKeys(window, key));
}

}  // namespace

// A 17 x 17 x 17 CLUT alone in its tag: the report window offers its nodes; arrows, End and
// an index typed in an edit lead to a node whose values are Little CMS's.
TEST_F(AppTest, ClutNodesOfALittleCmsWrittenTagShowItsValues) {
    const LcmsClutProfile written = LcmsWrittenClut({17, 17, 17}, 3);
    ASSERT_FALSE(written.tag.empty());
    const std::string path = WriteProfile("clut.icc", written.profile);
    iccProfileRW probe;
    ASSERT_GE(probe.LoadFromFile(path), 0);
    const int32_t row = probe.FindTag(MakeSignature("D2B0"));
    ASSERT_GE(row, 0);
    std::string caption, gridText, firstNode, lastNode;
    std::vector<std::string> firstLines, lines;
    std::vector<uint32_t> indices;
    // Both start with the value the test does not expect, so they fail if the browser never opens
    // and sets them.
    bool comboEnabled = true, fourthChannel = true;
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_LARGE_TEXT)
            .Run([&](CWnd& report) {
                EXPECT_TRUE(Visible(report, kIdcLargeTextClutNodes));
                EXPECT_TRUE(Visible(report, kIdcLargeTextBytes));
                EXPECT_TRUE(GrabWindow(report, Screenshot("mpet_clut_report")));
            })
            .Click(kIdcLargeTextClutNodes);
        // Queued before the double click along with the report's script, because the browser opens
        // from the button that script clicks, all within the one call below.
        driver->AnswerDialog(IDD_MPET_CLUT).Run([&](CWnd& browser) {
            caption = browser.GetWindowText();
            gridText = browser.GetDlgItemText(kIdcMpetClutGrid);
            comboEnabled = Enabled(browser, kIdcMpetClutElement);
            fourthChannel = Enabled(browser, kMpetClutIndexEdits[3]);
            firstNode = browser.GetDlgItemText(kIdcMpetClutNode);
            firstLines = ListLines(browser, kIdcMpetClutValues);
            // Three steps right and one left lead from 0 to 2, which tests both arrow keys. End
            // then takes the third channel to 16, the last of its 17 points.
            TypeAtBar(browser, 1, {"Right", "Right", "Right", "Left"});
            TypeAtBar(browser, 2, {"End"});
            ASSERT_TRUE(DriveFocus(browser, kMpetClutIndexEdits[0]));
            // Selects the old index so that the 7 replaces it and is not added to it.
            ASSERT_TRUE(DriveKeys(browser, "Ctrl+A"));
            ASSERT_TRUE(DriveKeys(browser, "7"));
            indices = static_cast<CMpetClutDlg&>(browser).NodeIndices();
            lastNode = browser.GetDlgItemText(kIdcMpetClutNode);
            lines = ListLines(browser, kIdcMpetClutValues);
            // The index was typed in the edit, and the scroll bar must have followed. The next
            // check is the other way round: the bar moved and the edit must show 16.
            EXPECT_EQ(
                static_cast<CDialog&>(browser).GetScrollBar(kMpetClutScrollBars[0])->GetScrollPos(),
                7);
            EXPECT_EQ(browser.GetDlgItemText(kMpetClutIndexEdits[2]), "16");
            EXPECT_TRUE(GrabWindow(browser, Screenshot("mpet_clut_nodes")));
        });
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, row));
    });
    EXPECT_EQ(caption, "D2B0 Tag: CLUT nodes");
    EXPECT_EQ(gridText, "4913 nodes of 3 outputs");
    EXPECT_FALSE(comboEnabled) << "one CLUT leaves nothing to choose";
    EXPECT_FALSE(fourthChannel);
    // Nodes are numbered from 0, so the last of the 4913 would be 4912.
    EXPECT_EQ(firstNode, "0 of 4913");
    ExpectLinesShow(firstLines, LcmsValuesAt(written.profile, {0, 0, 0}));
    EXPECT_EQ(indices, (std::vector<uint32_t>{7, 2, 16}));
    // The first channel varies slowest, so indices 7, 2 and 16 give (7 * 17 + 2) * 17 + 16 = 2073.
    EXPECT_EQ(lastNode, std::to_string((7 * 17 + 2) * 17 + 16) + " of 4913");
    ExpectLinesShow(lines, LcmsValuesAt(written.profile, {7, 2, 16}));
    // The streamed text is evaluated only on failure, when the list has a first entry to show.
    EXPECT_TRUE(driver->Problems().empty()) << driver->Problems().front();
}

// Curves before the CLUT: the curve set window offers the nodes; an index typed past the grid
// is shown as the last one.
TEST_F(AppTest, ClutNodesFromTheCurveSetWindow) {
    const LcmsClutProfile written = LcmsWrittenClut({9, 5}, 4, true);
    ASSERT_FALSE(written.tag.empty());
    const std::string path = WriteProfile("curves_clut.icc", written.profile);
    iccProfileRW probe;
    ASSERT_GE(probe.LoadFromFile(path), 0);
    std::vector<std::string> lines;
    std::string typed;
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_CURVE_SET)
            .Run([&](CWnd& plot) {
                EXPECT_TRUE(Visible(plot, kIdcCurveSetClutNodes));
                EXPECT_TRUE(GrabWindow(plot, Screenshot("mpet_clut_curve_set")));
            })
            .Click(kIdcCurveSetClutNodes);
        driver->AnswerDialog(IDD_MPET_CLUT).Run([&](CWnd& browser) {
            // The first channel has 9 points, so 40 must be cut to the last index, 8. The text is
            // read back from the edit to show that the user sees the corrected number.
            ASSERT_TRUE(DriveSetText(browser, kMpetClutIndexEdits[0], "40"));
            typed = browser.GetDlgItemText(kMpetClutIndexEdits[0]);
            // One page moves the 5-point channel from 0 to 2, so the node compared below has the
            // indices 8 and 2.
            TypeAtBar(browser, 1, {"PgDown"});
            lines = ListLines(browser, kIdcMpetClutValues);
        });
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, probe.FindTag(MakeSignature("D2B0"))));
    });
    EXPECT_EQ(typed, "8");
    ExpectLinesShow(lines, LcmsValuesAt(written.profile, {8, 2}));
    EXPECT_TRUE(driver->Problems().empty()) << driver->Problems().front();
}

// Two CLUTs, one of sixteen inputs, and tags without a CLUT, whose windows offer none.
TEST_F(AppTest, ClutNodesOfSeveralClutsAndSixteenInputs) {
    // Sixteen inputs of two points each make 65536 nodes. Each node holds a quarter of its own
    // number, which a float stores exactly, so a shown value tells which node it came from.
    std::vector<float> counting(65536);
    for (size_t k = 0; k < counting.size(); ++k) counting[k] = float(k) / 4.0f;
    const std::vector<uint8_t> two = ClutElement({2, 3}, 1, {1, 2, 3, 4, 5, 6});
    const std::vector<uint8_t> sixteen = ClutElement(std::vector<uint8_t>(16, 2), 1, counting);
    const std::vector<uint8_t> curves =
        CurveSet({SegmentedCurve({}, {FormulaSegment(0, {1, 1, 0, 0})})});
    // A one-channel matrix element: the coefficient 2 followed by the offset 0.
    std::vector<uint8_t> matrix = ElementStart("matf", 1, 1);
    for (float v : {2.0f, 0.0f}) AppendFloat(matrix, v);
    // Five tags in the order of the list rows: three with a CLUT, one with curves alone and one
    // with a matrix alone.
    const std::string path =
        WriteProfile("several.icc", BuildProfile({{"D2B0", MpetTag(2, 1, {two, matrix})},
                                                  {"D2B1", MpetTag(16, 1, {sixteen, matrix})},
                                                  {"D2B2", MpetTag(2, 1, {two})},
                                                  {"D2B3", MpetTag(1, 1, {curves})},
                                                  {"B2D0", MpetTag(1, 1, {matrix})}},
                                                 0x04400000));
    // One tag holding both CLUTs would be of no channel count; the browser takes any tag.
    iccMultiProcessElementsType both;
    ASSERT_EQ(LoadTagBytes(both, MpetTag(2, 1, {two, matrix, sixteen})), kStatusOk);
    // The browser is built directly on the loaded tag, without a report or curve window before it.
    CMpetClutDlg browser(both, "Both");
    std::vector<std::string> choices, sixteenGrid, lines;
    bool allChannels = false, thirdOfTwo = true;
    driver->AnswerDialog(IDD_MPET_CLUT).Run([&](CWnd& window) {
        CComboBox* combo = static_cast<CDialog&>(window).GetComboBox(kIdcMpetClutElement);
        ASSERT_NE(combo, nullptr);
        for (int k = 0; k < combo->GetCount(); ++k) choices.push_back(combo->GetLBText(k));
        // Taken while the two-input CLUT is still selected, so the third channel must be off.
        // Choosing the other CLUT then has to switch on all sixteen.
        thirdOfTwo = Enabled(window, kMpetClutIndexEdits[2]);
        ASSERT_TRUE(DriveSelectCombo(window, kIdcMpetClutElement, 1));
        sixteenGrid.push_back(window.GetDlgItemText(kIdcMpetClutGrid));
        allChannels = Enabled(window, kMpetClutScrollBars[15]);
        // Channel 15 varies fastest and adds 1; channel 0 varies slowest and adds 32768. Together
        // they lead to node 32769, whose value is 32769 / 4 = 8192.25.
        TypeAtBar(window, 15, {"Right"});
        TypeAtBar(window, 0, {"Right"});
        sixteenGrid.push_back(window.GetDlgItemText(kIdcMpetClutNode));
        lines = ListLines(window, kIdcMpetClutValues);
        // Positions count from 0 over all elements, the matrix included, so the second choice in
        // the list is position 2 and is labelled "Element 3".
        EXPECT_EQ(static_cast<CMpetClutDlg&>(window).ElementPosition(), 2u);
        EXPECT_TRUE(GrabWindow(window, Screenshot("mpet_clut_sixteen_inputs")));
    });
    // The script above is played during this call, so what it collects is ready for the checks
    // that follow.
    browser.DoModal();
    EXPECT_EQ(choices, (std::vector<std::string>{"Element 1: 2 -> 1 channels, 6 nodes",
                                                 "Element 3: 16 -> 1 channels, 65536 nodes"}));
    EXPECT_FALSE(thirdOfTwo);
    EXPECT_TRUE(allChannels);
    EXPECT_EQ(sixteenGrid, (std::vector<std::string>{"65536 nodes of 1 output", "32769 of 65536"}));
    EXPECT_EQ(lines, std::vector<std::string>{"Ch0: 8192.25"});

    // The tags of the profile: which windows offer nodes.
    std::vector<bool> offered;
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        // The answers are used in the order the windows open: three reports for the CLUT tags, the
        // curve window, then the report of the matrix tag. A change in the order of the tags must
        // be made here too.
        for (int row = 0; row < 3; ++row)
            driver->AnswerDialog(IDD_LARGE_TEXT).Run([&](CWnd& report) {
                offered.push_back(Visible(report, kIdcLargeTextClutNodes));
            });
        driver->AnswerDialog(IDD_CURVE_SET).Run([&](CWnd& plot) {
            offered.push_back(Visible(plot, kIdcCurveSetClutNodes));
        });
        driver->AnswerDialog(IDD_LARGE_TEXT).Run([&](CWnd& report) {
            offered.push_back(Visible(report, kIdcLargeTextClutNodes));
        });
        for (int row = 0; row < 5; ++row) EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, row));
    });
    // One entry per row. The last two windows still open as usual but do not offer the nodes.
    EXPECT_EQ(offered, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_TRUE(driver->Problems().empty()) << driver->Problems().front();
}
