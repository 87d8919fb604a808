// The lut8/lut16 inspector opened from the tag list: its four pages on corpus tags, node
// browsing and editing with the write-back on OK, export and import through the folder
// dialog, and the folder dialog itself.
#include <QImage>
#include <filesystem>

#include "app/edit_texts.h"
#include "lut/clut_browse.h"
#include "lut/dump_clut_dlg.h"
#include "lut/lut_inspectors.h"
#include "lut/lut_sheet_dlg.h"
#include "lut/lut_texts.h"
#include "tests/common/corpus.h"
#include "tests/ui/app_fixture.h"
#include "viewers/data_folder.h"

namespace {

// Matches on the bare file name and returns the first hit. A missing profile gives an empty path,
// which the tests turn into a skip instead of a failure.
std::string CorpusPath(const std::string& name) {
    for (const std::string& path : CorpusProfiles())
        if (BaseName(path) == name) return path;
    return {};
}

// The bytes of a tag as Little CMS reads them from a file.
std::vector<uint8_t> PeerTag(const std::string& path, const char* signature) {
    // A second, independent reader supplies the expected bytes, so an error in the program's own
    // tag parsing cannot hide by appearing on both sides of a comparison.
    LcmsProfile peer(path);
    // An unreadable file gives an empty vector. Callers that index into the result check its size
    // first where they depend on it.
    if (!peer.handle) return {};
    const auto tag = cmsTagSignature(TextToSignature(signature));
    // With a null buffer cmsReadRawTag only reports the tag's size, so the buffer can be sized
    // before the second call fills it.
    const cmsUInt32Number n = cmsReadRawTag(peer.handle, tag, nullptr, 0);
    std::vector<uint8_t> bytes(n);
    cmsReadRawTag(peer.handle, tag, bytes.data(), n);
    return bytes;
}

// Takes a copy of the tag as the profile in memory holds it now, edits included. Tests call it
// inside the RunMainWindow callback, where the window and its profile are at hand, and compare the
// copy afterwards. A tag without data gives an empty vector.
std::vector<uint8_t> TagBytesOf(iccProfileRW& profile, const char* signature) {
    uint32_t size = 0;
    const uint8_t* bytes = profile.GetTagDataBySignature(TextToSignature(signature), size);
    return bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>{};
}

// Loads the file a second time and uses the tag's index as its row, so it holds only while the tag
// list shows the tags in the order of the profile's tag table. A file that does not load gives -1.
int32_t RowOf(const std::string& path, const char* signature) {
    iccProfileRW probe;
    if (probe.LoadFromFile(path) < 0) return -1;
    return probe.FindTag(TextToSignature(signature));
}

// The cast is unchecked: pass only the window that the steps of a lut8/lut16 sheet receive, not
// the main window or the folder dialog.
CiccLutPropertySheet& LutSheet(CWnd& w) {
    return static_cast<CiccLutPropertySheet&>(w);
}

// Rewrites element 0 of an exported matrix.txt as 0.5.
void ReplaceMatrixElement(const std::string& lutFolder) {
    // The folder must already hold an export, since the file is edited in place.
    const std::string path = lutFolder + "/matrix.txt";
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    std::string text(bytes.begin(), bytes.end());
    // The first line has the form "0 value", index and then number. The check for "0 " below stops
    // the edit if the export format ever changes.
    const size_t end = text.find('\n');
    ASSERT_NE(end, std::string::npos);
    ASSERT_EQ(text.substr(0, 2), "0 ");
    // Replaces up to the line break but not the break itself, so the elements on the following
    // lines stay as exported.
    text.replace(0, end, "0 0.500000");
    WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Shared ground for the sheet tests: it finds the two corpus profiles and opens a tag's sheet with
// a prepared script. Tests that need neither use AppTest directly.
class LutInspectorTest : public AppTest {
protected:
    // The base set-up runs first because the tests rely on its driver and folder. A skip raised
    // here also keeps the test body from running.
    void SetUp() override {
        AppTest::SetUp();
        lab = CorpusPath("lab.icc");
        cmyk = CorpusPath("default_cmyk.icc");
        if (lab.empty() || cmyk.empty()) GTEST_SKIP() << "corpus profiles missing";
    }
    // Opens the tag of the row and runs the sheet with the steps.
    void OpenLut(CPrisoltDlg& w, const std::string& path, const char* signature,
                 std::function<void(CWnd&)> steps, bool ok) {
        // The answer has to be registered before the double click, because the sheet opens and
        // runs its steps during that click. Template id 0 stands for the property sheet, which has
        // no dialog template of its own.
        DialogAnswer& answer = driver->AnswerDialog(0).Run(steps);
        // With ok false no OK is queued. The steps may still click IDOK themselves, as the tests
        // do that choose the ending case by case.
        if (ok) answer.Ok();
        // A failed ASSERT leaves only this helper, not the calling test. When the call returns the
        // sheet has closed, so callers can read the profile straight after it.
        ASSERT_TRUE(DriveDoubleClickRow(w, kIdcTagList, RowOf(path, signature)));
    }
    std::string lab, cmyk;
};

}  // namespace

// Compares the text of each control with numbers decoded here from the raw tag, for both table
// types and for tags of two profiles.
TEST_F(LutInspectorTest, InfoPageShowsCountsAndMatrixOfCorpusTags) {
    struct Case {
        std::string path;
        const char* signature;
        const char* caption;
        const char* type;
        bool lut8;
    };
    // The cases cover both types, and the 8-bit one in both directions, so type text and caption
    // are checked independently of each other.
    const Case cases[] = {
        {lab, "A2B0", "AToB0 Tag", "8-bit LUT", true},
        {cmyk, "A2B1", "AToB1 Tag", "16-bit LUT", false},
        {cmyk, "B2A2", "BToA2 Tag", "8-bit LUT", true},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> raw = PeerTag(c.path, c.signature);
        // 52 bytes reach to the end of the lut16 header, the furthest the reads below go. In a
        // lut8 tag the tables already begin at byte 48.
        ASSERT_GE(raw.size(), 52u);
        RunMainWindow(c.path, [&](CPrisoltDlg& w) {
            OpenLut(
                w, c.path, c.signature,
                [&](CWnd& s) {
                    EXPECT_EQ(s.GetWindowText(), c.caption);
                    CLutInfoPage& page = LutSheet(s).infoPage;
                    EXPECT_EQ(page.GetDlgItemText(kIdcLutType), c.type);
                    // Bytes 8, 9 and 10 hold the input channels, output channels and grid points
                    // in both types.
                    EXPECT_EQ(page.GetDlgItemText(kIdcLutInputChannels), std::to_string(raw[8]));
                    EXPECT_EQ(page.GetDlgItemText(kIdcLutOutputChannels), std::to_string(raw[9]));
                    EXPECT_EQ(page.GetDlgItemText(kIdcLutGridPoints), std::to_string(raw[10]));
                    // A lut8 table has a fixed 256 entries per channel and stores no count. A
                    // lut16 tag stores both counts as big-endian 16-bit numbers at bytes 48 and
                    // 50, for example 0x01 0x00 for 256.
                    const int n = c.lut8 ? 256 : raw[48] << 8 | raw[49];
                    const int m = c.lut8 ? 256 : raw[50] << 8 | raw[51];
                    EXPECT_EQ(page.GetDlgItemText(kIdcLutInputEntries), std::to_string(n));
                    EXPECT_EQ(page.GetDlgItemText(kIdcLutOutputEntries), std::to_string(m));
                    for (int row = 0; row < 3; ++row)
                        for (int col = 0; col < 3; ++col) {
                            // The nine matrix elements start at byte 12, four bytes each, row by
                            // row: row 1, column 2 is element 5 and lies at 12 + 20 = 32.
                            const size_t at = 12 + 4 * (3 * row + col);
                            // Joins a big-endian s15Fixed16. The first byte is widened to unsigned
                            // before the shift into the top bit, and the cast to int32_t then
                            // restores the sign: 0xFFFF8000 becomes -32768, shown as -0.500000.
                            const auto v = int32_t(uint32_t(raw[at]) << 24 | raw[at + 1] << 16 |
                                                   raw[at + 2] << 8 | raw[at + 3]);
                            char text[32];
                            // The page is expected to print six decimals, so the comparison is on
                            // text and a change of format fails it too.
                            std::snprintf(text, sizeof text, "%f", v / 65536.0);
                            EXPECT_EQ(page.GetDlgItemText(LutMatrixControlId(row, col)), text);
                        }
                    EXPECT_TRUE(GrabWindow(
                        s, Screenshot(std::string("lut_info_") + (c.lut8 ? "lut8" : "lut16"))));
                },
                true);
        });
    }
    // The driver's log runs on over the three cases. Entry 0 belongs to the first sheet, which is
    // why its caption is the one of the first case.
    ASSERT_GE(driver->Dialogs().size(), 2u);
    EXPECT_EQ(driver->Dialogs()[0].templateId, 0);
    EXPECT_EQ(driver->Dialogs()[0].caption, "AToB0 Tag");
    EXPECT_TRUE(driver->MessageBoxes().empty()) << ::testing::PrintToString(BoxTexts());
}

// Checks the plot on three levels: the plot description, the computed pixel positions and layout,
// and finally the colours in a grabbed image.
TEST_F(LutInspectorTest, TablePagesPlotTheTablesInTheirColours) {
    RunMainWindow(lab, [&](CPrisoltDlg& w) {
        OpenLut(
            w, lab, "A2B0",
            [&](CWnd& s) {
                CiccLutPropertySheet& sheet = LutSheet(s);
                // Page numbers follow the tabs: 0 info, 1 input tables, 2 CLUT, 3 output tables.
                // Both table pages are selected before their plot is read.
                ASSERT_TRUE(DriveSelectPage(s, 1));
                const LutTablePlot& input = sheet.inputPage.Plot();
                EXPECT_EQ(input.curveCount, 3);
                EXPECT_EQ(input.points, 256);
                // The Lab inputs by their meaning: L* black, a* magenta, b* yellow.
                EXPECT_EQ(input.colours,
                          (std::vector<LutPlotColour>{{0, 0, 0}, {210, 0, 140}, {200, 160, 0}}));
                CRect client;
                sheet.inputPage.GetClientRect(&client);
                // The strip of kPlotRoomRight pixels beside the plot is kept for the legends and
                // the point count. The width is checked as an upper limit, the height exactly.
                EXPECT_LE(input.width, client.Width() - kPlotRoomRight);
                EXPECT_EQ(input.height, client.Height() - 20);
                ASSERT_EQ(sheet.inputPage.Pixels().size(), 3u);
                // Each legend and the point count are readable in full beside the plot.
                const CurvePlotLayout layout = LayoutLutTablePlot(input, sheet.inputPage.Pixels());
                // An ASSERT, since an empty curve list would let the loop below pass without
                // checking a legend.
                ASSERT_EQ(layout.curves.size(), 3u);
                for (const PlottedCurve& curve : layout.curves) {
                    const PlotText& legend = curve.legendText;
                    // Start position plus measured text width must stay inside the client area.
                    // Measuring with the page itself uses the font of the place where the text is
                    // drawn.
                    EXPECT_LE(legend.x + WidestPlotText(&sheet.inputPage, {legend.text}),
                              client.Width())
                        << legend.text;
                }
                ASSERT_EQ(layout.labels.size(), 1u);
                EXPECT_LE(
                    layout.labels[0].x + WidestPlotText(&sheet.inputPage, {layout.labels[0].text}),
                    client.Width());
                // The curves begin at a left margin of 30 pixels and span the whole plot width, so
                // the first table entry lies on the left edge and the last on the right.
                EXPECT_EQ(sheet.inputPage.Pixels()[0].front().x, 30);
                EXPECT_EQ(sheet.inputPage.Pixels()[0].back().x, 30 + input.width);
                const std::string png = Screenshot("lut_input_channels");
                ASSERT_TRUE(GrabWindow(sheet.inputPage, png));
                // If the image cannot be loaded it has no rows or columns, the count stays 0 and
                // the check below fails.
                QImage image(QString::fromStdString(png));
                // The last curve, b*'s yellow, is drawn over the others where they coincide.
                int yellow = 0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        if (image.pixelColor(x, y) == QColor(200, 160, 0)) ++yellow;
                // Only exact matches count, not pixels blended with the background. The threshold
                // asks for a drawn line rather than a few stray pixels.
                EXPECT_GT(yellow, 100);
                ASSERT_TRUE(DriveSelectPage(s, 3));
                EXPECT_EQ(sheet.outputPage.Plot().curveCount, 3);
                EXPECT_TRUE(GrabWindow(sheet.outputPage, Screenshot("lut_output_channels")));
            },
            false);
    });
    EXPECT_TRUE(driver->MessageBoxes().empty());
}

// A CMYK printer's B2A0 goes from Lab to CMYK: its input curves are drawn as L*, a* and b*,
// its output curves as cyan, magenta, yellow and black.
TEST_F(LutInspectorTest, TablePagesColourTheChannelsByTheirMeaning) {
    RunMainWindow(cmyk, [&](CPrisoltDlg& w) {
        OpenLut(
            w, cmyk, "B2A0",
            [&](CWnd& s) {
                CiccLutPropertySheet& sheet = LutSheet(s);
                ASSERT_TRUE(DriveSelectPage(s, 1));
                // The same three colours as for the A2B0 inputs of lab.icc: the colour follows the
                // channel's meaning, not the profile or the direction of the table.
                EXPECT_EQ(sheet.inputPage.Plot().colours,
                          (std::vector<LutPlotColour>{{0, 0, 0}, {210, 0, 140}, {200, 160, 0}}));
                ASSERT_TRUE(DriveSelectPage(s, 3));
                // Magenta and yellow share their colours with a* and b*, and black shares its
                // colour with L*. Four entries also show that the output count, not the input
                // count, decides the number of curves.
                EXPECT_EQ(sheet.outputPage.Plot().colours,
                          (std::vector<LutPlotColour>{
                              {0, 160, 220}, {210, 0, 140}, {200, 160, 0}, {0, 0, 0}}));
                EXPECT_TRUE(GrabWindow(sheet.outputPage, Screenshot("lut_cmyk_output_channels")));
            },
            false);
    });
    EXPECT_TRUE(driver->MessageBoxes().empty());
}

// Node browsing on a lut8 tag with Lab output: scroll, typed indices, the values Little CMS
// reads at the node, and the Lab reading aid.
TEST_F(LutInspectorTest, ClutPageBrowsesNodesOfALabTable) {
    const std::vector<uint8_t> raw = PeerTag(cmyk, "B2A0");  // lut8, 3 in, 4 out, 33 points
    ASSERT_GE(raw.size(), 48u);
    // Grid points and output count are read from the tag and drive the offsets computed in
    // expectNode.
    const uint32_t g = raw[10], o = raw[9];
    ASSERT_EQ(g, 33u);
    // In a lut8 tag the CLUT follows the 48-byte header and one 256-byte table per input: 48 + 768
    // = 816.
    const size_t clutAt = 48 + 3 * 256;
    RunMainWindow(cmyk, [&](CPrisoltDlg& w) {
        OpenLut(
            w, cmyk, "B2A0",
            [&](CWnd& s) {
                CLutClutPage& page = LutSheet(s).clutPage;
                ASSERT_TRUE(DriveSelectPage(s, 2));
                // Indices count from 0, so 33 grid points make 32 the largest.
                EXPECT_EQ(page.GetDlgItemText(kIdcLutMaxIndex), "32");
                // Checks the indices the page holds and the values it shows for them against the
                // raw tag, so a page that moves its indices without refreshing the values fails.
                auto expectNode = [&](uint32_t c0, uint32_t c1, uint32_t c2) {
                    EXPECT_EQ(page.NodeIndices()[0], c0);
                    EXPECT_EQ(page.NodeIndices()[1], c1);
                    EXPECT_EQ(page.NodeIndices()[2], c2);
                    // The first channel varies slowest and the last fastest. Node (1, 2, 20) is (1
                    // * 33 + 2) * 33 + 20 = 1175, and with four outputs its first byte lies at 816
                    // + 4700 = 5516.
                    const size_t node = (c0 * g + c1) * g + c2;
                    for (uint32_t k = 0; k < o; ++k)
                        EXPECT_EQ(page.GetDlgItemText(kLutValueEdits[k]),
                                  std::to_string(raw[clutAt + node * o + k]))
                            << node << " " << k;
                };
                expectNode(0, 0, 0);
                // The three ways to scroll, each from 0: a line moves by 1, a page by 2, and
                // tracking the thumb jumps to the given position.
                ASSERT_TRUE(DriveScroll(LutSheet(s).clutPage, kClutScrollBars[0], SB_LINEDOWN));
                ASSERT_TRUE(DriveScroll(LutSheet(s).clutPage, kClutScrollBars[1], SB_PAGEDOWN));
                ASSERT_TRUE(
                    DriveScroll(LutSheet(s).clutPage, kClutScrollBars[2], SB_THUMBTRACK, 20));
                expectNode(1, 2, 20);
                EXPECT_EQ(page.GetDlgItemText(kLutIndexEdits[2]), "20");
                // 40 lies beyond the last index. The page puts 32 back into the edit and moves the
                // scroll bar along, so both controls keep showing the node in use.
                ASSERT_TRUE(DriveSetText(LutSheet(s).clutPage, kLutIndexEdits[0], "40"));
                EXPECT_EQ(page.GetDlgItemText(kLutIndexEdits[0]), "32");
                EXPECT_EQ(page.GetScrollBar(kClutScrollBars[0])->GetScrollPos(), 32);
                // Already at the maximum: a further line down must leave the index at 32.
                ASSERT_TRUE(DriveScroll(LutSheet(s).clutPage, kClutScrollBars[0], SB_LINEDOWN));
                // A negative index ends at the last node, not at 0, as the check of (32, 32, 20)
                // shows. Text that is no number leaves the previous index, here 20.
                ASSERT_TRUE(DriveSetText(LutSheet(s).clutPage, kLutIndexEdits[1], "-1"));
                ASSERT_TRUE(DriveSetText(LutSheet(s).clutPage, kLutIndexEdits[2], "x"));
                expectNode(32, 32, 20);
                // A page up takes 2 off again, from 32 to 30.
                ASSERT_TRUE(DriveScroll(LutSheet(s).clutPage, kClutScrollBars[1], SB_PAGEUP));
                expectNode(32, 30, 20);
                // Three inputs: columns 3 to 11 are disabled; four outputs: rows 4 on hidden.
                EXPECT_TRUE(page.GetDlgItem(kLutIndexEdits[2])->IsWindowEnabled());
                // The control arrays count from 0, so entry 3 is the fourth column, the first one
                // without a channel. Entry 11 checks the far end of the row.
                EXPECT_FALSE(page.GetDlgItem(kLutIndexEdits[3])->IsWindowEnabled());
                EXPECT_FALSE(page.GetDlgItem(kClutScrollBars[11])->IsWindowEnabled());
                // Surplus outputs are hidden while surplus inputs are only disabled, hence the two
                // different queries.
                EXPECT_TRUE(page.GetDlgItem(kLutValueEdits[3])->IsWindowVisible());
                EXPECT_FALSE(page.GetDlgItem(kLutValueEdits[4])->IsWindowVisible());
                // A CMYK output of a lut8 table has no reading aid.
                EXPECT_EQ(page.GetDlgItemText(kLutValueLabels[0]), "");
                EXPECT_TRUE(GrabWindow(s, Screenshot("lut_clut_page")));
                // Every activation starts again at node 0.
                ASSERT_TRUE(DriveSelectPage(s, 0));
                // Going to another page and back is what activates the page again. The indices
                // (32, 30, 20) must not survive it.
                ASSERT_TRUE(DriveSelectPage(s, 2));
                expectNode(0, 0, 0);
            },
            false);
    });
    EXPECT_TRUE(driver->MessageBoxes().empty());
}

// Reads one node in a lut16 and two lut8 tags and compares both the stored number and the text
// beside it.
TEST_F(LutInspectorTest, LabOutputsShowTheReadingAid) {
    // 'A2B0' labels by the PCS (Lab), 'B2A0' of the same profile by the data colour space.
    struct Case {
        std::string path;
        const char* signature;
        bool lab;
    };
    const Case cases[] = {{cmyk, "A2B0", true}, {lab, "A2B0", true}, {cmyk, "B2A0", false}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> raw = PeerTag(c.path, c.signature);
        // The fourth byte of the type signature tells "mft1" from "mft2".
        const bool lut8 = raw[3] == '1';
        const uint32_t i = raw[8], o = raw[9], g = raw[10];
        const uint32_t n = lut8 ? 256 : raw[48] << 8 | raw[49];
        // A table value takes one byte in a lut8 tag and two in a lut16 tag. Every offset below is
        // scaled by this width.
        const size_t width = lut8 ? 1 : 2;
        // Header, then the input tables: i channels of n entries each. The lut16 header is four
        // bytes longer because it holds the two entry counts.
        const size_t clutAt = (lut8 ? 48 : 52) + width * i * n;
        // Node (1, 1, 1, ...).
        size_t node = 0;
        // Builds the node number digit by digit in base g. With four inputs and nine grid points
        // it runs through 1, 10, 91 and 820.
        for (uint32_t k = 0; k < i; ++k) node = node * g + 1;
        RunMainWindow(c.path, [&](CPrisoltDlg& w) {
            OpenLut(
                w, c.path, c.signature,
                [&](CWnd& s) {
                    CLutClutPage& page = LutSheet(s).clutPage;
                    ASSERT_TRUE(DriveSelectPage(s, 2));
                    // One line down for each channel takes the page from node 0 to index 1 in
                    // every channel, the node computed above.
                    for (uint32_t k = 0; k < i; ++k)
                        ASSERT_TRUE(
                            DriveScroll(LutSheet(s).clutPage, kClutScrollBars[k], SB_LINEDOWN));
                    for (uint32_t k = 0; k < o; ++k) {
                        const size_t at = clutAt + width * (node * o + k);
                        const uint32_t v = lut8 ? raw[at] : raw[at] << 8 | raw[at + 1];
                        EXPECT_EQ(page.GetDlgItemText(kLutValueEdits[k]), std::to_string(v));
                        // The expected text comes from LutValueLabel itself, so the test checks
                        // that the page passes the right width, colour space and channel, not the
                        // wording. No label is expected as an empty text.
                        const auto label = LutValueLabel(!lut8, c.lab, k, v);
                        EXPECT_EQ(page.GetDlgItemText(kLutValueLabels[k]), label.value_or(""))
                            << c.signature << k;
                    }
                },
                false);
        });
    }
}

// Accept Change stores clamped values; OK writes the re-encoded tag, Cancel and OK without a
// change write nothing.
TEST_F(LutInspectorTest, AcceptedNodeValuesReachTheProfileOnOkOnly) {
    const std::vector<uint8_t> original = PeerTag(lab, "A2B0");  // lut8, 3 in, 3 out, 2 points
    // The same sum as for any lut8 tag with three inputs: 816.
    const size_t clutAt = 48 + 3 * 256;
    // Node (0, 1, 0) on a grid of two points, number 2. Its three values start at byte 816 + 6 =
    // 822.
    const size_t node = (0 * 2 + 1) * 2 + 0;
    // The values typed below change both of the first two values of the node.
    ASSERT_NE(original[clutAt + node * 3], 255);
    ASSERT_NE(original[clutAt + node * 3 + 1], 0);
    struct Case {
        // Whether Accept Change is clicked, whether the sheet ends with OK, and whether the
        // profile must then differ. Only both clicks together write.
        bool accept;
        bool ok;
        bool written;
    };
    const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        std::vector<uint8_t> after;
        bool unsaved = false;
        RunMainWindow(lab, [&](CPrisoltDlg& w) {
            OpenLut(
                w, lab, "A2B0",
                [&](CWnd& s) {
                    ASSERT_TRUE(DriveSelectPage(s, 2));
                    // Only the second index is typed. The others are still 0 from the page's
                    // activation, which gives node (0, 1, 0).
                    ASSERT_TRUE(DriveSetText(LutSheet(s).clutPage, kLutIndexEdits[1], "1"));
                    // 300 is above the 8-bit range and becomes 255, -5 is below it and becomes 0,
                    // and "x7" is no number, so the third value stays as it was.
                    ASSERT_TRUE(DriveSetText(LutSheet(s).clutPage, kLutValueEdits[0], "300"));
                    ASSERT_TRUE(DriveSetText(LutSheet(s).clutPage, kLutValueEdits[1], "-5"));
                    ASSERT_TRUE(DriveSetText(LutSheet(s).clutPage, kLutValueEdits[2], "x7"));
                    if (c.accept) {
                        ASSERT_TRUE(DriveClick(LutSheet(s).clutPage, kIdcAcceptChange));
                    }
                    // Typing alone does not mark the sheet. Only Accept Change takes the edits
                    // over, and this flag is what the case without it must leave at 0.
                    EXPECT_EQ(LutSheet(s).modified, c.accept ? 1 : 0);
                    // lab.icc's B2A0 shares A2B0's bytes: a written change asks whether it
                    // changes both.
                    if (c.written) driver->AnswerMessageBox(IDYES);
                    // OK is clicked here and not queued by OpenLut because it varies by case and
                    // has to come after the message box answer is in place.
                    if (c.ok) DriveClick(s, IDOK);
                },
                false);
            after = TagBytesOf(w.profile, "A2B0");
            unsaved = w.HasUnsavedChanges();
        });
        // A wrong size ends the test here, before the comparison of contents.
        ASSERT_EQ(after.size(), original.size());
        // Starts from the untouched tag, so the comparison also proves that no other byte moved,
        // the rejected third value included.
        std::vector<uint8_t> expected = original;
        if (c.written) {
            expected[clutAt + node * 3 + 0] = 255;
            expected[clutAt + node * 3 + 1] = 0;
        }
        EXPECT_EQ(after, expected) << c.accept << c.ok;
        EXPECT_EQ(unsaved, c.written);
        // Closing the main window asks before it drops the change.
        EXPECT_EQ(BoxTexts().size(), c.written ? 2u : 0u);
        // The question about the shared tag comes first, at OK. The one about unsaved changes
        // follows when the main window closes.
        if (c.written) {
            EXPECT_EQ(BoxTexts()[0], "Prisolt|" + SharedEditQuestion(MakeSignature("A2B0"),
                                                                     {MakeSignature("B2A0")}));
        }
        // Without this the box count of the next case would include the boxes of this one.
        driver->ClearLog();
    }
}

// Stores one value above the range and one inside it, and checks clamping as well as byte order.
TEST_F(LutInspectorTest, Lut16ValuesAreClampedTo16Bits) {
    const std::vector<uint8_t> original = PeerTag(cmyk, "A2B0");  // lut16, 4 in, 3 out, 9 points
    // Entries per input table, needed to find the CLUT since lut16 tables have no fixed length.
    const uint32_t n = original[48] << 8 | original[49];
    // 52 header bytes, then four input tables of n two-byte entries.
    const size_t clutAt = 52 + 2 * 4 * n;
    std::vector<uint8_t> after;
    RunMainWindow(cmyk, [&](CPrisoltDlg& w) {
        OpenLut(
            w, cmyk, "A2B0",
            [&](CWnd& s) {
                ASSERT_TRUE(DriveSelectPage(s, 2));
                // The largest 16-bit value is 65535, so this is stored as 0xFFFF. 4660 is 0x1234
                // and must appear high byte first. The third value is not touched.
                ASSERT_TRUE(DriveSetText(LutSheet(s).clutPage, kLutValueEdits[0], "1234567"));
                ASSERT_TRUE(DriveSetText(LutSheet(s).clutPage, kLutValueEdits[1], "4660"));
                ASSERT_TRUE(DriveClick(LutSheet(s).clutPage, kIdcAcceptChange));
                DriveClick(s, IDOK);
            },
            false);
        after = TagBytesOf(w.profile, "A2B0");
    });
    ASSERT_EQ(after.size(), original.size());
    std::vector<uint8_t> expected = original;
    expected[clutAt] = 0xFF;
    expected[clutAt + 1] = 0xFF;
    expected[clutAt + 2] = 0x12;
    expected[clutAt + 3] = 0x34;
    EXPECT_EQ(after, expected);
}

// CineLogCurve.icc stores its lut16 A2B0 in 1744 bytes, 96 more than its tables take: the
// folder of the untouched tag imports, and OK writes back the tag it held, those bytes kept.
TEST_F(LutInspectorTest, ExportAndImportOfATagWithBytesAfterItsTables) {
    const std::string padded = CorpusPath("CineLogCurve.icc");
    if (padded.empty()) GTEST_SKIP() << "CineLogCurve.icc missing";
    const std::string tagFolder = folder + "/padded";
    const std::vector<uint8_t> original = PeerTag(padded, "A2B0");
    // Pins the premise: a corpus file with another tag size would no longer exercise the bytes
    // after the tables.
    ASSERT_EQ(original.size(), 1744u);
    std::vector<uint8_t> after;
    RunMainWindow(padded, [&](CPrisoltDlg& w) {
        OpenLut(
            w, padded, "A2B0",
            [&](CWnd& s) {
                // Each answer serves one folder dialog and is queued just before the click that
                // opens it.
                driver->AnswerDialog(IDD_DUMP_CLUT).SetText(kIdcClutFolder, tagFolder).Ok();
                ASSERT_TRUE(DriveClick(LutSheet(s).infoPage, kIdcLutExport));
                driver->AnswerDialog(IDD_DUMP_CLUT).SetText(kIdcClutFolder, tagFolder).Ok();
                ASSERT_TRUE(DriveClick(LutSheet(s).infoPage, kIdcLutImport));
                // Importing values equal to the present ones still marks the sheet as modified.
                // That makes OK write the tag, without which the final comparison would prove
                // nothing.
                EXPECT_EQ(LutSheet(s).modified, 1);
            },
            true);
        after = TagBytesOf(w.profile, "A2B0");
    });
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{
                  "Prisolt|Successfully export a Lut8/Lut16 tag to folder:" + tagFolder + "\n",
                  "Prisolt|Successfully import a Lut16 tag from folder:" + tagFolder + "\n"}));
    // The exported text files describe the tables only, so equality over all 1744 bytes shows that
    // the extra ones came from the tag held by the sheet.
    EXPECT_EQ(after, original);
}

// Two runs: the first exports foreign folders from the CMYK profile, the second offers them to a
// lut8 tag, which must refuse them and accept its own.
TEST_F(LutInspectorTest, ExportAndImportThroughTheFolderDialog) {
    const std::string lut16Folder = folder + "/lut16";
    const std::string lut8Folder = folder + "/lut8";
    const std::string bigFolder = folder + "/big";
    // Folders of a lut16 table and of a lut8 table with another grid.
    RunMainWindow(cmyk, [&](CPrisoltDlg& w) {
        OpenLut(
            w, cmyk, "A2B0",
            [&](CWnd& s) {
                driver->AnswerDialog(IDD_DUMP_CLUT).SetText(kIdcClutFolder, lut16Folder).Ok();
                ASSERT_TRUE(DriveClick(LutSheet(s).infoPage, kIdcLutExport));
            },
            true);
        // The sheet is opened a second time in the same window. Nothing was modified, so OK adds
        // no question between the two export messages.
        OpenLut(
            w, cmyk, "B2A0",
            [&](CWnd& s) {
                driver->AnswerDialog(IDD_DUMP_CLUT).SetText(kIdcClutFolder, bigFolder).Ok();
                ASSERT_TRUE(DriveClick(LutSheet(s).infoPage, kIdcLutExport));
            },
            true);
    });
    EXPECT_TRUE(std::filesystem::exists(lut16Folder + "/header.txt"));
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{
                  "Prisolt|Successfully export a Lut8/Lut16 tag to folder:" + lut16Folder + "\n",
                  "Prisolt|Successfully export a Lut8/Lut16 tag to folder:" + bigFolder + "\n"}));

    const std::vector<uint8_t> original = PeerTag(lab, "A2B0");
    std::vector<uint8_t> after;
    // Drops the export messages of the first run, so the list compared at the end holds only those
    // of the second.
    driver->ClearLog();
    RunMainWindow(lab, [&](CPrisoltDlg& w) {
        OpenLut(
            w, lab, "A2B0",
            [&](CWnd& s) {
                // A lut16 folder does not import into a lut8 tag; another grid is refused.
                driver->AnswerDialog(IDD_DUMP_CLUT).SetText(kIdcClutFolder, lut16Folder).Ok();
                // The folder is refused while its header is read, because of the type. The message
                // names the file and the line.
                ASSERT_TRUE(DriveClick(LutSheet(s).infoPage, kIdcLutImport));
                driver->AnswerDialog(IDD_DUMP_CLUT).SetText(kIdcClutFolder, bigFolder).Ok();
                // This folder has the right type, lut8, but 33 grid points and four outputs, so it
                // passes the header check and fails on the size.
                ASSERT_TRUE(DriveClick(LutSheet(s).infoPage, kIdcLutImport));
                EXPECT_EQ(LutSheet(s).modified, 0);
                // Cancel does nothing.
                driver->AnswerDialog(IDD_DUMP_CLUT).Cancel();
                ASSERT_TRUE(DriveClick(LutSheet(s).infoPage, kIdcLutImport));
                // Its own folder, with one matrix element changed, is accepted.
                driver->AnswerDialog(IDD_DUMP_CLUT).SetText(kIdcClutFolder, lut8Folder).Ok();
                ASSERT_TRUE(DriveClick(LutSheet(s).infoPage, kIdcLutExport));
                // An export only reads the table and must not mark the sheet.
                EXPECT_EQ(LutSheet(s).modified, 0);
                // The file is changed while the sheet is open. The import therefore has to read
                // the folder again and cannot fall back on what it exported.
                ReplaceMatrixElement(lut8Folder);
                driver->AnswerDialog(IDD_DUMP_CLUT).SetText(kIdcClutFolder, lut8Folder).Ok();
                ASSERT_TRUE(DriveClick(LutSheet(s).infoPage, kIdcLutImport));
                EXPECT_EQ(LutSheet(s).modified, 1);
                // The info page shows the new element at once, before OK.
                EXPECT_EQ(LutSheet(s).infoPage.GetDlgItemText(LutMatrixControlId(0, 0)),
                          "0.500000");
                // Prepared for the question at OK: lab.icc's B2A0 shares its bytes with A2B0, and
                // IDYES lets the edit go through.
                driver->AnswerMessageBox(IDYES);
            },
            true);
        after = TagBytesOf(w.profile, "A2B0");
    });
    // Compares the whole list in order. The cancelled dialog leaves no entry, and the last one is
    // the question on closing with unsaved changes.
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{
                  "Prisolt|Failed in importing files...\n" + lut16Folder +
                      "/header.txt, line 1: mft2 is not the type mft1.\n",
                  "Prisolt|Error: Tag signatures are mismatched or the tag sizes are different.\n",
                  "Prisolt|Successfully export a Lut8/Lut16 tag to folder:" + lut8Folder + "\n",
                  "Prisolt|Successfully import a Lut8 tag from folder:" + lut8Folder + "\n",
                  "Prisolt|" + SharedEditQuestion(MakeSignature("A2B0"), {MakeSignature("B2A0")}),
                  std::string("Prisolt|") + kDiscardChangesText}));
    ASSERT_EQ(after.size(), original.size());
    std::vector<uint8_t> expected = original;
    // e00 = 0.5 as s15Fixed16.
    expected[12] = 0;
    expected[13] = 0;
    // 0.5 * 65536 = 32768 = 0x00008000, so only the third of the four bytes is not zero.
    expected[14] = 0x80;
    expected[15] = 0;
    EXPECT_EQ(after, expected);
}

namespace {

// A lut8 tag in file order with these counts and an identity matrix.
std::vector<uint8_t> Lut8TagBytes(uint32_t inputs, uint32_t outputs, uint32_t grid) {
    iccLut8Type lut;
    // A failure gives an empty vector, since ASSERT cannot be used in a function that returns a
    // value. The callers assert that the result is not empty.
    if (lut.SetDimensions(inputs, outputs, grid) != kStatusOk) return {};
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (lut.SetMatrixValues(identity) != kStatusOk) return {};
    const uint8_t* bytes = lut.EncodedBytes().bytes.data();
    return bytes ? std::vector<uint8_t>(bytes, bytes + lut.size) : std::vector<uint8_t>{};
}

}  // namespace

// The inspector follows the data type: lut8 data opens the sheet under every lookup-table
// signature with the dispatch's caption; other data and broken data show the dispatch's error.
TEST_F(AppTest, LookupTableTagsOpenByTheirDataType) {
    // Three inputs, three outputs and two grid points take 48 + 768 + 24 + 768 = 1608 bytes.
    const std::vector<uint8_t> lut8 = Lut8TagBytes(3, 3, 2);
    ASSERT_FALSE(lut8.empty());
    // 60 bytes keep the whole 48-byte header and 12 entries of the first input table: the counts
    // can be read, but the tables they promise are cut off.
    std::vector<uint8_t> truncated(lut8.begin(), lut8.begin() + 60);
    struct Case {
        const char* signature;
        std::vector<uint8_t> bytes;
        const char* caption;  // null: no sheet opens
        // Null means that no message box may appear. In these cases a tag gives either a sheet or
        // a box, not both.
        const char* box;
    };
    // The two failures are told apart by their codes: data of another type gives -11, a lut8 tag
    // that is cut short gives -1001.
    const Case cases[] = {
        {"A2B0", lut8, "AToB0 Tag", nullptr},
        {"gamt", lut8, "Gamut Tag", nullptr},
        {"pre1", lut8, "Preview1 Tag", nullptr},
        {"B2A2", lut8, "BToA2 Tag", nullptr},
        {"A2B0", UndecodedTag("", 20), nullptr,
         "Prisolt|Failed in displaying tag. Errcode: -11.\n"},
        {"A2B1", truncated, nullptr, "Prisolt|Failed in displaying tag. Errcode: -1001.\n"},
    };
    for (const Case& c : cases) {
        const std::string path = WriteProfile(
            "luts.icc",
            BuildProfile({{"wtpt", XyzTagBytes(0.9642, 1.0, 0.8249)}, {c.signature, c.bytes}}));
        driver->ClearLog();
        std::string caption;
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            // An answer is registered only where a sheet is expected. In the other cases the
            // caption stays empty and is compared as such.
            if (c.caption)
                driver->AnswerDialog(0).Run([&](CWnd& s) { caption = s.GetWindowText(); });
            // Row 1, because BuildProfile was given "wtpt" first and the tag under test second.
            EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 1));
        });
        EXPECT_EQ(caption, c.caption ? c.caption : "") << c.signature;
        // One dialog is logged even when no sheet opens, so a sheet makes it two.
        EXPECT_EQ(driver->Dialogs().size(), c.caption ? 2u : 1u) << c.signature;
        EXPECT_EQ(BoxTexts(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{})
            << c.signature;
    }
}

// More than 12 channels: the page warns with the error icon and still browses its 12 columns.
TEST_F(AppTest, ClutPageWarnsAboutMoreThanTwelveChannels) {
    // Thirteen inputs are one more than the page has columns. Two grid points keep the table
    // small, at 2 to the power of 13 = 8192 nodes.
    const std::vector<uint8_t> lut8 = Lut8TagBytes(13, 1, 2);
    ASSERT_FALSE(lut8.empty());
    const std::string path = WriteProfile("wide.icc", BuildProfile({{"A2B0", lut8}}));
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        // The answer turns to the CLUT page before the steps run, so the warning belongs to that
        // page's activation.
        driver->AnswerDialog(0).SelectPage(2).Run([&](CWnd& s) {
            CLutClutPage& page = static_cast<CiccLutPropertySheet&>(s).clutPage;
            // The page keeps an index for every channel of the table, also for the one without
            // controls.
            EXPECT_EQ(page.NodeIndices().size(), 13u);
            // Entry 11 drives the twelfth and last column.
            ASSERT_TRUE(DriveScroll(page, kClutScrollBars[11], SB_LINEDOWN));
            EXPECT_EQ(page.NodeIndices()[11], 1u);
            // The thirteenth channel has no control and stays at 0. The node shown is number 1 * 2
            // + 0 = 2, whose value is 0 because no CLUT value was set.
            EXPECT_EQ(page.NodeIndices()[12], 0u);
            EXPECT_EQ(page.GetDlgItemText(kLutValueEdits[0]), "0");
        });
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
    });
    ASSERT_GE(driver->MessageBoxes().size(), 1u);
    // Only the first box is examined. Later ones are allowed by the check above.
    const MessageBoxRecord& box = driver->MessageBoxes()[0];
    EXPECT_EQ(box.text, kLutTooManyChannelsText);
    EXPECT_EQ(box.icon, MB_ICONERROR);
}

// The folder dialog: the data folder it starts from, the labels of each table kind, Cancel,
// and a long folder the caller receives whole while the data folder keeps 259 bytes.
TEST_F(AppTest, FolderDialogStartsFromAndReplacesTheDataFolder) {
    // DataFolder() hands out a reference to state shared by the whole program, so the test sets
    // its own start value instead of relying on what ran before.
    DataFolder() = "/tmp/start";
    struct Case {
        int kind;
        const char* inputLabel;
        const char* mFile;
    };
    for (const Case& c : {Case{kFolderKindLut, "Input Curve", ""},
                          Case{kFolderKindMlut, "\"B\" Curve", "MCurve.txt"}}) {
        // A fresh dialog for each kind, which picks up the data folder set above.
        CDumpCLUT dialog(c.kind);
        const FolderLabels labels = FolderLabelsFor(c.kind);
        // The steps run in the order they are chained: the checks in Run still see the starting
        // folder, then the text is replaced and the dialog cancelled.
        driver->AnswerDialog(IDD_DUMP_CLUT)
            .Run([&](CWnd& d) {
                EXPECT_EQ(d.GetWindowText(), "Import/Export CLUT");
                EXPECT_EQ(d.GetDlgItemText(kIdcClutFolder), "/tmp/start");
                EXPECT_EQ(d.GetDlgItemText(kIdcInputCurveLabel), c.inputLabel);
                EXPECT_EQ(d.GetDlgItemText(kIdcOutputCurveLabel), labels.outputCurveLabel);
                EXPECT_EQ(d.GetDlgItemText(kIdcInputCurveFile), labels.inputCurveFile);
                EXPECT_EQ(d.GetDlgItemText(kIdcOutputCurveFile), labels.outputCurveFile);
                EXPECT_EQ(d.GetDlgItemText(kIdcMCurveFile), c.mFile);
                EXPECT_EQ(d.GetDlgItemText(kIdcHeaderFile), "header.txt");
                EXPECT_FALSE(d.GetDlgItem(kIdcClutBrowse)->IsWindowEnabled());
                EXPECT_TRUE(
                    GrabWindow(d, Screenshot("lut_folder_dialog_" + std::to_string(c.kind))));
            })
            .SetText(kIdcClutFolder, "/tmp/elsewhere")
            .Cancel();
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        // The folder typed before Cancel must be dropped. The second pass through the loop depends
        // on that, as it expects the same starting folder.
        EXPECT_EQ(DataFolder(), "/tmp/start");
    }
    // 5 + 300 = 305 bytes, well over the limit for the data folder.
    const std::string longFolder = "/tmp/" + std::string(300, 'f');
    CDumpCLUT dialog(kFolderKindLut);
    driver->AnswerDialog(IDD_DUMP_CLUT).SetText(kIdcClutFolder, longFolder).Ok();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The caller works with dialog.folder, so the export or import uses the full path although the
    // remembered one is cut to its first 259 bytes.
    EXPECT_EQ(dialog.folder, longFolder);
    EXPECT_EQ(DataFolder(), longFolder.substr(0, kMaxDataFolderLength));
}

// A folder confirmed with OK is where the dialog starts the next time, also after the
// program was closed and started again.
TEST_F(AppTest, ConfirmedFolderIsKeptAcrossRuns) {
    const std::string lab = CorpusPath("lab.icc");
    if (lab.empty()) GTEST_SKIP();
    const std::string chosen = folder + "/exported";
    RunMainWindow(lab, [&](CPrisoltDlg& w) {
        // The sheet is answered by hand here, as this fixture has no OpenLut.
        driver->AnswerDialog(0).Run([&](CWnd& s) {
            driver->AnswerDialog(IDD_DUMP_CLUT).SetText(kIdcClutFolder, chosen).Ok();
            ASSERT_TRUE(DriveClick(static_cast<CiccLutPropertySheet&>(s).infoPage, kIdcLutExport));
        });
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, RowOf(lab, "A2B0")));
    });
    // Spoils the value in memory, so the second run can show the chosen folder only if it was
    // stored outside this variable and read again at start.
    DataFolder() = "overwritten in between";
    std::string shown;
    RunMainWindow(lab, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(0).Run([&](CWnd& s) {
            driver->AnswerDialog(IDD_DUMP_CLUT).Run([&](CWnd& d) {
                shown = d.GetDlgItemText(kIdcClutFolder);
            });
            // Import opens the same dialog as Export, so the folder is remembered for both. The
            // steps only read the text and do not confirm it.
            ASSERT_TRUE(DriveClick(static_cast<CiccLutPropertySheet&>(s).infoPage, kIdcLutImport));
        });
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, RowOf(lab, "A2B0")));
    });
    EXPECT_EQ(shown, chosen);
}

namespace {

// The lab.icc A2B0 table (lut8, 3 inputs, 3 outputs, 2 grid points) with other input tables.
std::vector<uint8_t> ChangedLabTable(const std::string& lab, iccLut8Type& lut) {
    // lut is filled for the caller as well: the test exports this same object, so the returned
    // bytes and the folder describe one table.
    iccProfileRW profile;
    if (profile.LoadFromFile(lab) < 0) return {};
    if (lut.LoadFromProfile(RowOf(lab, "A2B0"), profile) != kStatusOk) return {};
    // Values wrap at 256: entry 85 becomes 255 and entry 86 becomes 2. The new tables differ from
    // the original, so an import that did nothing would be noticed.
    for (uint32_t k = 0; k < lut.inputTableCount; ++k) lut.inputTables[k] = uint8_t(k * 3);
    const uint8_t* bytes = lut.EncodedBytes().bytes.data();
    return bytes ? std::vector<uint8_t>(bytes, bytes + lut.size) : std::vector<uint8_t>{};
}

}  // namespace

// A folder of the tag's size but another shape (1 input, 4 outputs, 70 grid points: 1608
// bytes, as 3 inputs, 3 outputs, 2 grid points) is refused like one of another size.
TEST_F(LutInspectorTest, ImportOfAnotherShapeOfTheSameSizeIsRefused) {
    const std::string other = folder + "/other";
    iccLut8Type shape;
    // 48 + 256 + 70 * 4 + 4 * 256 = 1608, the same as 48 + 768 + 24 + 768 for the tag. A
    // comparison of sizes alone could not tell them apart.
    ASSERT_EQ(shape.SetDimensions(1, 4, 70), kStatusOk);
    ASSERT_EQ(shape.size, 1608u);
    ASSERT_EQ(shape.ExportToFolder(other), kStatusOk);
    const std::vector<uint8_t> original = PeerTag(lab, "A2B0");
    // Together with the check of shape.size this holds the premise of equal sizes. If lab.icc
    // changed, the test would stop here.
    ASSERT_EQ(original.size(), 1608u);
    std::vector<uint8_t> after;
    RunMainWindow(lab, [&](CPrisoltDlg& w) {
        OpenLut(
            w, lab, "A2B0",
            [&](CWnd& s) {
                driver->AnswerDialog(IDD_DUMP_CLUT).SetText(kIdcClutFolder, other).Ok();
                ASSERT_TRUE(DriveClick(LutSheet(s).infoPage, kIdcLutImport));
                EXPECT_EQ(LutSheet(s).modified, 0);
                // The page must still show the tag's own two grid points, not the 70 of the
                // folder.
                EXPECT_EQ(LutSheet(s).infoPage.GetDlgItemText(kIdcLutGridPoints), "2");
            },
            true);
        after = TagBytesOf(w.profile, "A2B0");
    });
    // The message names both shapes, since equal sizes alone would give the user no hint of the
    // difference.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              std::string("Prisolt|") + kLutMismatchText +
                              "The folder holds a table of 1 inputs, 4 outputs, 70 grid points, "
                              "the tag one of 3 inputs, 3 outputs, 2 grid points.\n"}));
    EXPECT_EQ(after, original);
}

// The import stores the table it read and checked. Here clut.txt is a pipe that gives the
// table on its first reading and a broken file on any later one: a second reading of the
// folder would leave a half-imported table behind, which a later Accept Change and OK would
// write into the profile.
TEST_F(LutInspectorTest, ImportStoresTheTableItCheckedAndOkWritesItWithLaterChanges) {
    const std::string pipeFolder = folder + "/pipe";
    iccLut8Type lut;
    std::vector<uint8_t> imported = ChangedLabTable(lab, lut);
    // Also catches a failed load, for which ChangedLabTable returns an empty vector.
    ASSERT_EQ(imported.size(), 1608u);
    // A normal export first, so that header, matrix and curves are regular files and only clut.txt
    // is swapped for the pipe.
    ASSERT_EQ(lut.ExportToFolder(pipeFolder), kStatusOk);
    const std::string clutPath = pipeFolder + "/clut.txt";
    const std::vector<uint8_t> clutText = ReadFileBytes(clutPath);
    ASSERT_FALSE(clutText.empty());
    // The regular file has to go before the pipe can be created under the same name. Its text was
    // read above.
    std::filesystem::remove(clutPath);
    ChangingPipe pipe(clutPath, std::string(clutText.begin(), clutText.end()), "0 1 2 3\nbroken\n");
    ASSERT_TRUE(pipe.made);
    std::vector<uint8_t> after;
    RunMainWindow(lab, [&](CPrisoltDlg& w) {
        OpenLut(
            w, lab, "A2B0",
            [&](CWnd& s) {
                driver->AnswerDialog(IDD_DUMP_CLUT).SetText(kIdcClutFolder, pipeFolder).Ok();
                ASSERT_TRUE(DriveClick(LutSheet(s).infoPage, kIdcLutImport));
                EXPECT_EQ(LutSheet(s).modified, 1);
                ASSERT_TRUE(DriveSelectPage(s, 2));
                // Edits node (0, 1, 0) after the import. OK then writes the imported table with
                // this change on top, which exposes a table that was only half replaced.
                ASSERT_TRUE(DriveSetText(LutSheet(s).clutPage, kLutIndexEdits[1], "1"));
                ASSERT_TRUE(DriveSetText(LutSheet(s).clutPage, kLutValueEdits[0], "7"));
                ASSERT_TRUE(DriveClick(LutSheet(s).clutPage, kIdcAcceptChange));
            },
            true);
        after = TagBytesOf(w.profile, "A2B0");
    });
    // Only the first box is compared. Questions that follow at OK or on closing are not part of
    // this test.
    ASSERT_GE(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0],
              "Prisolt|Successfully import a Lut8 tag from folder:" + pipeFolder + "\n");
    const size_t clutAt = 48 + 3 * 256;
    // Node number 2 again, so the typed 7 lands on byte 816 + 6 = 822.
    const size_t node = (0 * 2 + 1) * 2 + 0;
    imported[clutAt + node * 3] = 7;
    // The expected bytes combine the changed input tables from the folder with the one CLUT value
    // typed later.
    EXPECT_EQ(after, imported);
}

// An empty folder text names no folder: the export fails instead of writing the files at the
// root of the file system, and the import finds nothing to read.
TEST_F(LutInspectorTest, EmptyFolderTextExportsNothing) {
    // Notes what is at the root beforehand, so the test compares states and does not fail on a
    // machine that already has such a file.
    const bool rootHeld = std::filesystem::exists("/header.txt");
    const bool rootClutHeld = std::filesystem::exists("/clut.txt");
    RunMainWindow(lab, [&](CPrisoltDlg& w) {
        OpenLut(
            w, lab, "A2B0",
            [&](CWnd& s) {
                driver->AnswerDialog(IDD_DUMP_CLUT).SetText(kIdcClutFolder, "").Ok();
                ASSERT_TRUE(DriveClick(LutSheet(s).infoPage, kIdcLutExport));
                driver->AnswerDialog(IDD_DUMP_CLUT).SetText(kIdcClutFolder, "").Ok();
                ASSERT_TRUE(DriveClick(LutSheet(s).infoPage, kIdcLutImport));
                // The refused import leaves the sheet unmarked, so the queued OK has nothing to
                // write.
                EXPECT_EQ(LutSheet(s).modified, 0);
            },
            true);
    });
    EXPECT_EQ(std::filesystem::exists("/header.txt"), rootHeld);
    EXPECT_EQ(std::filesystem::exists("/clut.txt"), rootClutHeld);
    // Both failures are reported, one box each, and no question about unsaved changes follows on
    // closing.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Prisolt|Failed in exporting...\n",
                                                    "Prisolt|Failed in importing files...\n"}));
}
