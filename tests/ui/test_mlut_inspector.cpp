// The lutAToB/lutBToA inspector opened from the tag list, on tags Little CMS writes and on
// corpus tags: info, curve, matrix and CLUT pages, and export and import through the folder
// dialog with the write-back on OK, checked by Little CMS evaluating the written tag.
#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QWidget>
#include <filesystem>

#include "lut/dump_clut_dlg.h"
#include "lut/lut_inspectors.h"
#include "lut/lut_texts.h"
#include "lut/mlut_sheet_dlg.h"
#include "tests/common/corpus.h"
#include "tests/lut/mlut_fixture.h"
#include "tests/ui/app_fixture.h"

namespace {

// The cast is unchecked, so call it only in a script step whose window is the sheet of an lutAToB
// or lutBToA tag.
CMlutPropertySheet& MlutSheet(CWnd& w) {
    return static_cast<CMlutPropertySheet&>(w);
}

// The tag's bytes as they stand in the file, fetched by Little CMS so that the expected values do
// not come from the code under test. The first cmsReadRawTag, with no buffer, only returns the
// size, and the second fills a vector of that size. A file that does not open gives an empty
// vector, and so does an absent tag, whose size is 0.
std::vector<uint8_t> PeerTag(const std::vector<uint8_t>& file, const char* signature) {
    cmsHPROFILE peer = cmsOpenProfileFromMem(file.data(), cmsUInt32Number(file.size()));
    if (!peer) return {};
    const auto tag = cmsTagSignature(TextToSignature(signature));
    const cmsUInt32Number n = cmsReadRawTag(peer, tag, nullptr, 0);
    std::vector<uint8_t> bytes(n);
    cmsReadRawTag(peer, tag, bytes.data(), n);
    cmsCloseProfile(peer);
    return bytes;
}

// Little CMS's values of the tag's pipeline at a few inputs.
std::vector<float> PeerEvaluate(const std::vector<uint8_t>& file, const char* signature,
                                uint32_t inputs, uint32_t outputs) {
    std::vector<float> results;
    cmsHPROFILE peer = cmsOpenProfileFromMem(file.data(), cmsUInt32Number(file.size()));
    if (!peer) return results;
    // The profile handle owns the pipeline that cmsReadTag returns. It is therefore not freed
    // here, and every evaluation has to come before cmsCloseProfile.
    auto* pipeline =
        static_cast<cmsPipeline*>(cmsReadTag(peer, cmsTagSignature(TextToSignature(signature))));
    if (pipeline) {
        for (float t : {0.0f, 0.2f, 0.45f, 0.7f, 1.0f}) {
            std::vector<float> in(inputs), out(outputs);
            // Each channel runs 0.1 ahead of the one before, so that exchanged channels would
            // change the result. At t = 0.45 three inputs get 0.45, 0.55 and 0.65; at t = 1 the
            // clamp holds them all at 1.
            for (uint32_t k = 0; k < inputs; ++k) in[k] = std::min(1.0f, t + 0.1f * k);
            cmsPipelineEvalFloat(in.data(), out.data(), pipeline);
            // The outputs of the five inputs lie one after another, so a tag with three outputs
            // gives 15 floats. An empty result means that the profile or the tag could not be
            // read.
            results.insert(results.end(), out.begin(), out.end());
        }
    }
    cmsCloseProfile(peer);
    return results;
}

// Copies the tag out of the profile, so that the result can still be compared after the main
// window and its profile are gone. An absent tag gives an empty vector.
std::vector<uint8_t> TagBytesOf(iccProfileRW& profile, const char* signature) {
    uint32_t size = 0;
    const uint8_t* bytes = profile.GetTagDataBySignature(TextToSignature(signature), size);
    return bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>{};
}

// Little CMS's walk over the nodes of the tag's CLUT.
struct NodeWalk {
    // One entry per node in the order Little CMS visits them, with the last input channel running
    // fastest. expectValues in the CLUT page test relies on this order when it computes a node
    // number.
    std::vector<std::vector<uint16_t>> values;
    // Set before the walk starts, because the sampler callback is not told how many output values
    // it gets.
    uint32_t outputs = 0;
};
// Callback for cmsStageSampleCLut16bit. It copies the node's outputs, since the buffer belongs to
// the sampler, and returns TRUE because zero would end the walk early.
int CollectNode(const cmsUInt16Number[], cmsUInt16Number out[], void* cargo) {
    auto* walk = static_cast<NodeWalk*>(cargo);
    walk->values.emplace_back(out, out + walk->outputs);
    return TRUE;
}
// Walks the CLUT of the A2B0 tag, and of that tag only. Without a CLUT stage the values stay
// empty, so callers have to check their number before indexing them.
NodeWalk PeerNodes(const std::vector<uint8_t>& file, uint32_t outputs) {
    NodeWalk walk;
    walk.outputs = outputs;
    cmsHPROFILE peer = cmsOpenProfileFromMem(file.data(), cmsUInt32Number(file.size()));
    auto* pipeline = static_cast<cmsPipeline*>(cmsReadTag(peer, cmsSigAToB0Tag));
    cmsStage* stage = pipeline ? cmsPipelineGetPtrToFirstStage(pipeline) : nullptr;
    while (stage && cmsStageType(stage) != cmsSigCLutElemType) stage = cmsStageNext(stage);
    // SAMPLER_INSPECT makes the walk read-only: the callback sees each node but nothing is stored
    // back into the table.
    if (stage) cmsStageSampleCLut16bit(stage, CollectNode, &walk, SAMPLER_INSPECT);
    cmsCloseProfile(peer);
    return walk;
}

}  // namespace

// Compares the info and matrix pages with fields decoded here from the raw tag bytes. The cases
// cover both directions, three and four outputs, and a tag without a matrix, whose twelve matrix
// fields must all read N/A.
TEST_F(AppTest, MlutInfoAndMatrixPagesShowTheTag) {
    struct Case {
        bool aToB;
        bool withMatrix;
        uint32_t outputs;
        const char* signature;
        const char* caption;
    };
    const Case cases[] = {
        {true, true, 3, "A2B0", "AToB0 Tag"},
        {false, true, 4, "B2A0", "BToA0 Tag"},
        {true, false, 3, "A2B0", "AToB0 Tag"},
    };
    for (const Case& c : cases) {
        MlutProfileRecipe recipe;
        recipe.aToB = c.aToB;
        recipe.withMatrix = c.withMatrix;
        recipe.outputs = c.outputs;
        recipe.grid = {3, 3, 2};
        const std::vector<uint8_t> file = LcmsMlutProfile(recipe);
        ASSERT_FALSE(file.empty());
        const std::vector<uint8_t> raw = PeerTag(file, c.signature);
        // 32 bytes is the fixed head of both tag types: type signature, reserved word, two channel
        // counts, padding and five offsets. Once this holds, raw[8], raw[9] and the words at 12 to
        // 28 can be read below.
        ASSERT_GE(raw.size(), 32u);
        const std::string path = WriteProfile("mlut.icc", file);
        iccProfileRW probe;
        ASSERT_GE(probe.LoadFromFile(path), 0);
        // The position in the tag table is also the row in the window's tag list, which is why a
        // second load of the same file can supply it.
        const int32_t row = probe.FindTag(TextToSignature(c.signature));
        // The log would otherwise carry over from the previous case and upset the dialog count at
        // the end of the loop.
        driver->ClearLog();
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            // The script is queued first and runs when the double click below opens the sheet.
            // Pages are chosen by number: 0 info, 1 B curves, 2 matrix, 3 M curves, 4 CLUT, 5 A
            // curves.
            driver->AnswerDialog(0)
                .Run([&](CWnd& s) {
                    EXPECT_EQ(s.GetWindowText(), c.caption);
                    CMlutInfoPage& page = MlutSheet(s).infoPage;
                    EXPECT_EQ(page.GetDlgItemText(kIdcMlutType),
                              c.aToB ? "lutAToBType:" : "lutBToAType:");
                    // The chain is written in processing order, so it starts with the A curves
                    // towards the PCS and with the B curves away from it. Eleven characters are
                    // just the first element and its arrow.
                    EXPECT_EQ(page.GetDlgItemText(kIdcMlutChain).substr(0, 11),
                              c.aToB ? "(A curve)->" : "(B curve)->");
                    // The whole chain fits its field on one line.
                    QWidget* chain = page.GetDlgItem(kIdcMlutChain)->GetWidget();
                    EXPECT_LE(QFontMetrics(chain->font())
                                  .horizontalAdvance(
                                      QString::fromStdString(page.GetDlgItemText(kIdcMlutChain))),
                              chain->width());
                    EXPECT_EQ(page.GetDlgItemText(kIdcMlutInputChannels), std::to_string(raw[8]));
                    EXPECT_EQ(page.GetDlgItemText(kIdcMlutOutputChannels), std::to_string(raw[9]));
                    // The offsets of the B curves, matrix, M curves, CLUT and A curves are the
                    // words at bytes 12, 16, 20, 24 and 28. Zero marks an absent element and shows
                    // as N/A; an offset of 32 shows as "32 / 0X20".
                    for (size_t k = 0; k < 5; ++k) {
                        const uint32_t offset = TagWord(raw, 12 + 4 * k);
                        char text[64];
                        std::snprintf(text, sizeof text, "%u / 0X%X", offset, offset);
                        EXPECT_EQ(page.GetDlgItemText(kMlutOffsetFields[k]), offset ? text : "N/A");
                    }
                    EXPECT_TRUE(GrabWindow(
                        s, Screenshot(std::string("mlut_info_") + (c.aToB ? "atob" : "btoa"))));
                })
                .SelectPage(2)
                .Run([&](CWnd& s) {
                    CMlutMatrixPage& page = MlutSheet(s).matrixPage;
                    // The second offset word, that of the matrix. Zero means the tag has none.
                    const uint32_t at = TagWord(raw, 16);
                    for (size_t k = 0; k < 12; ++k) {
                        std::string expected = "N/A";
                        if (at) {
                            char text[32];
                            // Matrix entries are signed 16.16 fixed-point numbers, nine
                            // coefficients followed by three offsets. The word 0x00018000 is 98304
                            // / 65536 and prints as 1.5; the cast to int32_t keeps the sign, so
                            // 0xFFFF0000 gives -1.
                            std::snprintf(text, sizeof text, "%g",
                                          int32_t(TagWord(raw, at + 4 * k)) / 65536.0);
                            expected = text;
                        }
                        EXPECT_EQ(page.GetDlgItemText(kMlutMatrixFields[k]), expected) << k;
                    }
                    if (c.withMatrix && c.aToB) {
                        EXPECT_TRUE(GrabWindow(s, Screenshot("mlut_matrix")));
                    }
                })
                .Ok();
            EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, row));
        });
        EXPECT_TRUE(driver->MessageBoxes().empty()) << ::testing::PrintToString(BoxTexts());
        // The main window and the sheet each count as one dialog.
        EXPECT_EQ(driver->Dialogs().size(), 2u);
    }
}

// Checks the number of curves on each curve page, with and without M curves. The tag has four
// inputs and three outputs, so the A and B pages cannot be mistaken for each other.
TEST_F(AppTest, MlutCurvePagesPlotEachSet) {
    struct Case {
        bool withMatrix;
        int mCurves;  // 0: "No data"
    };
    // In these recipes the M curves come and go with the matrix, so leaving out the matrix must
    // empty the M page.
    for (const Case c : {Case{true, 3}, Case{false, 0}}) {
        MlutProfileRecipe recipe;
        recipe.withMatrix = c.withMatrix;
        recipe.grid = {2, 2, 2, 2};
        // The colour space has to agree with the four grid counts above, one for each CMYK input.
        recipe.colorSpace = cmsSigCmykData;
        const std::string path = WriteProfile("curves.icc", LcmsMlutProfile(recipe));
        driver->ClearLog();
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            driver->AnswerDialog(0)
                .SelectPage(1)
                .Run([&](CWnd& s) {
                    const CCurvePlot& b = MlutSheet(s).bCurvesPage.Plot();
                    EXPECT_EQ(b.curveCount, 3);  // the B curves follow the outputs of mAB
                    EXPECT_EQ(b.labels.size(), 3u);
                    EXPECT_GT(b.width, 0);
                    if (c.withMatrix) {
                        EXPECT_TRUE(GrabWindow(s, Screenshot("mlut_b_curves")));
                    }
                })
                .SelectPage(3)
                .Run([&](CWnd& s) {
                    const CCurvePlot& m = MlutSheet(s).mCurvesPage.Plot();
                    EXPECT_EQ(m.curveCount, c.mCurves);
                    if (c.mCurves == 0) {
                        // A page without curves still carries one label, the text shown in place
                        // of the plot.
                        EXPECT_EQ(m.labels, std::vector<std::string>{"No data"});
                        EXPECT_TRUE(GrabWindow(s, Screenshot("mlut_m_curves_no_data")));
                    }
                })
                .SelectPage(5)
                .Run([&](CWnd& s) {
                    const CCurvePlot& a = MlutSheet(s).aCurvesPage.Plot();
                    // The A curves sit on the device side, so there is one for each of the four
                    // CMYK inputs.
                    EXPECT_EQ(a.curveCount, 4);
                    // Asserted rather than expected, because the next lines index the labels and
                    // the colours up to the fourth curve.
                    ASSERT_EQ(a.labels.size(), 4u);
                    EXPECT_EQ(a.labels[0].substr(0, 4), "#0: ");
                    EXPECT_EQ(a.colours[3], (PlotColour{0, 0, 0}));
                    CRect client;
                    MlutSheet(s).aCurvesPage.GetClientRect(&client);
                    // Lays the plot out as the page would, to check that each legend ends inside
                    // the client area: its left edge plus its measured text width may not pass the
                    // page's width.
                    const CurvePlotLayout layout = LayoutCurvePlot(a, 0);
                    ASSERT_EQ(layout.curves.size(), 4u);
                    for (const PlottedCurve& curve : layout.curves) {
                        const PlotText& legend = curve.legendText;
                        EXPECT_LE(
                            legend.x + WidestPlotText(&MlutSheet(s).aCurvesPage, {legend.text}),
                            client.Width())
                            << legend.text;
                    }
                    EXPECT_TRUE(GrabWindow(s, Screenshot("mlut_a_curves")));
                });
            EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
        });
        EXPECT_TRUE(driver->MessageBoxes().empty()) << ::testing::PrintToString(BoxTexts());
    }
}

// Grid-point counts 9, 17 and 5: ranges, maximum-index labels, disabled columns, the node of
// the chosen indices, and its values as Little CMS finds them.
TEST_F(AppTest, MlutClutPageBrowsesNodes) {
    // The same table is browsed at both precisions, because the value fields are written
    // differently for each.
    for (bool eightBit : {false, true}) {
        MlutProfileRecipe recipe;
        recipe.grid = {9, 17, 5};
        recipe.eightBit = eightBit;
        const std::vector<uint8_t> file = LcmsMlutProfile(recipe);
        const NodeWalk walk = PeerNodes(file, 3);
        // One entry for each of the 765 nodes. expectValues indexes this vector without a check,
        // so a short walk has to stop the test here.
        ASSERT_EQ(walk.values.size(), 9u * 17 * 5);
        const std::string path = WriteProfile("clut.icc", file);
        driver->ClearLog();
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            driver->AnswerDialog(0).SelectPage(4).Run([&](CWnd& s) {
                CMlutClutPage& page = MlutSheet(s).clutPage;
                EXPECT_EQ(page.GetDlgItemText(kIdcMlutPrecision),
                          eightBit ? "8-bit/channel" : "16-bit/channel");
                // The highest index is one less than the number of grid points, so 9, 17 and 5
                // points give 8, 16 and 4.
                const int maxima[] = {8, 16, 4};
                for (int k = 0; k < 3; ++k) {
                    EXPECT_EQ(page.GetDlgItemText(kMlutMaxIndexLabels[k]),
                              std::to_string(maxima[k]));
                    int low = -1, high = -1;
                    page.GetScrollBar(kMlutScrollBars[k])->GetScrollRange(&low, &high);
                    EXPECT_EQ(low, 0);
                    EXPECT_EQ(high, maxima[k]);
                    EXPECT_TRUE(page.GetDlgItem(kMlutScrollBars[k])->IsWindowEnabled());
                }
                // The page has twelve channel columns and this tag uses three. The rest are
                // disabled, not hidden as they are for a tag without a CLUT.
                for (size_t k = 3; k < 12; ++k) {
                    EXPECT_FALSE(page.GetDlgItem(kMlutScrollBars[k])->IsWindowEnabled()) << k;
                    EXPECT_FALSE(page.GetDlgItem(kMlutMaxIndexLabels[k])->IsWindowEnabled());
                }
                // Compares the value fields with one node of the Little CMS walk. Little CMS
                // widens a byte by repeating it, so 0x80 arrives as 0x8080 and v >> 8 gives back
                // 128. A 16-bit table shows both forms, "32896 (128)" for the same value.
                auto expectValues = [&](uint64_t node) {
                    for (size_t j = 0; j < 3; ++j) {
                        const uint16_t v = walk.values[node][j];
                        const std::string text =
                            eightBit ? std::to_string(v >> 8)
                                     : std::to_string(v) + " (" + std::to_string(v >> 8) + ")";
                        EXPECT_EQ(page.GetDlgItemText(kMlutValueFields[j]), text) << node;
                    }
                };
                expectValues(0);
                // The three bars are moved in three different ways: a page down takes the first
                // from 0 to 2, a thumb drag puts the second at 3, and a line down takes the third
                // to 1.
                ASSERT_TRUE(DriveScroll(page, kMlutScrollBars[0], SB_PAGEDOWN));
                ASSERT_TRUE(DriveScroll(page, kMlutScrollBars[1], SB_THUMBTRACK, 3));
                ASSERT_TRUE(DriveScroll(page, kMlutScrollBars[2], SB_LINEDOWN));
                EXPECT_EQ(page.ChosenIndices()[0], 2u);
                EXPECT_EQ(page.GetDlgItemText(kMlutPositionLabels[1]), "3");
                // Indices 2, 3 and 1 in a 9 x 17 x 5 grid, last channel fastest: (2 * 17 + 3) * 5
                // + 1 is node 186.
                expectValues((2 * 17 + 3) * 5 + 1);
                EXPECT_TRUE(GrabWindow(s, Screenshot("mlut_clut_page")));
                // Page down at 7 of a 9-point channel stops at 8; page up at 1 goes to 0.
                ASSERT_TRUE(DriveScroll(page, kMlutScrollBars[0], SB_THUMBPOSITION, 7));
                ASSERT_TRUE(DriveScroll(page, kMlutScrollBars[0], SB_PAGEDOWN));
                EXPECT_EQ(page.ChosenIndices()[0], 8u);
                ASSERT_TRUE(DriveScroll(page, kMlutScrollBars[2], SB_PAGEUP));
                EXPECT_EQ(page.ChosenIndices()[2], 0u);
                // A click on a bar's down arrow reaches the bar, not a label over it, and
                // moves the index one node on.
                for (size_t k : {size_t(1), size_t(2)}) {
                    QWidget* bar = page.GetDlgItem(kMlutScrollBars[k])->GetWidget();
                    // Half the bar's width in from its lower end, which is the middle of the down
                    // arrow when the arrow button is as tall as it is wide.
                    const QPoint arrow(bar->width() / 2, bar->height() - bar->width() / 2);
                    const QPoint onPage = bar->mapTo(page.GetWidget(), arrow);
                    // This is the line that finds a covering label. The events below are sent
                    // straight to the bar and would reach it even if another widget lay on top.
                    EXPECT_EQ(page.GetWidget()->childAt(onPage), bar) << k;
                    const uint64_t before = page.ChosenIndices()[k];
                    QMouseEvent press(QEvent::MouseButtonPress, QPointF(arrow),
                                      bar->mapToGlobal(QPointF(arrow)), Qt::LeftButton,
                                      Qt::LeftButton, Qt::NoModifier);
                    QCoreApplication::sendEvent(bar, &press);
                    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(arrow),
                                        bar->mapToGlobal(QPointF(arrow)), Qt::LeftButton,
                                        Qt::NoButton, Qt::NoModifier);
                    // The release ends the press. Without it the bar would still count the arrow
                    // as held down and could go on stepping.
                    QCoreApplication::sendEvent(bar, &release);
                    EXPECT_EQ(page.ChosenIndices()[k], before + 1) << k;
                    // Takes the step back, so that the indices are 8, 3 and 0 again for the last
                    // value check.
                    ASSERT_TRUE(DriveScroll(page, kMlutScrollBars[k], SB_LINEUP));
                }
                // (8 * 17 + 3) * 5 + 0 is node 695.
                expectValues((8 * 17 + 3) * 5 + 0);
            });
            EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
        });
        EXPECT_TRUE(driver->MessageBoxes().empty()) << ::testing::PrintToString(BoxTexts());
    }
}

// A tag without CLUT hides the channel columns.
TEST_F(AppTest, MlutWithoutClutHidesTheColumns) {
    MlutProfileRecipe recipe;
    recipe.aToB = false;
    recipe.withClut = false;
    recipe.withMatrix = false;
    // With neither CLUT nor matrix only curves are left, and curves cannot change the number of
    // channels. The outputs must therefore match the three PCS channels on the input side.
    recipe.outputs = 3;
    const std::vector<uint8_t> file = LcmsMlutProfile(recipe);
    ASSERT_FALSE(file.empty());
    const std::string path = WriteProfile("curves_only.icc", file);
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(0)
            .Run([&](CWnd& s) {
                CMlutInfoPage& page = MlutSheet(s).infoPage;
                // The B curves are the only element and follow the 32-byte head directly. The
                // other four offsets are zero.
                EXPECT_EQ(page.GetDlgItemText(kMlutOffsetFields[0]), "32 / 0X20");
                for (size_t k = 1; k < 5; ++k)
                    EXPECT_EQ(page.GetDlgItemText(kMlutOffsetFields[k]), "N/A");
            })
            .SelectPage(4)
            .Run([&](CWnd& s) {
                CMlutClutPage& page = MlutSheet(s).clutPage;
                for (size_t k = 0; k < 12; ++k) {
                    EXPECT_FALSE(page.GetDlgItem(kMlutScrollBars[k])->IsWindowVisible());
                    EXPECT_FALSE(page.GetDlgItem(kMlutPositionLabels[k])->IsWindowVisible());
                    EXPECT_FALSE(page.GetDlgItem(kMlutMaxIndexLabels[k])->IsWindowVisible());
                }
                EXPECT_EQ(page.GetDlgItemText(kIdcMlutPrecision), "N/A");
                EXPECT_TRUE(GrabWindow(s, Screenshot("mlut_clut_page_without_clut")));
            })
            .SelectPage(5)
            .Run([&](CWnd& s) {
                EXPECT_EQ(MlutSheet(s).aCurvesPage.Plot().labels,
                          std::vector<std::string>{"No data"});
            });
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
    });
    EXPECT_TRUE(driver->MessageBoxes().empty()) << ::testing::PrintToString(BoxTexts());
}

// A corpus 'mBA ' tag whose matrix overlaps its B curves does not load: no sheet, only the
// dispatch's error with the load status.
TEST_F(AppTest, BrokenCorpusMlutShowsTheDispatchError) {
    std::string crayons;
    for (const std::string& p : CorpusProfiles())
        if (BaseName(p) == "Crayons.icc") crayons = p;
    // The corpus may lack this file, in which case there is nothing to test.
    if (crayons.empty()) GTEST_SKIP();
    iccProfileRW probe;
    ASSERT_GE(probe.LoadFromFile(crayons), 0);
    const int32_t row = probe.FindTag(MakeSignature("B2A0"));
    ASSERT_GE(row, 0);
    iccMlutType mlut;
    // Loads the same tag directly to learn which status the window should report. Negative values
    // are failures, so the message is checked against the real code and not against a number fixed
    // here.
    const iccStatus status = mlut.LoadFromProfile(row, probe);
    ASSERT_LT(status, 0);
    RunMainWindow(crayons,
                  [&](CPrisoltDlg& w) { EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, row)); });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Prisolt|Failed in displaying tag. Errcode: " +
                                                   std::to_string(status) + ".\n"});
    // Under the message: what in the tag refused it, as the decoder named it.
    ASSERT_NE(status.reason(), nullptr);
    ASSERT_EQ(driver->MessageBoxes().size(), 1u);
    EXPECT_EQ(driver->MessageBoxes()[0].detail, status.reason());
    // Only the main window was opened; a sheet would make it two.
    EXPECT_EQ(driver->Dialogs().size(), 1u);
}

// First exports an mBA table to serve as a folder of the wrong type. Then it runs the same four
// steps on an mAB tag twice, leaving the sheet once without OK and once with it: two refused
// imports, an export, and an import of that export.
TEST_F(AppTest, MlutExportAndImportWriteBackOnOk) {
    MlutProfileRecipe recipe;
    recipe.grid = {3, 5, 2};
    const std::vector<uint8_t> file = LcmsMlutProfile(recipe);
    MlutProfileRecipe other = recipe;
    // The two profiles differ only in direction, so the refusal further down comes from the kind
    // of table and not from another grid.
    other.aToB = false;
    const std::string mabPath = WriteProfile("mab.icc", file);
    const std::string mbaPath = WriteProfile("mba.icc", LcmsMlutProfile(other));
    const std::string mabFolder = folder + "/mab";
    const std::string mbaFolder = folder + "/mba";
    RunMainWindow(mbaPath, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(0).Run([&](CWnd& s) {
            // Queued from inside the sheet's own step, because the folder dialog opens on top of
            // the sheet when the button is clicked.
            driver->AnswerDialog(IDD_DUMP_CLUT).SetText(kIdcClutFolder, mbaFolder).Ok();
            ASSERT_TRUE(DriveClick(MlutSheet(s).infoPage, kIdcMlutExport));
        });
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
    });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              "Prisolt|Successfully export MLUT to folder:" + mbaFolder + "\n"});
    EXPECT_TRUE(std::filesystem::exists(mbaFolder + "/header.txt"));

    struct Case {
        bool ok;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        driver->ClearLog();
        std::vector<uint8_t> after;
        RunMainWindow(mabPath, [&](CPrisoltDlg& w) {
            driver->AnswerDialog(0).Run([&](CWnd& s) {
                CMlutInfoPage& page = MlutSheet(s).infoPage;
                driver->AnswerDialog(IDD_DUMP_CLUT).SetText(kIdcClutFolder, mbaFolder).Ok();
                ASSERT_TRUE(DriveClick(page, kIdcMlutImport));
                driver->AnswerDialog(IDD_DUMP_CLUT).SetText(kIdcClutFolder, folder + "/none").Ok();
                ASSERT_TRUE(DriveClick(page, kIdcMlutImport));
                // Neither the mBA folder nor the folder that does not exist may mark the sheet as
                // changed.
                EXPECT_EQ(MlutSheet(s).modified, 0);
                // The export has to come before the import, which reads the folder back.
                driver->AnswerDialog(IDD_DUMP_CLUT).SetText(kIdcClutFolder, mabFolder).Ok();
                ASSERT_TRUE(DriveClick(page, kIdcMlutExport));
                driver->AnswerDialog(IDD_DUMP_CLUT).SetText(kIdcClutFolder, mabFolder).Ok();
                ASSERT_TRUE(DriveClick(page, kIdcMlutImport));
                // A successful import marks the sheet as changed even though the folder holds the
                // tag's own table.
                EXPECT_EQ(MlutSheet(s).modified, 1);
                if (c.ok) DriveClick(s, IDOK);
            });
            EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
            // Read here because the profile belongs to the window, which is gone once
            // RunMainWindow returns.
            after = TagBytesOf(w.profile, "A2B0");
            // Unsaved changes are expected only if OK was pressed and the written bytes differ
            // from the original ones.
            EXPECT_EQ(w.HasUnsavedChanges(), c.ok && after != PeerTag(file, "A2B0"));
        });
        const std::vector<std::string> boxes = BoxTexts();
        // The boxes come in the order of the four steps above. At least four are needed before
        // they are indexed.
        ASSERT_GE(boxes.size(), 4u);
        EXPECT_EQ(boxes[0],
                  "Prisolt|Error: Tag signatures are mismatched or the tag sizes are different.\n");
        EXPECT_EQ(boxes[1], "Prisolt|Failed in importing files...\n");
        EXPECT_EQ(boxes[2], "Prisolt|Successfully export MLUT to folder:" + mabFolder + "\n");
        EXPECT_EQ(boxes[3], "Prisolt|Successfully import MLUT from folder:" + mabFolder + "\n");
        const std::vector<uint8_t> original = PeerTag(file, "A2B0");
        // The rewritten tag takes exactly as many bytes as the old one, even if its elements are
        // in another order.
        ASSERT_EQ(after.size(), original.size());
        if (!c.ok) {
            EXPECT_EQ(after, original);
            continue;
        }
        // The written tag is laid out B, matrix, M, CLUT, A and computes what the original did.
        EXPECT_EQ(TagWord(after, 12), 32u);
        // Little CMS reads tags only from a profile, so the written bytes are wrapped in a new
        // one. The results are compared instead of the bytes, since a different element order
        // changes the offsets but not the colours.
        const std::vector<uint8_t> rewritten = BuildProfile({{"A2B0", after}}, 0x04300000);
        const std::vector<float> expected = PeerEvaluate(file, "A2B0", 3, 3);
        const std::vector<float> actual = PeerEvaluate(rewritten, "A2B0", 3, 3);
        ASSERT_EQ(actual.size(), expected.size());
        // Two failed evaluations would both be empty and pass the size check, so the comparison
        // also needs at least one value.
        ASSERT_FALSE(actual.empty());
        for (size_t k = 0; k < actual.size(); ++k) EXPECT_NEAR(actual[k], expected[k], 1e-4) << k;
    }
}

// A folder of the tag's type and size whose CLUT grid has another shape (5 x 3 x 2 points
// against 3 x 5 x 2) is refused with both shapes named, and nothing changes.
TEST_F(AppTest, MlutImportOfAnotherGridOfTheSameSizeIsRefused) {
    MlutProfileRecipe recipe;
    recipe.grid = {3, 5, 2};
    MlutProfileRecipe turned = recipe;
    // Both grids have 30 nodes, which at three outputs of two bytes makes 180 bytes each. The tag
    // sizes therefore agree, and only a comparison of the grid shapes can tell the tables apart.
    turned.grid = {5, 3, 2};
    const std::vector<uint8_t> file = LcmsMlutProfile(recipe);
    const std::string path = WriteProfile("mab.icc", file);
    const std::string turnedPath = WriteProfile("turned.icc", LcmsMlutProfile(turned));
    const std::string turnedFolder = folder + "/turned";
    iccProfileRW source;
    ASSERT_GE(source.LoadFromFile(turnedPath), 0);
    iccMlutType table;
    ASSERT_EQ(table.LoadFromProfile(source.FindTag(MakeSignature("A2B0")), source), kStatusOk);
    // The folder is written by the table class itself, so this test does not depend on the export
    // button.
    ASSERT_EQ(table.ExportToFolder(turnedFolder), kStatusOk);
    std::vector<uint8_t> after;
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(0)
            .Run([&](CWnd& s) {
                driver->AnswerDialog(IDD_DUMP_CLUT).SetText(kIdcClutFolder, turnedFolder).Ok();
                ASSERT_TRUE(DriveClick(MlutSheet(s).infoPage, kIdcMlutImport));
                // The sheet is then closed with OK, which shows that after a refused import OK has
                // nothing to write back.
                EXPECT_EQ(MlutSheet(s).modified, 0);
            })
            .Ok();
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
        after = TagBytesOf(w.profile, "A2B0");
    });
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{
                  std::string("Prisolt|") + kLutMismatchText +
                  "The folder holds a table of 3 inputs, 3 outputs, elements B matrix M CLUT A, "
                  "grid 5 x 3 x 2 of 2-byte values, the tag one of 3 inputs, 3 outputs, elements "
                  "B matrix M CLUT A, grid 3 x 5 x 2 of 2-byte values.\n"});
    EXPECT_EQ(after, PeerTag(file, "A2B0"));
}

// Called without a caption, the launcher names the sheet after the kind of table.
TEST_F(AppTest, LauncherWithoutCaptionNamesTheTableKind) {
    iccLut8Type lut8;
    ASSERT_EQ(lut8.SetDimensions(3, 3, 2), kStatusOk);
    // An lut8 tag of three inputs, three outputs and two grid points, encoded by the library. It
    // stands for the older table kind, which goes through the same launcher.
    const uint8_t* bytes = lut8.EncodedBytes().bytes.data();
    ASSERT_NE(bytes, nullptr);
    struct Case {
        std::vector<uint8_t> file;
        const char* caption;
    };
    const Case cases[] = {
        {LcmsMlutProfile(MlutProfileRecipe{}), "Version-4 LUT Tag"},
        {BuildProfile({{"A2B0", std::vector<uint8_t>(bytes, bytes + lut8.size)}}), "LutType Tag"},
    };
    for (const Case& c : cases) {
        const std::string path = WriteProfile("nocaption.icc", c.file);
        std::string caption;
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            driver->AnswerDialog(0).Run([&](CWnd& s) { caption = s.GetWindowText(); });
            // Calls the launcher directly, because a double click in the tag list supplies a
            // caption such as "AToB0 Tag" and would never reach the default names.
            EXPECT_EQ(w.ShowLutTag(0, nullptr), kStatusOk);
        });
        EXPECT_EQ(caption, c.caption);
    }
}
