#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>
#include <cstdio>

#include "app/tag_dispatch.h"
#include "model/encoding.h"
#include "platform/test_keys.h"
#include "reports/hex_dlg.h"
#include "tests/common/corpus.h"
#include "tests/ui/app_fixture.h"

namespace {

// The dump lines of bytes as this test formats them.
std::vector<std::string> DumpLines(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < bytes.size(); start += 16) {
        char text[80];
        std::string values;
        std::string characters;
        for (size_t i = 0; i < 16; ++i) {
            // Cells past the tag's end stay blank.
            if (start + i < bytes.size())
                std::snprintf(text, sizeof text, i == 8 ? "- %02X " : "%02X ", bytes[start + i]);
            else
                std::snprintf(text, sizeof text, i == 8 ? "-    " : "   ");
            values += text;
            const uint8_t b = start + i < bytes.size() ? bytes[start + i] : 0;
            if (start + i < bytes.size()) characters += std::isalnum(b) && b < 128 ? char(b) : '.';
        }
        std::snprintf(text, sizeof text, "%08zX    ", start);
        lines.push_back(text + values + "   " + characters);
    }
    return lines;
}

// The tag's bytes as Little CMS reads them raw.
std::vector<uint8_t> LcmsRawTag(const std::string& path, const char* signature) {
    LcmsProfile lcms(path);
    const cmsTagSignature sig = cmsTagSignature(TextToSignature(signature));
    const cmsUInt32Number size = cmsReadRawTag(lcms.handle, sig, nullptr, 0);
    std::vector<uint8_t> bytes(size);
    cmsReadRawTag(lcms.handle, sig, bytes.data(), size);
    return bytes;
}

// An XYZ tag, then a tag of the private signature holding 20 bytes no decoder reads.
std::vector<uint8_t> PrivateBytesProfile(const char* first, const char* private_,
                                         uint32_t version) {
    return BuildProfile({{first, XyzTagBytes(0.1, 0.5, 0.25)}, {private_, UndecodedTag("", 20)}},
                        version);
}

std::vector<std::string> ListLines(CWnd& dump) {
    std::vector<std::string> lines;
    CListBox* list = static_cast<CDialog&>(dump).GetListBox(kIdcHexList);
    EXPECT_NE(list, nullptr);
    if (!list) return lines;
    for (int i = 0; i < list->GetCount(); ++i) lines.push_back(list->GetText(i));
    return lines;
}

}  // namespace

// Every launcher whose viewer is not built yet shows the hex dump, like private tags do; the
// dump holds the tag's bytes as Little CMS reads them.
TEST_F(AppTest, DoubleClickedRowsOpenTheirViewers) {
    struct Case {
        uint32_t version;
        const char* signature;
    };
    const Case cases[] = {
        {0x02100000, "zzzz"},
    };
    for (const Case& c : cases) {
        const std::string path =
            WriteProfile("dispatch.icc", PrivateBytesProfile("bkpt", c.signature, c.version));
        const std::vector<uint8_t> bytes = LcmsRawTag(path, c.signature);
        ASSERT_EQ(bytes.size(), 20u);
        driver->ClearLog();
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            driver->AnswerDialog(IDD_HEX).Run([&](CWnd& dump) {
                EXPECT_EQ(dump.GetWindowText(), "Bytes of zzzz (private or unknown tag)");
                EXPECT_EQ(ListLines(dump), DumpLines(bytes)) << c.signature;
            });
            EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 1));
        });
        ASSERT_EQ(driver->Dialogs().size(), 2u) << c.signature;
        EXPECT_EQ(driver->Dialogs()[0].templateId, IDD_HEX) << c.signature;
        EXPECT_TRUE(driver->MessageBoxes().empty()) << c.signature;
    }
}

// Enter and Space open the selected row; Tab and Shift+Tab leave the list, the arrows walk it
// and other keys do what the list does with them, without opening anything.
TEST_F(AppTest, KeysOfTheTagListOpenNavigateOrLeave) {
    const std::string path =
        WriteProfile("keys.icc", BuildProfile({{"wtpt", XyzTagBytes(0.1, 0.5, 0.25)},
                                               {"zzzz", UndecodedTag("", 20)},
                                               {"yyyy", UndecodedTag("", 20)}}));
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
        int rowAfter;         // the selected row afterwards (it starts at row 1)
        bool listKeepsFocus;  // whether the list still has the focus afterwards
    } cases[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, false, 1, false},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, false, 1, false},
        {"Down", Qt::Key_Down, Qt::NoModifier, false, 2, true},
        {"Up", Qt::Key_Up, Qt::NoModifier, false, 0, true},
        {"End", Qt::Key_End, Qt::NoModifier, false, 2, true},
        {"a letter", Qt::Key_A, Qt::NoModifier, false, 1, true},
        {"Enter", Qt::Key_Return, Qt::NoModifier, true, 1, true},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true, 1, true},
        {"Space", Qt::Key_Space, Qt::NoModifier, true, 1, true},
    };
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        // Nothing selected: nothing opens.
        EXPECT_EQ(w.ShowSelectedTag(), kStatusOk);
        QWidget* list = w.tagList.GetWidget();
        for (const Case& c : cases) {
            ASSERT_TRUE(DriveSelectRow(w, kIdcTagList, 1));
            list->setFocus(Qt::OtherFocusReason);
            ASSERT_EQ(w.GetWidget()->focusWidget(), list) << c.what;
            const size_t before = driver->Dialogs().size();
            if (c.opens) driver->AnswerDialog(IDD_HEX).Ok();
            QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers,
                            c.key == Qt::Key_Space ? QString(" ") : QString());
            QCoreApplication::sendEvent(list, &press);
            QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers);
            QCoreApplication::sendEvent(list, &release);
            EXPECT_EQ(driver->Dialogs().size(), before + (c.opens ? 1 : 0)) << c.what;
            EXPECT_EQ(w.tagList.GetNextItem(-1, LVNI_SELECTED), c.rowAfter) << c.what;
            EXPECT_EQ(w.GetWidget()->focusWidget() == list, c.listKeepsFocus) << c.what;
            EXPECT_TRUE(w.IsModalRunning()) << c.what;
        }
    });
    EXPECT_TRUE(driver->MessageBoxes().empty());
}

// Escape never closes the main window, wherever the focus is: it would close every window of
// the program at once. Quit (Ctrl+Q) closes it.
TEST_F(AppTest, EscapeKeepsTheMainWindowAndQuitClosesIt) {
    const std::string path = WriteProfile("escape.icc", SmallProfile({"wtpt", "zzzz"}, 0x02100000));
    bool closed = false;
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        ASSERT_TRUE(DriveSelectRow(w, kIdcTagList, 1));
        EXPECT_TRUE(DriveKeyDown(w, kIdcTagList, VK_ESCAPE));
        EXPECT_TRUE(w.IsModalRunning());
        QWidget* field = w.GetDlgItem(kIdcFilePath)->GetWidget();
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_TRUE(w.IsModalRunning());
        QTest::keyClick(w.GetWidget(), Qt::Key_Escape);
        EXPECT_TRUE(w.IsModalRunning());
        EXPECT_TRUE(DriveKeys(w, "Esc"));
        EXPECT_TRUE(w.IsModalRunning());
        EXPECT_TRUE(DriveKeys(w, "Ctrl+Q"));
        closed = !w.IsModalRunning();
    });
    EXPECT_TRUE(closed);
    ASSERT_EQ(driver->Dialogs().size(), 1u);
    EXPECT_EQ(driver->Dialogs()[0].templateId, IDD_PRISOLT_DIALOG);
}

// The tag table selects its current row when it gains the focus, by Tab or by a click, and
// Enter opens the selected tag however the focus came back to it.
TEST_F(AppTest, EnterOpensTheTagTheTableShowsWhicheverWayFocusCame) {
    const std::string path =
        WriteProfile("keys.icc", SmallProfile({"wtpt", "zzzz", "yyyy"}, 0x02100000));
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        auto* list = qobject_cast<QTreeWidget*>(w.tagList.GetWidget());
        ASSERT_NE(list, nullptr);
        QWidget* window = w.GetWidget();
        QApplication::setActiveWindow(window);
        // Tab from the control before the table.
        QWidget* before = list->previousInFocusChain();
        while (!(before->focusPolicy() & Qt::TabFocus) || !before->isEnabled())
            before = before->previousInFocusChain();
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_EQ(window->focusWidget(), list);
        EXPECT_EQ(w.tagList.GetNextItem(-1, LVNI_SELECTED), 0);
        driver->AnswerDialog().Ok();
        const size_t opened = driver->Dialogs().size();
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(driver->Dialogs().size(), opened + 1);
        // Tab away, click the third row, Enter.
        QTest::keyClick(list, Qt::Key_Tab);
        ASSERT_NE(window->focusWidget(), list);
        const QRect row = list->visualItemRect(list->topLevelItem(2));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        ASSERT_EQ(window->focusWidget(), list);
        EXPECT_EQ(w.tagList.GetNextItem(-1, LVNI_SELECTED), 2);
        driver->AnswerDialog().Ok();
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(driver->Dialogs().size(), opened + 2);
        // Shift+Tab back from the control after it.
        QTest::keyClick(list, Qt::Key_Tab);
        QTest::keyClick(window->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(window->focusWidget(), list);
        driver->AnswerDialog().Ok();
        QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(driver->Dialogs().size(), opened + 3);
        EXPECT_TRUE(w.IsModalRunning());
    });
    EXPECT_EQ(driver->PendingAnswers(), 0u);
}

TEST_F(AppTest, CrdInfoShowsItsFixedMessageOnly) {
    // Its data is not even a valid tag; the message never reads it.
    std::vector<uint8_t> bytes = BuildProfile({{"crdi", {1, 2, 3}}});
    const std::string path = WriteProfile("crdi.icc", bytes);
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        DriveSelectRow(w, kIdcTagList, 0);
        EXPECT_EQ(w.ShowSelectedTag(), IDOK);
    });
    ASSERT_EQ(driver->MessageBoxes().size(), 1u);
    const MessageBoxRecord& box = driver->MessageBoxes()[0];
    EXPECT_EQ(box.caption, "CrdInfo Tag");
    EXPECT_EQ(box.text, "PostScript CRD Info.");
    EXPECT_EQ(box.buttons, MB_OK);
    EXPECT_TRUE(box.hasOwner);
}

TEST_F(AppTest, HexDumpOfACorpusTagAndOfAnEmptyTag) {
    const std::string path = "/usr/share/color/icc/colord/sRGB.icc";
    iccProfileRW probe;
    ASSERT_EQ(probe.LoadFromFile(path), kStatusOk);
    const int32_t index = probe.FindTag(MakeSignature("desc"));
    ASSERT_GE(index, 0);
    const std::vector<uint8_t> bytes = LcmsRawTag(path, "desc");
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_HEX).Run([&](CWnd& dump) {
            EXPECT_EQ(ListLines(dump), DumpLines(bytes));
            EXPECT_TRUE(GrabWindow(dump, Screenshot("hex_viewer")));
        });
        EXPECT_EQ(w.ShowRawTag(index, "x"), kStatusOk);
    });

    CHexDlg empty(nullptr, 0);
    driver->AnswerDialog(IDD_HEX).Run([&](CWnd& dump) { EXPECT_TRUE(ListLines(dump).empty()); });
    empty.DoModal();
}

TEST_F(AppTest, HexDumpOfManyMegabytesFormatsLinesOnDemand) {
    std::vector<uint8_t> big(24u << 20);
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7);
    CHexDlg dump(big.data(), int32_t(big.size()));
    driver->AnswerDialog(IDD_HEX).Run([&](CWnd& w) {
        CListBox* list = static_cast<CDialog&>(w).GetListBox(kIdcHexList);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), int(big.size() / 16));
        const std::vector<uint8_t> last(big.end() - 16, big.end());
        std::string expected = DumpLines(last)[0];
        expected.replace(0, 8, "017FFFF0");
        EXPECT_EQ(list->GetText(list->GetCount() - 1), expected);
    });
    dump.DoModal();
}

// The list's horizontal extent covers its longest line: scrolled to the right end, the whole
// line (in the list's own font) lies inside the visible part, for small and large dumps.
TEST_F(AppTest, HexDumpScrollsFarEnoughForItsLongestLine) {
    for (size_t size : {size_t(5), size_t(20), size_t(100000)}) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t('a' + i % 26);
        CHexDlg dump(bytes.data(), int32_t(bytes.size()));
        driver->AnswerDialog(IDD_HEX).Run([&](CWnd& w) {
            CListBox* list = static_cast<CDialog&>(w).GetListBox(kIdcHexList);
            ASSERT_NE(list, nullptr);
            ExpectListScrollsOverItsLongestLine(*list, size);
        });
        dump.DoModal();
    }
}

// The values and characters of every dump line stand in columns: the list shows the desktop's
// fixed-pitch font, while the rest of the window keeps the dialog font.
TEST_F(AppTest, HexDumpListUsesTheSystemFixedFont) {
    const std::vector<uint8_t> bytes(40, 'W');
    CHexDlg dump(bytes.data(), int32_t(bytes.size()));
    driver->AnswerDialog(IDD_HEX).Run([&](CWnd& w) {
        CListBox* list = static_cast<CDialog&>(w).GetListBox(kIdcHexList);
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->GetWidget(), nullptr);
        const QFont font = list->GetWidget()->font();
        EXPECT_EQ(font, QFontDatabase::systemFont(QFontDatabase::FixedFont));
        const QFontMetrics metrics(font);
        EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiii.")),
                  metrics.horizontalAdvance(QStringLiteral("WWWW0")));
        CWnd* close = w.GetDlgItem(IDOK);
        ASSERT_NE(close, nullptr);
        EXPECT_NE(close->GetWidget()->font(), font);
        EXPECT_EQ(list->GetText(2).substr(0, 8), "00000020");
        EXPECT_TRUE(GrabWindow(w, Screenshot("hex_viewer_fixed_font")));
    });
    dump.DoModal();
}

// The list opens its selected row when it gets the focus while the space bar is down, and only
// then.
TEST_F(AppTest, FocusWithTheSpaceBarDownOpensTheSelectedRow) {
    const std::string path =
        WriteProfile("focus.icc", PrivateBytesProfile("wtpt", "zzzz", 0x02100000));
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        ASSERT_TRUE(DriveSelectRow(w, kIdcTagList, 1));
        struct Case {
            int heldKey;
            bool opens;
        };
        for (const Case c : {Case{0, false}, {'A', false}, {VK_SPACE, true}, {0, false}}) {
            ASSERT_TRUE(DriveFocus(w, kIdcDecimal));
            const size_t before = driver->Dialogs().size();
            if (c.opens) driver->AnswerDialog(IDD_HEX).Ok();
            ASSERT_TRUE(DriveFocus(w, kIdcTagList, c.heldKey));
            EXPECT_EQ(driver->Dialogs().size(), before + (c.opens ? 1 : 0)) << c.heldKey;
        }
    });
    ASSERT_EQ(driver->Dialogs().size(), 2u);
    EXPECT_EQ(driver->Dialogs()[0].templateId, IDD_HEX);
    EXPECT_TRUE(driver->MessageBoxes().empty());
}
