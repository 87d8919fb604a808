// Message boxes, the program's error box and the log the test driver keeps of them.
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <algorithm>

#include "platform/qt_bridge.h"
#include "resources/control_ids.h"
#include "tests/platform/platform_test.h"

namespace {

using MessageBoxTest = PlatformTest;

// The code is appended only when the status is not 0, with its sign kept, and the message is never
// used as a format string. A long message is cut before the code is added, so the code stays
// readable: 300 letters become 255, followed by " Errcode: -1.\n".
TEST(ErrorText, FormatsMessageAndStatus) {
    struct Case {
        int status;
        std::string message;
        std::string text;
    } cases[] = {
        {-100, "Error in writing a new profile.",
         "Error in writing a new profile. Errcode: -100.\n"},
        {-1001, "Error in icc header.", "Error in icc header. Errcode: -1001.\n"},
        {1000, "Warning", "Warning Errcode: 1000.\n"},
        {0, "Done.", "Done.\n"},
        {-1, "100% sure %d %s", "100% sure %d %s Errcode: -1.\n"},  // taken as it stands
        {-1, std::string(300, 'x'), std::string(255, 'x') + " Errcode: -1.\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatErrorText(c.status, c.message.c_str()), c.text) << c.message;
    }
    // Without a message there is no text at all, even though the status is an error.
    EXPECT_EQ(FormatErrorText(-1, nullptr), "");
}

TEST_F(MessageBoxTest, ShowErrorShowsAnErrorBoxWithoutOwner) {
    // ShowError hands back the status it was given, so a caller can report and return in one
    // statement.
    EXPECT_EQ(ShowError(-100, "Prisolt", "Error in writing a new profile."), -100);
    // A fatal check, because the next line takes a reference to the first record.
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    const MessageBoxRecord& box = driver.MessageBoxes()[0];
    EXPECT_EQ(box.caption, "Prisolt");
    EXPECT_EQ(box.text, "Error in writing a new profile. Errcode: -100.\n");
    EXPECT_EQ(box.icon, MB_ICONERROR);
    EXPECT_EQ(box.buttons, MB_OK);
    EXPECT_FALSE(box.hasOwner);
    // No answer was queued, so the box takes its default button, and the record marks the result
    // as not scripted.
    EXPECT_EQ(box.result, IDOK);
    EXPECT_FALSE(box.scripted);
}

TEST_F(MessageBoxTest, ShowErrorShowsWhatRefusedTheInputUnderItsMessage) {
    // The status carries both a code and a reason. The test follows the two separately: the code
    // goes into the text, the reason into the detail.
    const iccStatus refused = Corrupt("lutAToB: CLUT grid larger than the tag");
    const iccStatus shown = ShowError(refused, "Prisolt", "Invalid ICC format.");
    EXPECT_EQ(shown, kStatusInvalidData);
    // The reason must survive the trip through ShowError, so that code further up can still tell
    // what was refused.
    EXPECT_STREQ(shown.reason(), refused.reason());
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text, "Invalid ICC format. Errcode: -1001.\n");
    EXPECT_EQ(driver.MessageBoxes()[0].detail, "lutAToB: CLUT grid larger than the tag");
    // A status that names nothing adds nothing under the message.
    static_cast<void>(ShowError(kStatusFileError, "Prisolt", "Error in writing a new profile."));
    // The log was not cleared in between, so the second box is at index 1.
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_EQ(driver.MessageBoxes()[1].detail, "");
}

TEST_F(MessageBoxTest, ShowErrorWithoutMessageShowsNothing) {
    // A null message suppresses the box but not the result: the status still comes back unchanged,
    // for an error and for success alike.
    EXPECT_EQ(ShowError(-1001, "Prisolt", nullptr), -1001);
    EXPECT_EQ(ShowError(0, "Prisolt", nullptr), 0);
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

// One type value carries the buttons and the icon together, and the record holds them split apart.
// With no button flag the box has just OK, since MB_OK is 0, and with no icon flag the icon is 0.
// Nothing is scripted here, so each result is the first button's: MB_RETRYCANCEL gives IDRETRY.
TEST_F(MessageBoxTest, AfxMessageBoxUsesTheProgramTitleAndIcon) {
    struct Case {
        UINT type;
        UINT icon;
        UINT buttons;
        int defaultResult;
    } cases[] = {
        {MB_OK, 0, MB_OK, IDOK},
        {MB_ICONEXCLAMATION, MB_ICONEXCLAMATION, MB_OK, IDOK},
        {MB_OKCANCEL | MB_ICONINFORMATION, MB_ICONINFORMATION, MB_OKCANCEL, IDOK},
        {MB_YESNO | MB_ICONQUESTION, MB_ICONQUESTION, MB_YESNO, IDYES},
        {MB_YESNOCANCEL, 0, MB_YESNOCANCEL, IDYES},
        {MB_RETRYCANCEL | MB_ICONERROR, MB_ICONERROR, MB_RETRYCANCEL, IDRETRY},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so that the count of 1 and index 0 below refer to this row's box.
        driver.ClearLog();
        EXPECT_EQ(AfxMessageBox("Warning: improper format in ICC Header.", c.type),
                  c.defaultResult);
        ASSERT_EQ(driver.MessageBoxes().size(), 1u);
        const MessageBoxRecord& box = driver.MessageBoxes()[0];
        EXPECT_EQ(box.caption, "Prisolt");
        EXPECT_EQ(box.text, "Warning: improper format in ICC Header.");
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.buttons, c.buttons);
    }
}

TEST_F(MessageBoxTest, ScriptedAnswersInOrder) {
    // Answers wait in a queue, and each box takes the one at the front. The third box finds the
    // queue empty and falls back to its default, IDOK, which the scripted flag shows.
    driver.AnswerMessageBox(IDNO);
    driver.AnswerMessageBox(IDCANCEL);
    EXPECT_EQ(AfxMessageBox("first", MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox("second", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(AfxMessageBox("third", MB_OKCANCEL), IDOK);
    ASSERT_EQ(driver.MessageBoxes().size(), 3u);
    EXPECT_TRUE(driver.MessageBoxes()[0].scripted);
    EXPECT_TRUE(driver.MessageBoxes()[1].scripted);
    EXPECT_FALSE(driver.MessageBoxes()[2].scripted);
}

TEST_F(MessageBoxTest, AnswerWithAButtonTheBoxLacksIsAProblem) {
    // This box has only OK, so Yes cannot be pressed. The driver notes one problem and the call
    // still returns the default, IDOK, so the code being tested goes on with an answer the box
    // could give.
    driver.AnswerMessageBox(IDYES);
    EXPECT_EQ(AfxMessageBox("PostScript CRD Info."), IDOK);
    ASSERT_EQ(driver.Problems().size(), 1u);
    driver.ClearLog();
}

TEST_F(MessageBoxTest, MessageBoxAnswerIsNotTakenByADialog) {
    // The queued answer is meant for a message box. The dialog finds none of its own kind, returns
    // IDCANCEL and adds a problem, while the answer stays pending until the message box below uses
    // it up.
    driver.AnswerMessageBox(IDOK);
    CDialog dialog(130);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(driver.PendingAnswers(), 1u);
    EXPECT_EQ(driver.Problems().size(), 1u);
    AfxMessageBox("now");
    EXPECT_EQ(driver.PendingAnswers(), 0u);
    driver.ClearLog();
}

TEST_F(MessageBoxTest, OwnedBoxWithCaption) {
    CDialog dialog(102);
    // The box is opened from inside the running dialog, so that a live window is there to own it;
    // compare the error box, which has no owner.
    driver.AnswerDialog(IDD_PRISOLT_DIALOG).Run([](CWnd& w) {
        EXPECT_EQ(w.MessageBox("PostScript CRD Info.", "CrdInfo Tag", MB_OK), IDOK);
    });
    dialog.DoModal();
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].caption, "CrdInfo Tag");
    EXPECT_TRUE(driver.MessageBoxes()[0].hasOwner);
}

}  // namespace

TEST_F(MessageBoxTest, BoxShowsItsTextAsItStandsAndItsButtons) {
    // Tags and an entity in the text would be changed or dropped if the box took it for rich text.
    const std::string text = "<b>Tag</b> &amp; <img src=x>";
    const auto box = MakeMessageBox(nullptr, MB_YESNO | MB_ICONQUESTION, "Prisolt", text);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text().toStdString(), text);
    EXPECT_EQ(box->windowTitle().toStdString(), "Prisolt");
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_NE(box->button(QMessageBox::Yes), nullptr);
    EXPECT_NE(box->button(QMessageBox::No), nullptr);
    // A button that was not asked for is absent, which QMessageBox reports as null.
    EXPECT_EQ(box->button(QMessageBox::Ok), nullptr);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
    // No detail was passed, so nothing is set under the text.
    EXPECT_TRUE(box->informativeText().isEmpty());
}

// The default button, which Enter presses and an unscripted answer takes, is the one
// MB_DEFBUTTON* names; the first without one, and the first when the box has no such button.
TEST_F(MessageBoxTest, DefaultButtonIsTheOneTheTypeNames) {
    // Each row is checked along two paths: the default button of the real Qt box, and the result
    // the driver takes when no answer is queued. They must agree, or scripted tests would act
    // differently from a user pressing Enter. In the last row the type names a second button, but
    // the box has only one, so OK is the default.
    const struct {
        UINT type;
        int result;
        QMessageBox::StandardButton button;
    } cases[] = {
        {MB_YESNO, IDYES, QMessageBox::Yes},
        {MB_YESNO | MB_DEFBUTTON2, IDNO, QMessageBox::No},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL, QMessageBox::Cancel},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL, QMessageBox::Cancel},
        {MB_OK | MB_DEFBUTTON2, IDOK, QMessageBox::Ok},
    };
    for (const auto& c : cases) {
        const auto box = MakeMessageBox(nullptr, c.type, "Prisolt", "Discard?");
        EXPECT_EQ(box->defaultButton(), box->button(c.button)) << c.type;
        driver.ClearLog();
        EXPECT_EQ(AfxMessageBox("Discard?", c.type), c.result) << c.type;
        ASSERT_EQ(driver.MessageBoxes().size(), 1u);
        EXPECT_EQ(driver.MessageBoxes()[0].defaultResult, c.result) << c.type;
    }
    driver.ClearLog();
}

TEST_F(MessageBoxTest, DetailStandsUnderTheTextAsItStands) {
    // The detail has a tag and a bare ampersand, both of which mean something in HTML.
    const std::string detail = "mluc: <b>record</b> & offset";
    const auto box = MakeMessageBox(nullptr, MB_OK | MB_ICONERROR, "Prisolt", "Failed.", detail);
    EXPECT_EQ(box->text().toStdString(), "Failed.");
    QTextDocument shown;
    // The informative text is read as HTML and turned back into plain text. If the detail were put
    // in without escaping, the tags would vanish and "mluc: record & offset" would come back.
    shown.setHtml(box->informativeText());
    EXPECT_EQ(shown.toPlainText().toStdString(), detail);
}

// A box with a short text is still wide enough for its whole title and the window manager's
// buttons beside it (the chromatic adaptation report's box is three short rows).
TEST_F(MessageBoxTest, ShortTextBoxIsWideEnoughForItsTitle) {
    const struct {
        const char* caption;
        const char* text;
    } cases[] = {
        {"Chromatic Adaptation Tag",
         "  1.0479  0.0229 -0.0502\n  0.0296  0.9904 -0.0171\n -0.0092  0.0151  0.7519\n"},
        {"Prisolt", "Done."},
        {"Named Color2 Tag of a profile with a long name", "1"},
    };
    for (const auto& c : cases) {
        const auto box = MakeMessageBox(nullptr, MB_OK, c.caption, c.text);
        // The box is shown and its events are run first, because its final width is settled only
        // by then.
        box->show();
        QApplication::processEvents();
        QFont title = QApplication::font("QMdiSubWindowTitleBar");
        title.setBold(true);
        const int titleWidth = QFontMetrics(title).horizontalAdvance(QString(c.caption));
        // Room for three title-bar buttons of about 32 pixels each; no box is wider than the
        // screen it stands on.
        const int screenWidth = box->screen()->availableGeometry().width();
        // A title 200 pixels wide asks for a box of at least 300, or of the screen's width if that
        // is less.
        EXPECT_GE(box->width(), std::min(titleWidth + 100, screenWidth)) << c.caption;
        // The program's own figure for the room a title needs must be met too, under the same
        // screen limit.
        EXPECT_GE(box->width(), std::min(MessageBoxTitleRoom(c.caption), screenWidth)) << c.caption;
        box->hide();
    }
}
