// The XYZ tag dialog opened from the main window: captions, the values and chromaticities it
// shows (checked against Little CMS), edits and what reaches the profile.
#include "model/xyz_type.h"
#include "tests/common/corpus.h"
#include "tests/common/tag_fixtures.h"
#include "tests/common/type_fixtures.h"
#include "tests/ui/app_fixture.h"
#include "viewers/curve_dlg.h"
#include "viewers/xyz_dlg.h"

namespace {

constexpr uint32_t kWtpt = MakeSignature("wtpt");

CcieXYZDlg& AsXyzDialog(CWnd& window) {
    return static_cast<CcieXYZDlg&>(window);
}

std::vector<uint8_t> TagBytes(iccProfileRW& profile, uint32_t signature) {
    const int32_t index = profile.FindTag(signature);
    if (index < 0) return {};
    const uint8_t* data = profile.GetTagData(index);
    return std::vector<uint8_t>(data, data + profile.GetTagDataSize(index));
}

// A profile of a white point and a description, version 2 or 4.
std::vector<uint8_t> WhitePointProfile(double x, double y, double z, uint32_t version) {
    return BuildProfile({{"wtpt", XyzTagBytes(x, y, z)}, {"desc", DescTag({"XYZ test"})}}, version);
}

// The XYZ value Little CMS reads for a tag of a profile in memory.
cmsCIEXYZ LcmsXyz(const std::vector<uint8_t>& bytes, cmsTagSignature signature) {
    LcmsProfile lcms(std::string{});
    lcms.handle = cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()));
    EXPECT_NE(lcms.handle, nullptr);
    const auto* xyz =
        lcms.handle ? static_cast<const cmsCIEXYZ*>(cmsReadTag(lcms.handle, signature)) : nullptr;
    EXPECT_NE(xyz, nullptr);
    return xyz ? *xyz : cmsCIEXYZ{};
}

// A component as the dialog holds it after start-up: the value of its five-decimal text.
double Shown(double value) {
    return std::stod(XyzEditText(value));
}

}  // namespace

// Every XYZ tag of the corpus: the caption of the dispatch, the value in the edits and the
// chromaticity Little CMS computes; OK without an edit writes nothing.
TEST_F(AppTest, CorpusXyzTagsOpenInTheXyzDialog) {
    struct Tag {
        const char* signature;
        const char* v2Caption;
        const char* v4Caption;
    };
    const Tag tags[] = {{"wtpt", "MediaWhitePoint Tag", "MediaWhitePoint Tag"},
                        {"bkpt", "MediaBlackPoint Tag", "MediaBlackPoint Tag"},
                        {"rXYZ", "RedColorant Tag", "RedMatrixColumn Tag"},
                        {"gXYZ", "GreenColorant Tag", "GreenMatrixColumn Tag"},
                        {"bXYZ", "BlueColorant Tag", "BlueMatrixColumn Tag"}};
    int opened = 0;
    bool grabbed = false;
    for (const std::string& path : CorpusProfiles()) {
        iccProfileRW model;
        if (model.LoadFromFile(path) < 0) continue;
        const std::vector<uint8_t> file = ReadFileBytes(path);
        for (const Tag& tag : tags) {
            const int32_t index = model.FindTag(TextToSignature(tag.signature));
            if (index < 0 || model.GetTagTypeSignature(index) != kTypeXYZ) continue;
            SCOPED_TRACE(BaseName(path) + " " + tag.signature);
            const cmsCIEXYZ expected =
                LcmsXyz(file, cmsTagSignature(TextToSignature(tag.signature)));
            // The chromaticity shown is that of the values as the edits show them.
            const cmsCIEXYZ shown = {Shown(expected.X), Shown(expected.Y), Shown(expected.Z)};
            cmsCIExyY xyY;
            cmsXYZ2xyY(&xyY, &shown);
            const char* caption = model.IsVersion4() ? tag.v4Caption : tag.v2Caption;
            driver->ClearLog();
            RunMainWindow(path, [&](CPrisoltDlg& w) {
                const std::vector<uint8_t> before =
                    TagBytes(w.profile, TextToSignature(tag.signature));
                DialogAnswer& answer = driver->AnswerDialog(IDD_CIE_XYZ).Run([&](CWnd& window) {
                    EXPECT_EQ(window.GetWindowText(), caption);
                    EXPECT_EQ(window.GetDlgItemText(kIdcXyzX), XyzEditText(expected.X));
                    EXPECT_EQ(window.GetDlgItemText(kIdcXyzY), XyzEditText(expected.Y));
                    EXPECT_EQ(window.GetDlgItemText(kIdcXyzZ), XyzEditText(expected.Z));
                    const bool defined = shown.X + shown.Y + shown.Z > 0.00001;
                    EXPECT_EQ(window.GetDlgItemText(kIdcChromaticityX),
                              ChromaticityText(defined ? xyY.x : 0.3333));
                    EXPECT_EQ(window.GetDlgItemText(kIdcChromaticityY),
                              ChromaticityText(defined ? xyY.y : 0.3333));
                });
                if (!grabbed && std::string(tag.signature) == "wtpt") {
                    answer.Grab(Screenshot("xyz_dialog_" + BaseName(path)));
                    grabbed = true;
                }
                answer.Ok();
                const size_t boxes = driver->MessageBoxes().size();
                EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, index));
                EXPECT_EQ(driver->MessageBoxes().size(), boxes);
                EXPECT_EQ(TagBytes(w.profile, TextToSignature(tag.signature)), before);
                EXPECT_FALSE(w.HasUnsavedChanges());
            });
            ASSERT_EQ(driver->Dialogs().size(), 2u);
            EXPECT_EQ(driver->Dialogs()[0].templateId, IDD_CIE_XYZ);
            EXPECT_EQ(driver->Dialogs()[0].result, IDOK);
            ++opened;
        }
    }
    EXPECT_GT(opened, 40);
}

// An edit of X: the chromaticity follows, OK writes all three values (as shown, five decimals),
// and Little CMS reads them from the saved profile.
TEST_F(AppTest, EditedXyzValueIsWrittenBackOnOk) {
    const std::string path =
        WriteProfile("wtpt.icc", WhitePointProfile(0.9642, 1.0, 0.8249, 0x04200000));
    std::vector<uint8_t> saved;
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_CIE_XYZ)
            .SetText(kIdcXyzX, "0.5")
            .Run([&](CWnd& window) {
                CcieXYZDlg& dialog = AsXyzDialog(window);
                EXPECT_EQ(dialog.working.X, 0.5);
                // The others hold the shown values: the tag's 0.8249 is 54061 / 65536, shown
                // as 0.82491.
                EXPECT_EQ(dialog.working.Y, 1.0);
                EXPECT_EQ(dialog.working.Z, 0.82491);
                const double s = 0.5 + 1.0 + 0.82491;
                EXPECT_EQ(window.GetDlgItemText(kIdcChromaticityX), ChromaticityText(0.5 / s));
                EXPECT_EQ(window.GetDlgItemText(kIdcChromaticityY), ChromaticityText(1.0 / s));
            })
            .Grab(Screenshot("xyz_dialog_edited"))
            .Ok();
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
        EXPECT_TRUE(w.HasUnsavedChanges());
        ASSERT_EQ(w.profile.SaveToMemory(saved), kStatusOk);
        driver->AnswerMessageBox(IDYES);
    });
    const cmsCIEXYZ xyz = LcmsXyz(saved, cmsSigMediaWhitePointTag);
    EXPECT_NEAR(xyz.X, 0.5, 1.0 / 65536);
    EXPECT_NEAR(xyz.Y, 1.0, 1.0 / 65536);
    EXPECT_NEAR(xyz.Z, 0.82491, 1.0 / 65536);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{std::string("Prisolt|") + kDiscardChangesText});
}

// What is written back: nothing for Cancel, for changes within 0.0001 or for text that is not a
// number (which the exchange refuses with its prompt).
TEST_F(AppTest, XyzEditsThatAreNotWrittenBack) {
    struct Case {
        const char* name;
        const char* text;
        int close;
        double workingX;
        std::vector<std::string> boxes;
    };
    const std::vector<Case> cases = {
        {"cancel after an edit", "0.25", IDCANCEL, 0.25, {}},
        {"a change of 0.00009", "0.96429", IDOK, 0.96429, {}},
        // Refused on OK, not while typing: the dialog stays open until it is cancelled.
        {"not a number", "abc", IDOK, 0.9642, {"Prisolt|Please enter a number."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            WriteProfile("wtpt.icc", WhitePointProfile(0.9642, 1.0, 0.8249, 0x02100000));
        driver->ClearLog();
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            const std::vector<uint8_t> before = TagBytes(w.profile, kWtpt);
            DialogAnswer& answer = driver->AnswerDialog(IDD_CIE_XYZ).SetText(kIdcXyzX, c.text);
            answer.Run([&](CWnd& window) {
                // The tag holds 0.9642 as 63190 / 65536; the edit shows it with five decimals.
                EXPECT_EQ(AsXyzDialog(window).working.X, c.workingX);
                EXPECT_TRUE(driver->MessageBoxes().empty()) << "no box while typing";
            });
            answer.Click(c.close);
            EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
            EXPECT_EQ(TagBytes(w.profile, kWtpt), before);
        });
        EXPECT_EQ(BoxTexts(), c.boxes);
    }
}

// Keystrokes that leave a field on its way to a number ("", "-", ".") give no box and keep the
// value and the plot; the field's next number takes over. OK with an empty field keeps the
// value it had.
TEST_F(AppTest, XyzFieldsCanBeClearedAndRetypedWithoutABox) {
    const std::string path =
        WriteProfile("wtpt.icc", WhitePointProfile(0.9642, 1.0, 0.8249, 0x02100000));
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        const std::vector<uint8_t> before = TagBytes(w.profile, kWtpt);
        driver->AnswerDialog(IDD_CIE_XYZ).Run([&](CWnd& window) {
            CcieXYZDlg& xyz = AsXyzDialog(window);
            const std::string x = window.GetDlgItemText(kIdcChromaticityX);
            for (const char* transient : {"", "-", "-.", ".", "", "1e", " "}) {
                ASSERT_TRUE(DriveSetText(window, kIdcXyzX, transient));
                EXPECT_EQ(xyz.working.X, Shown(0.9642)) << '"' << transient << '"';
                EXPECT_EQ(window.GetDlgItemText(kIdcChromaticityX), x) << transient;
            }
            ASSERT_TRUE(DriveSetText(window, kIdcXyzY, "-.5"));
            EXPECT_EQ(xyz.working.Y, -0.5);
            ASSERT_TRUE(DriveSetText(window, kIdcXyzY, ".25"));
            EXPECT_EQ(xyz.working.Y, 0.25);
            ASSERT_TRUE(DriveSetText(window, kIdcXyzY, ""));
            EXPECT_NE(window.GetDlgItemText(kIdcChromaticityX), x) << "follows Y = 0.25";
            EXPECT_TRUE(driver->MessageBoxes().empty());
            // X is still empty: OK keeps its value; Y keeps 0.25, its last number.
            ASSERT_TRUE(DriveClick(window, IDOK));
            EXPECT_FALSE(xyz.IsModalRunning());
            EXPECT_EQ(xyz.working.X, Shown(0.9642));
            EXPECT_EQ(xyz.working.Y, 0.25);
            EXPECT_EQ(window.GetDlgItemText(kIdcXyzX), "0.96420");
        });
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
        const std::vector<uint8_t> after = TagBytes(w.profile, kWtpt);
        ASSERT_EQ(after.size(), 20u);
        auto component = [&](size_t k) {
            const size_t at = 8 + 4 * k;
            const uint32_t word = uint32_t(after[at]) << 24 | uint32_t(after[at + 1]) << 16 |
                                  uint32_t(after[at + 2]) << 8 | after[at + 3];
            return double(int32_t(word)) / 65536.0;
        };
        EXPECT_NEAR(component(0), 0.9642, 1.0 / 65536) << "X kept";
        EXPECT_NEAR(component(1), 0.25, 1.0 / 65536) << "Y written";
        EXPECT_NEAR(component(2), 0.8249, 1.0 / 65536) << "Z kept";
        EXPECT_NE(after, before);
        driver->AnswerMessageBox(IDYES);
    });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{std::string("Prisolt|") + kDiscardChangesText});
}

TEST_F(AppTest, XyzDialogChromaticityFallbackAndCaptions) {
    struct Case {
        const char* name;
        XyzValue value;
        const char* caption;
        std::string title, x;
    };
    const std::vector<Case> cases = {
        {"zero value", {0, 0, 0}, "Zero", "Zero", "0.333300"},
        {"negative sum", {-0.5, 0.1, 0.1}, nullptr, "XYZ Data", "0.333300"},
        {"long caption",
         {1, 1, 2},
         "0123456789012345678901234567890123456789012345678901234567890123456789",
         "012345678901234567890123456789012345678901234567890123456789012",
         "0.250000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CcieXYZDlg dialog(c.value.X, c.value.Y, c.value.Z, c.caption);
        driver->AnswerDialog(IDD_CIE_XYZ).Run([&](CWnd& window) {
            EXPECT_EQ(window.GetWindowText(), c.title);
            EXPECT_EQ(window.GetDlgItemText(kIdcChromaticityX), c.x);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
}

// A tag that is not an XYZ value gives the load error and then the dispatch's.
TEST_F(AppTest, BrokenXyzTagsShowInvalidFormat) {
    std::vector<uint8_t> truncated = XyzTagBytes(0.5, 0.5, 0.5);
    truncated.resize(16);
    struct Case {
        const char* name;
        std::vector<uint8_t> tag;
    };
    const std::vector<Case> cases = {
        {"a tag of a type nothing decodes", UndecodedTag("not a value")},
        {"a truncated value", truncated}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iccXYZType probe;
        const iccStatus status = LoadTagBytes(probe, c.tag);
        ASSERT_LT(status, 0);
        const std::string path = WriteProfile("broken.icc", BuildProfile({{"bkpt", c.tag}}));
        driver->ClearLog();
        RunMainWindow(path,
                      [&](CPrisoltDlg& w) { EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0)); });
        const std::string errcode = " Errcode: " + std::to_string(status) + ".\n";
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Prisolt|Invalid ICC format." + errcode}));
        EXPECT_EQ(driver->Dialogs().size(), 1u);
    }
}

// Colorant tags take their caption from the profile version; 0x04000000 is the first version 4.
TEST_F(AppTest, ColorantCaptionsFollowTheProfileVersion) {
    struct Case {
        uint32_t version;
        const char* signature;
        const char* caption;
    };
    const Case cases[] = {
        {0x02100000, "rXYZ", "RedColorant Tag"},      {0x03FFFFFF, "gXYZ", "GreenColorant Tag"},
        {0x04000000, "bXYZ", "BlueMatrixColumn Tag"}, {0x04200000, "rXYZ", "RedMatrixColumn Tag"},
        {0x04200000, "wtpt", "MediaWhitePoint Tag"},  {0x02100000, "bkpt", "MediaBlackPoint Tag"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        // SmallProfile gives tag 1 the value (0.2, 0.5, 0.25).
        const std::string path =
            WriteProfile("colorant.icc", SmallProfile({"desc", c.signature}, c.version));
        driver->ClearLog();
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            driver->AnswerDialog(IDD_CIE_XYZ)
                .Run([&](CWnd& window) {
                    EXPECT_EQ(window.GetWindowText(), c.caption);
                    EXPECT_EQ(window.GetDlgItemText(kIdcXyzX), "0.20000");
                    EXPECT_EQ(window.GetDlgItemText(kIdcXyzY), "0.50000");
                    EXPECT_EQ(window.GetDlgItemText(kIdcXyzZ), "0.25000");
                })
                .Cancel();
            EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 1));
        });
        EXPECT_TRUE(driver->MessageBoxes().empty());
        ASSERT_EQ(driver->Dialogs().size(), 2u);
        EXPECT_EQ(driver->Dialogs()[0].templateId, IDD_CIE_XYZ);
    }
}

// A profile with a 'chrm' tag shows its primaries on the diagram of every XYZ tag; one without
// shows none.
TEST_F(AppTest, TheProfilesChromaticitiesAreMarkedOnTheDiagram) {
    const std::vector<std::pair<double, double>> primaries = {
        {0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};
    for (bool withChrm : {true, false}) {
        SCOPED_TRACE(withChrm);
        std::vector<TestTag> tags = {{"wtpt", XyzTagBytes(0.9642, 1.0, 0.8249)}};
        if (withChrm) tags.push_back({"chrm", ChrmTag(1, primaries)});
        const std::string path =
            WriteProfile(withChrm ? "chrm.icc" : "no_chrm.icc", BuildProfile(tags));
        std::vector<Chromaticity> marked;
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            driver->AnswerDialog(IDD_CIE_XYZ).Run([&](CWnd& window) {
                marked = static_cast<CcieXYZDlg&>(window).profileChromaticities;
                if (withChrm) {
                    EXPECT_TRUE(GrabWindow(window, Screenshot("xyz_chrm_marks")));
                }
            });
            EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
        });
        ASSERT_EQ(marked.size(), withChrm ? primaries.size() : 0u);
        for (size_t i = 0; i < marked.size(); ++i) {
            EXPECT_NEAR(marked[i].x, primaries[i].first, 1.0 / 65536);
            EXPECT_NEAR(marked[i].y, primaries[i].second, 1.0 / 65536);
        }
    }
}
