// The curve tag dialog opened from the main window: captions, the plotted curve, export and
// import through scripted file dialogs, and what reaches the profile.
#include <QCoreApplication>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "model/curve.h"
#include "tests/common/corpus.h"
#include "tests/common/tag_fixtures.h"
#include "tests/ui/app_fixture.h"
#include "viewers/curve_dlg.h"
#include "viewers/data_folder.h"

namespace {

constexpr uint32_t kRTRC = MakeSignature("rTRC");
constexpr uint32_t kKTRC = MakeSignature("kTRC");

std::vector<uint8_t> TagBytes(iccProfileRW& profile, uint32_t signature) {
    const int32_t index = profile.FindTag(signature);
    if (index < 0) return {};
    const uint8_t* data = profile.GetTagData(index);
    return std::vector<uint8_t>(data, data + profile.GetTagDataSize(index));
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

CicCurveDlg& AsCurveDialog(CWnd& window) {
    return static_cast<CicCurveDlg&>(window);
}

// A profile of two TRC tags and a description: rTRC a table, kTRC a gamma of 2.2.
std::vector<uint8_t> TrcProfile() {
    return BuildProfile({{"rTRC", CurvTag({0, 1000, 30000, 65535})},
                         {"kTRC", CurvTag({0x0233})},
                         {"desc", DescTag({"TRC test"})}});
}

}  // namespace

// Every TRC tag of the corpus opens in the curve dialog with its caption, and the dialog plots
// the curve the model decodes; Cancel leaves the profile as it was.
TEST_F(AppTest, CorpusTrcTagsOpenInTheCurveDialog) {
    // Each curve in the colour of the channel it holds.
    const struct {
        const char* signature;
        const char* caption;
        PlotColour colour;
    } trcs[] = {{"rTRC", "RedTRC Tag", {220, 0, 0}},
                {"gTRC", "GreenTRC Tag", {0, 150, 0}},
                {"bTRC", "BlueTRC Tag", {0, 0, 230}},
                {"kTRC", "GrayTRC Tag", {0, 0, 0}}};
    int opened = 0;
    for (const std::string& path : CorpusProfiles()) {
        iccProfileRW model;
        if (model.LoadFromFile(path) < 0) continue;
        for (const auto& [signature, caption, colour] : trcs) {
            const int32_t index = model.FindTag(TextToSignature(signature));
            if (index < 0) continue;
            SCOPED_TRACE(BaseName(path) + " " + signature);
            iccCurve expected;
            ASSERT_EQ(expected.LoadFromProfileBySignature(TextToSignature(signature), model),
                      kStatusOk);
            driver->ClearLog();
            RunMainWindow(path, [&](CPrisoltDlg& w) {
                const std::vector<uint8_t> before = TagBytes(w.profile, TextToSignature(signature));
                driver->AnswerDialog(IDD_CURVE)
                    .Run([&](CWnd& window) {
                        CicCurveDlg& dialog = AsCurveDialog(window);
                        EXPECT_EQ(dialog.GetWindowText(), caption);
                        ASSERT_EQ(dialog.plot.curveCount, 1);
                        EXPECT_EQ(dialog.plot.labels,
                                  std::vector<std::string>{CurveLabelText(expected)});
                        EXPECT_EQ(dialog.plot.colours[0], colour);
                        CRect client;
                        dialog.GetClientRect(&client);
                        EXPECT_EQ(dialog.plot.width, client.Width() - 150);
                        EXPECT_EQ(dialog.plot.height, client.Height() - 20);
                        // Mapped: the curve spans the grid from its left edge to its right edge.
                        EXPECT_EQ(dialog.plot.xs[0].front(), 30);
                        EXPECT_EQ(dialog.plot.xs[0].back(), 30 + dialog.plot.width);
                    })
                    .Cancel();
                // Opening some files warns about their header; the curve dialog adds no box.
                const size_t boxes = driver->MessageBoxes().size();
                EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, index));
                EXPECT_EQ(driver->MessageBoxes().size(), boxes);
                EXPECT_EQ(TagBytes(w.profile, TextToSignature(signature)), before);
                EXPECT_FALSE(w.HasUnsavedChanges());
            });
            ASSERT_EQ(driver->Dialogs().size(), 2u);
            EXPECT_EQ(driver->Dialogs()[0].templateId, IDD_CURVE);
            EXPECT_EQ(driver->Dialogs()[0].result, IDCANCEL);
            ++opened;
        }
    }
    EXPECT_GT(opened, 20);
}

TEST_F(AppTest, CurveExportAndImportRoundTripWritesTheSameBytes) {
    const std::string path = WriteProfile("trc.icc", TrcProfile());
    const std::string curveFile = folder + "/exported/gamma.txt";
    std::filesystem::create_directory(folder + "/exported");
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        // The main window has read the setting; the dialogs start from what it holds now.
        DataFolder() = folder;
        const std::vector<uint8_t> before = TagBytes(w.profile, kKTRC);
        driver->AnswerDialog(IDD_CURVE)
            .Run([&](CWnd& window) { EXPECT_FALSE(AsCurveDialog(window).modified); })
            .Click(kIdcCurveExport)
            .Click(kIdcCurveImport)
            .Run([&](CWnd& window) {
                EXPECT_TRUE(AsCurveDialog(window).modified);
                EXPECT_EQ(AsCurveDialog(window).plot.labels,
                          std::vector<std::string>{"gamma= 2.2"});
            })
            .Grab(Screenshot("curve_dialog_gamma"))
            .Ok();
        driver->AnswerFileDialog(curveFile);
        driver->AnswerFileDialog(curveFile);
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 1));
        EXPECT_EQ(TagBytes(w.profile, kKTRC), before);
    });
    ASSERT_EQ(driver->FileDialogs().size(), 2u);
    const FileDialogRecord& save = driver->FileDialogs()[0];
    const FileDialogRecord& open = driver->FileDialogs()[1];
    EXPECT_FALSE(save.open);
    EXPECT_EQ(save.title, "Save Curve");
    EXPECT_EQ(save.initialDir, folder);
    EXPECT_EQ(save.defaultExtension, "txt");
    EXPECT_EQ(save.flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    EXPECT_EQ(save.filter, kCurveFileFilter);
    EXPECT_TRUE(open.open);
    EXPECT_EQ(open.title, "Read Curve");
    // The export moved the data folder to the file's folder.
    EXPECT_EQ(open.initialDir, folder + "/exported");
    EXPECT_EQ(DataFolder(), folder + "/exported");
    EXPECT_EQ(ReadFileBytes(curveFile).size() > 0, true);
    EXPECT_TRUE(BoxTexts().empty());
}

// A 'para' file imported into a 'curv' tag: OK stores a 'para' tag, which Little CMS reads back
// with the file's parameters.
TEST_F(AppTest, ImportingAParametricFileRewritesTheTagAsPara) {
    const std::string path = WriteProfile("trc.icc", TrcProfile());
    const std::string curveFile = folder + "/srgb.txt";
    WriteText(curveFile,
              "Data_Type: para\nType: 3\nCount: 5\n0 2.4\n1 0.947867\n2 0.052133\n3 "
              "0.077399\n4 0.04045\n");
    std::vector<uint8_t> saved;
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_CURVE)
            .Click(kIdcCurveImport)
            .Run([&](CWnd& window) {
                // The label shows the parameters as the tag stores them (s15Fixed16): 0.052133
                // becomes 3417 / 65536 and 0.077399 becomes 5072 / 65536.
                EXPECT_EQ(
                    AsCurveDialog(window).plot.labels,
                    std::vector<std::string>{"gamma=2.4;a=0.9479;b=0.05214;c=0.07739;d=0.04045"});
            })
            .Grab(Screenshot("curve_dialog_para"))
            .Ok();
        driver->AnswerFileDialog(curveFile);
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
        const std::vector<uint8_t> tag = TagBytes(w.profile, kRTRC);
        ASSERT_EQ(tag.size(), 12u + 4 * 5);
        EXPECT_EQ(std::string(tag.begin(), tag.begin() + 4), "para");
        EXPECT_EQ(w.profile.SaveToMemory(saved), kStatusOk);
        // Closing asks before the change in memory is dropped.
        driver->AnswerMessageBox(IDYES);
    });
    LcmsProfile lcms(WriteProfile("saved.icc", saved));
    ASSERT_NE(lcms.handle, nullptr);
    auto* tone = static_cast<cmsToneCurve*>(cmsReadTag(lcms.handle, cmsSigRedTRCTag));
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(cmsGetToneCurveParametricType(tone), 4);
    const double* params = cmsGetToneCurveParams(tone);
    const double expected[] = {2.4, 0.947867, 0.052133, 0.077399, 0.04045};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(params[i], expected[i], 1.0 / 65536) << i;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{std::string("Prisolt|") + kDiscardChangesText});
}

// Imports that do not read leave the curve on show and the profile alone; Cancel after a good
// import leaves the profile alone too.
TEST_F(AppTest, FailedImportsAndCancelLeaveTheProfileUnchanged) {
    const std::string path = WriteProfile("trc.icc", TrcProfile());
    const std::string none = folder + "/none.txt";
    WriteText(none, "Data_Type: none\nCount: 1\n2.2\n");
    const std::string good = folder + "/good.txt";
    WriteText(good, "Data_Type: curv\nCount: 1\n1.8\n");
    struct Case {
        const char* name;
        std::string file;
        int close;
        std::vector<std::string> boxes;
    };
    const std::vector<Case> cases = {
        {"first line Data_Type: none", none, IDOK, {"Prisolt|Error in saving file!\n"}},
        {"missing file", folder + "/absent.txt", IDOK, {"Prisolt|Error in saving file!\n"}},
        {"cancel after a good import", good, IDCANCEL, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver->ClearLog();
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            const std::vector<uint8_t> before = TagBytes(w.profile, kRTRC);
            driver->AnswerDialog(IDD_CURVE)
                .Click(kIdcCurveImport)
                .Run([&](CWnd& window) {
                    const bool read = c.boxes.empty();
                    EXPECT_EQ(AsCurveDialog(window).modified, read);
                    EXPECT_EQ(AsCurveDialog(window).plot.labels,
                              std::vector<std::string>{read ? "gamma= 1.8" : "4 points"});
                })
                .Click(c.close);
            driver->AnswerFileDialog(c.file);
            EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
            EXPECT_EQ(TagBytes(w.profile, kRTRC), before);
        });
        EXPECT_EQ(BoxTexts(), c.boxes);
    }
}

TEST_F(AppTest, CurveExportToAMissingFolderShowsTheSaveError) {
    const std::string path = WriteProfile("trc.icc", TrcProfile());
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_CURVE).Click(kIdcCurveExport).Ok();
        driver->AnswerFileDialog(folder + "/no/such/folder/curve.txt");
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
    });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Prisolt|Error in saving file!\n"});
}

// A TRC tag that is not a curve, or a broken one, gives the load error and then the dispatch's.
TEST_F(AppTest, BrokenTrcTagsShowInvalidFormat) {
    std::vector<uint8_t> truncated = CurvTag({1, 2, 3});
    truncated.resize(truncated.size() - 2);
    struct Case {
        const char* name;
        std::vector<uint8_t> tag;
        int status;
    };
    const std::vector<Case> cases = {
        {"a tag of a type nothing decodes", UndecodedTag("", 20), kStatusFailed},
        {"a truncated table", truncated, kStatusInvalidData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteProfile("broken.icc", BuildProfile({{"rTRC", c.tag}}));
        driver->ClearLog();
        RunMainWindow(path,
                      [&](CPrisoltDlg& w) { EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0)); });
        const std::string errcode = " Errcode: " + std::to_string(c.status) + ".\n";
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Prisolt|Invalid ICC format." + errcode}));
        EXPECT_EQ(driver->Dialogs().size(), 1u);
    }
}

TEST_F(AppTest, CurveDialogCaptionIsCutTo63Characters) {
    iccCurve curve;
    ASSERT_EQ(curve.CreateFor(MakeSignature("curv")), kStatusOk);
    const std::string longCaption(80, 'c');
    CicCurveDlg dialog;
    ASSERT_EQ(dialog.SetCurve(&curve, longCaption.c_str()), kStatusOk);
    driver->AnswerDialog(IDD_CURVE).Run(
        [&](CWnd& window) { EXPECT_EQ(window.GetWindowText(), std::string(63, 'c')); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.plot.labels, std::vector<std::string>{"Identity"});
}

// The import keeps the curve it read and checked. Here the file is a pipe that gives a
// parametric curve on its first reading and a broken file on any later one: a second reading
// would throw the checked curve away.
TEST_F(AppTest, CurveImportReadsTheFileOnce) {
    const std::string path = WriteProfile("trc.icc", TrcProfile());
    const std::string curveFile = folder + "/curve.txt";
    ChangingPipe pipe(curveFile, "Data_Type: para\nType: 0\nCount: 1\n0 1.8\n",
                      "Data_Type: curv\nCount: 3\n0 1\n");
    ASSERT_TRUE(pipe.made);
    std::vector<uint8_t> stored;
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_CURVE)
            .Click(kIdcCurveImport)
            .Run([&](CWnd& window) {
                EXPECT_TRUE(AsCurveDialog(window).modified);
                EXPECT_EQ(AsCurveDialog(window).plot.labels, std::vector<std::string>{"gamma=1.8"});
            })
            .Ok();
        driver->AnswerFileDialog(curveFile);
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
        stored = TagBytes(w.profile, kRTRC);
        driver->AnswerMessageBox(IDYES);
    });
    EXPECT_TRUE(BoxTexts().empty() || BoxTexts()[0].find("Error") == std::string::npos);
    ASSERT_EQ(stored.size(), 16u);
    EXPECT_EQ(std::string(stored.begin(), stored.begin() + 4), "para");
    // gamma 1.8 as s15Fixed16, rounded: 117965 / 65536.
    EXPECT_EQ(stored[12], 0x00);
    EXPECT_EQ(stored[13], 0x01);
    EXPECT_EQ(stored[14], 0xCC);
    EXPECT_EQ(stored[15], 0xCD);
}

// A parametric curve's label stands whole inside the window, at its first size and grown to
// 1,600 pixels: broken into lines beside the plot where it is longer than the room there.
TEST_F(AppTest, ParametricLabelStandsWholeInsideTheWindow) {
    const std::string path = WriteProfile(
        "para.icc",
        BuildProfile(
            {{"rTRC", ParaTag(4, {2.4, 0.947867, 0.052133, 0.077399, 0.04045, 0.001, 0.002})},
             {"desc", DescTag({"para test"})}}));
    const auto expectWhole = [](CWnd& window, const std::string& shot) {
        CicCurveDlg& dialog = AsCurveDialog(window);
        ASSERT_EQ(dialog.plot.labels.size(), 1u);
        const std::string label = dialog.plot.labels[0];
        // The plot's own font measures the lines, as its painting does.
        const std::vector<std::string> lines =
            WrapPlotLabel(label, dialog.plot.labelRoom,
                          [&](const std::string& text) { return WidestPlotText(&window, {text}); });
        const CurvePlotLayout layout = LayoutCurvePlot(
            dialog.plot, 0,
            [&](const std::string& text) { return WidestPlotText(&window, {text}); });
        ASSERT_EQ(layout.labels.size(), lines.size());
        std::string joined;
        CRect client;
        window.GetClientRect(&client);
        for (const PlotText& line : layout.labels) {
            joined += line.text;
            EXPECT_LE(line.x + WidestPlotText(&window, {line.text}), client.Width()) << line.text;
            EXPECT_LE(line.y + 14, client.Height()) << line.text;
        }
        // Nothing of the label is lost between the lines but the spaces they broke at.
        std::string unbroken = label;
        std::erase(unbroken, ' ');
        std::erase(joined, ' ');
        EXPECT_EQ(joined, unbroken);
        GrabWindow(window, shot);
    };
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_CURVE)
            .Run([&](CWnd& window) {
                EXPECT_EQ(AsCurveDialog(window).plot.labels[0],
                          "gamma=2.4;a=0.9479;b=0.05214;c=0.07739;d=0.04045;e=0.001007;f=0.001999");
                expectWhole(window, Screenshot("curve_dialog_para_label"));
                window.GetWidget()->resize(1600, window.GetWidget()->height());
                QCoreApplication::processEvents();
                expectWhole(window, Screenshot("curve_dialog_para_label_1600"));
            })
            .Cancel();
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
    });
    EXPECT_TRUE(driver->Problems().empty());
}
