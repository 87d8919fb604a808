// The named colour viewer opened from the main window: header texts, colours chosen by scroll
// bar and by index, clamping with its message, device planes, and tags it refuses; checked
// against Little CMS's reading of the corpus's named colour profiles.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <cstring>

#include "tests/common/corpus.h"
#include "tests/ui/app_fixture.h"
#include "viewers/name_color2_dlg.h"
#include "viewers/named_colour.h"

namespace {

// The field is 32 bytes whatever the name's length: "colour7" is followed by 25 zero bytes, while
// a name of 32 bytes or more is cut and ends without a terminating zero.
void AppendName(std::vector<uint8_t>& bytes, const std::string& name) {
    std::vector<uint8_t> field(32, 0);
    std::memcpy(field.data(), name.data(), std::min<size_t>(name.size(), 32));
    bytes.insert(bytes.end(), field.begin(), field.end());
}

// A namedColor2 tag of count colours named "colour<n>", PCS values (n, 32768, 65280) and device
// values (65535, 128, n, ...), deviceCount of them.
std::vector<uint8_t> Ncl2Tag(uint32_t flag, uint32_t count, uint32_t deviceCount) {
    // The fixed part takes 84 bytes: five 32-bit words, with the count at offset 12, then the
    // 32-byte prefix and suffix. Each record adds 32 + 6 + 2 * deviceCount bytes, so 10 colours of
    // 3 planes give 84 + 10 * 44 = 524 bytes. The test that falsifies the count and trims the last
    // record relies on this layout.
    std::vector<uint8_t> bytes;
    AppendText(bytes, "ncl2");
    AppendBE32(bytes, 0);
    AppendBE32(bytes, flag);
    AppendBE32(bytes, count);
    AppendBE32(bytes, deviceCount);
    AppendName(bytes, "Pre ");
    AppendName(bytes, " Suf");
    for (uint32_t n = 0; n < count; ++n) {
        AppendName(bytes, "colour" + std::to_string(n));
        for (uint16_t v : {uint16_t(n), uint16_t(32768), uint16_t(65280)}) AppendBE16(bytes, v);
        for (uint32_t k = 0; k < deviceCount; ++k)
            AppendBE16(bytes, k == 0 ? 65535 : k == 1 ? 128 : uint16_t(n + k));
    }
    return bytes;
}

// Bytes 20 to 23 of an ICC header hold the PCS signature, which is overwritten after the profile
// is built. It decides whether the viewer labels and scales the same 16-bit values as Lab or XYZ,
// so pcs needs its padding space, as in "Lab ".
std::vector<uint8_t> NamedColourProfile(const std::vector<uint8_t>& tag, const char* pcs) {
    std::vector<uint8_t> bytes = BuildProfile({{"ncl2", tag}});
    PutBE32(bytes, 20, TextToSignature(pcs));
    return bytes;
}

std::string Text(CWnd& window, int id) {
    return window.GetDlgItemText(id);
}

}  // namespace

// Corpus files that the model cannot load or that have no named colour tag are skipped, so the
// count of opened viewers at the end keeps the test from passing without having compared anything.
TEST_F(AppTest, CorpusNamedColoursAgreeWithLittleCms) {
    int opened = 0;
    for (const std::string& path : CorpusProfiles()) {
        iccProfileRW model;
        if (model.LoadFromFile(path) < 0) continue;
        const int32_t index = model.FindTag(kNamedColor2Signature);
        if (index < 0) continue;
        SCOPED_TRACE(BaseName(path));
        ::LcmsProfile lcms(path);
        ASSERT_NE(lcms.handle, nullptr);
        // The list belongs to the open Little CMS profile and is not freed here. It is read from
        // inside the dialog callbacks, so lcms has to outlive the RunMainWindow call below.
        auto* list = static_cast<cmsNAMEDCOLORLIST*>(cmsReadTag(lcms.handle, cmsSigNamedColor2Tag));
        ASSERT_NE(list, nullptr);
        const uint32_t count = cmsNamedColorCount(list);
        // The script types index 2 further down, which is in range only with three colours or
        // more.
        ASSERT_GT(count, 2u);
        const bool xyz = model.header.pcs == TextToSignature("XYZ ");
        // Compares the texts on screen with Little CMS's record n. The ASSERT inside returns from
        // this lambda only, so the calling script step carries on after a failure.
        auto expectColour = [&](CWnd& window, uint32_t n) {
            char name[cmsMAX_PATH], prefix[33], suffix[33];
            cmsUInt16Number pcs[3], colorant[cmsMAXCHANNELS];
            ASSERT_TRUE(cmsNamedColorInfo(list, n, name, prefix, suffix, pcs, colorant));
            EXPECT_EQ(Text(window, kIdcRootName), name) << n;
            EXPECT_EQ(Text(window, kIdcNamePrefix), prefix);
            EXPECT_EQ(Text(window, kIdcNameSuffix), suffix);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(Text(window, kIdcPcsValue0 + k),
                          PcsValueText(model.header.pcs, k, pcs[k]))
                    << n;
            // Only the first device value is compared, which needs no knowledge of how many planes
            // the profile has.
            EXPECT_EQ(Text(window, kIdcDeviceValue0), DeviceValueText(colorant[0])) << n;
        };
        driver->ClearLog();
        // The answers are queued before the double click, because the dialog is modal and the
        // steps run while DriveDoubleClickRow is still waiting for it to close.
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            driver->AnswerDialog(IDD_NAMED_COLOR)
                .Run([&](CWnd& window) {
                    EXPECT_EQ(window.GetWindowText(), "Named Color Tag");
                    EXPECT_EQ(Text(window, kIdcColourCount), std::to_string(count));
                    EXPECT_EQ(Text(window, kIdcPcsLabel0), xyz ? "CIE X:" : "CIE L*:");
                    EXPECT_EQ(Text(window, kIdcColourIndex), "0");
                    expectColour(window, 0);
                })
                .Scroll(kIdcColourScroll, SB_LINERIGHT)
                .Run([&](CWnd& window) {
                    EXPECT_EQ(Text(window, kIdcColourIndex), "1");
                    expectColour(window, 1);
                })
                .Scroll(kIdcColourScroll, SB_THUMBTRACK, int(count - 1))
                .Run([&](CWnd& window) { expectColour(window, count - 1); })
                .SetText(kIdcColourIndex, "2")
                .Run([&](CWnd& window) {
                    expectColour(window, 2);
                    // Typing an index must move the scroll bar too, otherwise the next line or
                    // page step would start from the old position.
                    EXPECT_EQ(static_cast<CDialog&>(window)
                                  .GetScrollBar(kIdcColourScroll)
                                  ->GetScrollPos(),
                              2);
                })
                .Grab(Screenshot("named_colour_" + BaseName(path)))
                .Ok();
            // Counted just before the viewer opens, so that a message shown earlier, while the
            // main window came up, is not blamed on the viewer.
            const size_t boxes = driver->MessageBoxes().size();
            EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, index));
            EXPECT_EQ(driver->MessageBoxes().size(), boxes);
        });
        ++opened;
    }
    EXPECT_GE(opened, 2);
}

// Ten colours: clamping of typed indices, page and line steps, texts of the values.
TEST_F(AppTest, NamedColourIndexAndScrollSteps) {
    const std::string path =
        WriteProfile("ncl2.icc", NamedColourProfile(Ncl2Tag(1, 10, 3), "Lab "));
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_NAMED_COLOR)
            .Run([&](CWnd& window) {
                // A flag that is not zero has the 0x prefix; the next test expects a plain "0" for
                // zero.
                EXPECT_EQ(Text(window, kIdcVendorFlag), "0x1");
                EXPECT_EQ(Text(window, kIdcDeviceCount), "3");
                EXPECT_EQ(Text(window, kIdcNamePrefix), "Pre ");
                EXPECT_EQ(Text(window, kIdcNameSuffix), " Suf");
                EXPECT_EQ(Text(window, kIdcPcsLabel0 + 1), "CIE a*:");
                // The 16-bit Lab encoding gives a* = 32768 / 256 - 128 = 0.
                EXPECT_EQ(Text(window, kIdcPcsValue0 + 1), "32768 ( 0.000)");
                // b* = 65280 / 256 - 128 = 127, the top of the whole-number range.
                EXPECT_EQ(Text(window, kIdcPcsValue0 + 2), "65280 (127.000)");
                EXPECT_EQ(Text(window, kIdcDeviceValue0), "65535 (255)");
                // The bracket holds the value scaled to 8 bits: 128 / 257 is just under 0.5 and
                // gives 0, while 65535 / 257 gives 255.
                EXPECT_EQ(Text(window, kIdcDeviceValue0 + 1), "  128 (  0)");
                // Three planes: "Channel 3:" to "Channel 7:" are disabled and their values empty.
                for (int k = 0; k < 8; ++k) {
                    EXPECT_EQ(window.GetDlgItem(kIdcChannelLabel0 + k)->IsWindowEnabled(), k < 3)
                        << k;
                    if (k >= 3) {
                        EXPECT_EQ(Text(window, kIdcDeviceValue0 + k), "") << k;
                    }
                }
            })
            .SetText(kIdcColourIndex, "12")
            .Run([&](CWnd& window) {
                // The last of ten colours has index 9, and the clamped number replaces the typed
                // 12 in the field.
                EXPECT_EQ(Text(window, kIdcColourIndex), "9");
                EXPECT_EQ(Text(window, kIdcRootName), "colour9");
                // L* for the raw value 9 is 9 * 100 / 65280, about 0.014.
                EXPECT_EQ(Text(window, kIdcPcsValue0), "9 ( 0.014)");
            })
            .SetText(kIdcColourIndex, "-3")
            .Run([&](CWnd& window) { EXPECT_EQ(Text(window, kIdcRootName), "colour0"); })
            .Scroll(kIdcColourScroll, SB_PAGERIGHT)
            .Run([&](CWnd& window) {
                // With ten colours a page step from 0 advances by a single colour. The two line
                // steps to the left that follow then reach 0 and stay there.
                EXPECT_EQ(Text(window, kIdcColourIndex), "1");
                EXPECT_EQ(Text(window, kIdcRootName), "colour1");
            })
            .Scroll(kIdcColourScroll, SB_LINELEFT)
            .Scroll(kIdcColourScroll, SB_LINELEFT)
            .Run([&](CWnd& window) { EXPECT_EQ(Text(window, kIdcColourIndex), "0"); })
            .Grab(Screenshot("named_colour_built"))
            .Ok();
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
    });
    // Exactly one box, from the typed 12: neither -3 nor stepping left of the first colour gives a
    // message.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Prisolt|ERROR: Maximum index is 9\n"});
}

// More than eight planes: the message, no colour until the index changes, then eight values.
// No colours: nothing to show, and every typed index above 0 is clamped with the message.
TEST_F(AppTest, NamedColourDevicePlanesAndEmptyTags) {
    const std::string many =
        WriteProfile("many.icc", NamedColourProfile(Ncl2Tag(0, 4, 12), "XYZ "));
    RunMainWindow(many, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_NAMED_COLOR)
            .Run([&](CWnd& window) {
                EXPECT_EQ(Text(window, kIdcVendorFlag), "0");
                EXPECT_EQ(Text(window, kIdcRootName), "");
                EXPECT_EQ(Text(window, kIdcPcsLabel0), "CIE X:");
            })
            .SetText(kIdcColourIndex, "3")
            .Run([&](CWnd& window) {
                EXPECT_EQ(Text(window, kIdcRootName), "colour3");
                // In the XYZ encoding 32768 stands for 1.0, shown as 100; the same raw number was
                // 0 for a* in Lab.
                EXPECT_EQ(Text(window, kIdcPcsValue0 + 1), "32768 (100.000)");
                // The eighth plane of colour 3 holds n + k = 3 + 7 = 10.
                EXPECT_EQ(Text(window, kIdcDeviceValue0 + 7), "   10 (  0)");
                for (int k = 0; k < 8; ++k)
                    EXPECT_TRUE(window.GetDlgItem(kIdcChannelLabel0 + k)->IsWindowEnabled());
            })
            .Ok();
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
    });
    // One box in all: changing the index afterwards does not repeat the message.
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{std::string("Prisolt|") + kTooManyDevicePlanesText});

    // Without this the planes message of the first profile would still be in BoxTexts() at the
    // end.
    driver->ClearLog();
    const std::string none = WriteProfile("none.icc", NamedColourProfile(Ncl2Tag(0, 0, 3), "Lab "));
    RunMainWindow(none, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_NAMED_COLOR)
            .Run([&](CWnd& window) {
                EXPECT_EQ(Text(window, kIdcColourCount), "0");
                EXPECT_EQ(Text(window, kIdcRootName), "");
                EXPECT_EQ(Text(window, kIdcPcsValue0), "");
            })
            .Scroll(kIdcColourScroll, SB_LINERIGHT)
            .SetText(kIdcColourIndex, "4")
            .Run([&](CWnd& window) { EXPECT_EQ(Text(window, kIdcColourIndex), "0"); })
            .Ok();
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
    });
    // The maximum is given as 0, not -1, for an empty list. The scroll step to the right adds no
    // box of its own.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Prisolt|ERROR: Maximum index is 0\n"});
}

// A tag whose count claims more colours than its bytes hold shows what is there; a tag that
// is not 'ncl2' is refused by the launcher.
TEST_F(AppTest, NamedColourTagsThatDoNotFit) {
    std::vector<uint8_t> claims = Ncl2Tag(0, 2, 2);
    // Offset 12 is the count field; the two real records stay as they were.
    PutBE32(claims, 12, 0x7FFFFFFF);
    // With 2 planes a record is 42 bytes, so the tag shrinks from 168 to 166 bytes.
    claims.resize(claims.size() - 2);  // the last record loses its last device value
    const std::string path = WriteProfile("claims.icc", NamedColourProfile(claims, "Lab "));
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_NAMED_COLOR)
            .SetText(kIdcColourIndex, "1")
            .Run([&](CWnd& window) {
                // The header shows the count as claimed, not the number of records present.
                EXPECT_EQ(Text(window, kIdcColourCount), "2147483647");
                EXPECT_EQ(Text(window, kIdcRootName), "colour1");
                EXPECT_EQ(Text(window, kIdcDeviceValue0), "65535 (255)");
                // Only the value that was cut off is blank; the rest of the record is still shown.
                EXPECT_EQ(Text(window, kIdcDeviceValue0 + 1), "");
            })
            .SetText(kIdcColourIndex, "60000")
            .Run([&](CWnd& window) {
                // 60000 is below the claimed maximum, so it is neither clamped nor reported, but
                // its record would start far beyond the 166 bytes and its texts stay empty.
                EXPECT_EQ(Text(window, kIdcRootName), "");
                EXPECT_EQ(Text(window, kIdcPcsValue0), "");
            })
            .Ok();
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
    });
    EXPECT_TRUE(BoxTexts().empty());

    driver->ClearLog();
    // The tag's signature is right but its data has another type, so the refusal depends on the
    // type found in the data.
    const std::string wrong =
        WriteProfile("wrong.icc", BuildProfile({{"ncl2", UndecodedTag("", 20)}}));
    RunMainWindow(wrong,
                  [&](CPrisoltDlg& w) { EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0)); });
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"Prisolt|Failed in displaying tag. Errcode: -1002.\n"});
    // The one dialog logged is the main window, so no viewer was opened. The log was cleared above
    // to leave out the first profile's dialogs.
    EXPECT_EQ(driver->Dialogs().size(), 1u);
}

// Enter in the "Color #" field shows the colour typed and leaves the window open; Enter
// elsewhere still presses the window's default button.
TEST_F(AppTest, EnterInTheColourIndexShowsTheColourAndKeepsTheWindow) {
    const std::string path =
        WriteProfile("ncl2.icc", NamedColourProfile(Ncl2Tag(1, 10, 3), "Lab "));
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        // The script has no closing step: the callback ends the dialog itself by pressing Enter on
        // the OK button.
        driver->AnswerDialog(IDD_NAMED_COLOR).Run([&](CWnd& window) {
            auto& dialog = static_cast<CDialog&>(window);
            QWidget* field = window.GetDlgItem(kIdcColourIndex)->GetWidget();
            field->setFocus(Qt::TabFocusReason);
            // Asks for the focus widget within this window, which Qt keeps even when the window is
            // not the active one.
            ASSERT_EQ(window.GetWidget()->focusWidget(), field);
            window.SetDlgItemText(kIdcColourIndex, "7");
            // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both have to
            // be handled by the field.
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
                QKeyEvent press(QEvent::KeyPress, key,
                                key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
                // sendEvent delivers the key before it returns, so the checks that follow see its
                // effect at once.
                QCoreApplication::sendEvent(field, &press);
                EXPECT_TRUE(dialog.IsModalRunning()) << key;
                EXPECT_EQ(Text(window, kIdcRootName), "colour7");
                EXPECT_EQ(dialog.GetScrollBar(kIdcColourScroll)->GetScrollPos(), 7);
            }
            QWidget* ok = window.GetDlgItem(IDOK)->GetWidget();
            ok->setFocus(Qt::TabFocusReason);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(ok, &press);
            EXPECT_FALSE(dialog.IsModalRunning());
        });
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
    });
    EXPECT_TRUE(BoxTexts().empty());
}
