// Every message the program shows, in the box the program shows it in: each line of the text
// and of the detail lies whole inside its label, measured with the label's own font, the box
// stays on the screen, and a path too long for any line is elided in the middle with the
// whole text selectable in the box's details. Runs at 1x and, with QT_SCALE_FACTOR set, at 2x.
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTextDocument>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/error_text.h"
#include "app/evaluation_commands.h"
#include "app/image_texts.h"
#include "app/tag_dispatch.h"
#include "lut/lut_clut_page_dlg.h"
#include "lut/lut_inspectors.h"
#include "lut/mlut_sheet_dlg.h"
#include "platform/message_box.h"
#include "platform/qt_bridge.h"
#include "reports/multi_localized_text.h"
#include "reports/sequence_report.h"
#include "tests/ui/app_fixture.h"
#include "viewers/curve_dlg.h"
#include "viewers/name_color2_dlg.h"

namespace {

// One box to build: text goes to the main label, detail to the smaller one below it, and an empty
// detail means that the second label is not checked.
struct Message {
    std::string text;
    std::string detail;
    UINT type = MB_OK;
};

// Holds no space, so a line breaker that works at spaces has no place to divide it; it has to fit
// whole or be elided.
const std::string kLongFolder =
    "/home/someone/Colour/Profiles/Scanner-and-camera-profiles-from-the-studio/2026-11-14/"
    "calibration-run-with-the-new-lights";
const std::string kLongPath = kLongFolder + "/PhaseOneP25-misc-profile-daylight.icc";
// The counterpart with spaces, which may be broken over several lines.
const std::string kSpacedPath = "/home/someone/Colour Profiles/Phase One P25 misc profile.icc";

// The texts the program's boxes hold: the string table, the message texts the windows name,
// and the error texts composed from each status the program reports.
std::vector<Message> EveryMessage() {
    std::vector<Message> messages;
    // Tries the whole 16-bit range of ids, so a string added to the table is tested without being
    // listed here. Ids without a string give null and are skipped.
    for (int id = 0; id < 0x10000; ++id)
        if (const char* text = FindResourceString(id)) messages.push_back({text, {}});
    for (const char* text : {kDiscardChangesText,
                             kImageWriteFailedText,
                             kNothingToEvaluateText,
                             kLutWriteBackFailedText,
                             kLutMismatchText,
                             kMlutTooManyChannelsText,
                             kMlutPrecisionInvalidText,
                             kLutTooManyChannelsText,
                             kTooManyDevicePlanesText,
                             kSaveFileErrorText,
                             kUpdateDrawingErrorText,
                             kNoManufacturerRecordText,
                             kNoModelRecordText,
                             kSequenceLoadFailedText,
                             kNoStringsText,
                             kMultiLocalizedLoadFailedText,
                             kOutOfMemoryText,
                             kCrdInfoText,
                             "Invalid ICC profile: Error in tag offset(s).",
                             "Warning: improper format in ICC Header.",
                             "The profile in memory cannot be serialised.",
                             "Error in updating the curve data.\n"})
        messages.push_back({text, {}});
    // The same question is in the list above with a lone OK button; here it has its real buttons.
    // It is the one Yes/No message, and the screenshots below rely on it.
    messages.push_back({kDiscardChangesText, {}, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2});
    // Every status is paired with six messages, two unreadable paths and one failed save, so these
    // 14 give 126 boxes. A new status belongs in this list to have its texts measured.
    const iccStatus statuses[] = {kStatusFailed,
                                  kStatusNoMemory,
                                  kStatusNotSupported,
                                  kStatusFileError,
                                  kStatusBoundToFile,
                                  kStatusInvalidData,
                                  kStatusWrongImageType,
                                  kStatusWarnHeader,
                                  kStatusWarnMisaligned,
                                  kStatusImageUnknownFormat,
                                  kStatusImageNoProfile,
                                  kStatusImageDamaged,
                                  kStatusImageProfileTooLarge,
                                  Corrupt("mluc: record offset and length run past the tag")};
    for (const iccStatus status : statuses) {
        for (const char* message :
             {"Error in icc header.", "Failed in displaying tag.", "Invalid ICC format.",
              "Error in displaying curve.", "Error in writing a new profile.",
              kMultiLocalizedLoadFailedText}) {
            messages.push_back({FormatErrorText(status, message), FormatErrorDetail(status),
                                MB_OK | MB_ICONERROR});
        }
        // One path has to be elided when it is too wide and the other can be broken, so both ways
        // of fitting meet each status.
        for (const std::string& path : {kLongPath, kSpacedPath}) {
            messages.push_back({"Error in reading ICC profile: " + path + ".\n",
                                OpenFailureCause(path, status, ENOENT), MB_OK});
        }
        messages.push_back({FormatErrorText(-100, "Error in writing a new profile."),
                            SaveFailureCause(status, EACCES), MB_OK | MB_ICONERROR});
    }
    messages.push_back({"Successfully export MLUT to folder:" + kLongFolder + "\n", {}});
    // 300 characters without a space are there to force an elision after a first line of ordinary
    // words.
    messages.push_back({std::string(kLutMismatchText) + "\n" + std::string(300, 'x'), {}});
    return messages;
}

// Makes texts comparable by their words: line breaks become spaces, runs of white space shrink to
// one and the ends are trimmed. "one\ntwo  three\n" and "one two three" come out equal, so the
// place of a break does not count but a lost or moved word does.
QString Flattened(QString text) {
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

// The lines of a label that do not lie whole inside it, in its own font.
std::vector<std::string> CutLines(const QLabel& label, const QString& plain) {
    // An empty result means that the label fits. Otherwise the entries are the lines that are too
    // wide and notes on height, which gtest prints when the comparison with an empty list fails.
    std::vector<std::string> cut;
    const QFontMetrics metrics(label.font());
    QRect room = label.contentsRect();
    // QLabel's indent is -1 unless it has been set, and that must not widen the room, hence the
    // lower bound of 0.
    room.setLeft(room.left() + std::max(label.indent(), 0));
    for (const QString& line : plain.split(QLatin1Char('\n')))
        if (metrics.horizontalAdvance(line) > room.width()) cut.push_back(line.toStdString());
    const int lines = int(plain.split(QLatin1Char('\n')).size());
    // Leading lies between lines and not after the last one. Three lines with a spacing of 17 and
    // a leading of 2 need 3 * 17 - 2 = 49 pixels.
    const int height = lines * metrics.lineSpacing() - metrics.leading();
    if (height > room.height())
        cut.push_back("(" + std::to_string(lines) + " lines in " + std::to_string(room.height()) +
                      " pixels)");
    // A label that breaks the lines once more, where a word meets its edge, needs more height.
    int laidOut = label.heightForWidth(label.width());
    // For rich text the layout is repeated in a document with the label's font and width. Its
    // default margin must be 0, or it would narrow the lines and add to the height.
    if (label.textFormat() != Qt::PlainText) {
        QTextDocument document;
        document.setDocumentMargin(0);
        document.setDefaultFont(label.font());
        document.setHtml(label.text());
        document.setTextWidth(room.width());
        laidOut = int(document.size().height());
    }
    // One leading and one pixel are allowed for rounding. With the 49 pixels of the example above,
    // up to 52 pass, while a fourth line, 4 * 17 - 2 = 66, is reported. A label without word wrap
    // cannot break its lines again.
    if (label.wordWrap() && laidOut > height + metrics.leading() + 1)
        cut.push_back("(" + std::to_string(lines) +
                      " lines broken again: " + std::to_string(laidOut) + " pixels)");
    return cut;
}

// A rich text label returns its markup from text(), which would neither measure nor compare like
// the message; the document turns it back into the words and line breaks on view.
QString PlainOf(const QLabel& label) {
    if (label.textFormat() == Qt::PlainText) return label.text();
    QTextDocument document;
    document.setHtml(label.text());
    return document.toPlainText();
}

class MessageFitTest : public AppTest {};

TEST_F(MessageFitTest, EveryMessageLiesWholeInItsBox) {
    int shots = 0;
    for (const Message& m : EveryMessage()) {
        const auto box = MakeMessageBox(nullptr, m.type, kProgramTitle, m.text, m.detail);
        box->show();
        // Lets Qt lay out and polish the shown box first; label sizes read before that would not
        // be the final ones.
        QApplication::processEvents();
        const std::string what = m.text + " | " + m.detail;
        const QRect screen = box->screen()->availableGeometry();
        EXPECT_LE(box->frameGeometry().width(), screen.width()) << what;
        bool elided = false;
        // These are the object names QMessageBox gives its own two labels, the only way to reach
        // them from outside.
        for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
            auto* label = box->findChild<QLabel*>(QString::fromLatin1(name));
            // The shared prefix "qt_msgbox_" has ten characters, so index 10 is the first that
            // differs: l for the main label, i for the informative one.
            const std::string& wanted = name[10] == 'l' ? m.text : m.detail;
            // QMessageBox creates the informative label when it is given such a text, so without a
            // detail there may be none to find.
            if (wanted.empty()) continue;
            ASSERT_NE(label, nullptr) << name << ": " << what;
            EXPECT_TRUE(label->isVisible()) << what;
            // The label's corner is mapped into the box's coordinates, because its own position is
            // relative to its parent widget.
            EXPECT_TRUE(
                box->rect().contains(QRect(label->mapTo(box.get(), QPoint()), label->size())))
                << what;
            const QString plain = PlainOf(*label);
            // Width and height are judged on the text as displayed, after breaking and eliding,
            // not on the message as passed in.
            EXPECT_EQ(CutLines(*label, plain), std::vector<std::string>{}) << what;
            // Broken only at spaces: the words are the message's own, in its order, unless one
            // was elided.
            if (plain.contains(QChar(0x2026)) &&
                !QString::fromStdString(wanted).contains(QChar(0x2026)))
                elided = true;
            else
                EXPECT_EQ(Flattened(plain).toStdString(),
                          Flattened(QString::fromStdString(wanted)).toStdString())
                    << what;
        }
        if (elided) {
            // Once either label is elided, the details must hold both texts in full. The trim
            // ignores outer white space such as a final newline, and an empty detail passes
            // because every string contains the empty one.
            EXPECT_TRUE(box->detailedText().contains(QString::fromStdString(m.text).trimmed()))
                << what;
            EXPECT_TRUE(box->detailedText().contains(QString::fromStdString(m.detail).trimmed()))
                << what;
        }
        if (shots < 3 && (elided || (m.type & MB_YESNO) != 0)) {
            box->grab().save(
                QString::fromStdString(Screenshot("message_box_" + std::to_string(shots++))));
        }
        box->hide();
    }
    // Pictures stop at three, so this fails when fewer boxes qualify. The list has one Yes/No box,
    // which means that at least two others must have been elided.
    EXPECT_EQ(shots, 3);
}

// Writes the type signature, four zero bytes and then fixed-point numbers with 16 fraction bits:
// 0.0229 * 65536 is 1500.8 and is stored as 1501. The step through int32_t keeps the two's
// complement of negative values, so -1 becomes 0xFFFF0000; values must lie within -32768 and just
// under 32768.
std::vector<uint8_t> Sf32Tag(const std::vector<double>& values) {
    std::vector<uint8_t> b;
    AppendText(b, "sf32");
    AppendBE32(b, 0);
    for (double v : values) AppendBE32(b, uint32_t(int32_t(std::lround(v * 65536))));
    return b;
}

// Seven words after the 8-byte type header make 36 bytes. The backing values are 32767, five
// digits before the point, and the flare 0xFFFF is just under 1, so the report's lines come out
// long.
std::vector<uint8_t> MeasurementTag() {
    std::vector<uint8_t> b;
    AppendText(b, "meas");
    AppendBE32(b, 0);
    // observer, backing XYZ, geometry, flare, illuminant
    for (uint32_t w : {2u, 0x7FFF0000u, 0x7FFF0000u, 0x7FFF0000u, 2u, 0xFFFFu, 8u})
        AppendBE32(b, w);
    return b;
}

// Takes 16 bytes plus 12 for each channel, 112 for the eight channels used below. The frequency is
// 32767.5 and the angle 359 degrees plus k / 65536. With eight channels k % 8 runs through the
// spot shapes 0 to 7 once.
std::vector<uint8_t> ScreeningTag(uint32_t channels) {
    std::vector<uint8_t> b;
    AppendText(b, "scrn");
    AppendBE32(b, 0);
    AppendBE32(b, 3);  // flags
    AppendBE32(b, channels);
    for (uint32_t k = 0; k < channels; ++k) {
        AppendBE32(b, 0x7FFF8000u);      // frequency
        AppendBE32(b, 0x01670000u + k);  // angle in degrees
        AppendBE32(b, k % 8);            // spot shape
    }
    return b;
}

// The report boxes of the small tags show their whole text: a matrix of large values keeps
// its third column, and the measurement and screening reports keep their ends.
TEST_F(MessageFitTest, ReportBoxesShowTheirWholeText) {
    const std::string path =
        WriteProfile("reports.icc",
                     BuildProfile({{"arts", Sf32Tag({-32767.9999, 0.0229, -0.0502, 0.0296, 32767.5,
                                                     -0.0171, -0.0092, 0.0151, -12345.6789})},
                                   {"meas", MeasurementTag()},
                                   {"scrn", ScreeningTag(8)}},
                                  0x04300000));
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        // The profile holds exactly three tags, and each double-click is expected to leave one box
        // in the driver's log.
        for (int row = 0; row < 3; ++row) EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, row));
    });
    ASSERT_EQ(driver->MessageBoxes().size(), 3u);
    int shot = 0;
    for (const MessageBoxRecord& record : driver->MessageBoxes()) {
        // The driver's record holds texts and no widget, so the box is built again through
        // MakeMessageBox to have real labels to measure.
        const auto box = MakeMessageBox(nullptr, MB_OK, record.caption, record.text, record.detail);
        box->show();
        QApplication::processEvents();
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(CutLines(*label, label->text()), std::vector<std::string>{}) << record.text;
        // Fitting by elision is not accepted here: an ellipsis in a report would hide numbers.
        EXPECT_FALSE(label->text().contains(QChar(0x2026))) << record.text;
        EXPECT_LE(box->frameGeometry().width(), box->screen()->availableGeometry().width());
        box->grab().save(
            QString::fromStdString(Screenshot("report_box_" + std::to_string(shot++))));
    }
    // The first matrix value shows that fixed-point storage and all digits survive: -32767.9999 *
    // 65536 rounds to -2147483641, and divided by 65536 again that is -32767.999893.
    EXPECT_NE(driver->MessageBoxes()[0].text.find("-32767.999893"), std::string::npos)
        << driver->MessageBoxes()[0].text;
}

// The question before unsaved changes are dropped shows its whole first line above Yes and No:
// the user must read that Yes discards.
TEST_F(MessageFitTest, DiscardQuestionShowsItsWholeText) {
    const auto box = MakeMessageBox(nullptr, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
                                    kProgramTitle, kDiscardChangesText);
    box->show();
    QApplication::processEvents();
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(CutLines(*label, label->text()), std::vector<std::string>{});
    // The constant itself is not flattened, so this also requires it to be written with single
    // spaces and without a line break.
    EXPECT_EQ(Flattened(label->text()).toStdString(), kDiscardChangesText);
    // Details are where an elided text is kept whole, so empty details confirm that nothing was
    // cut.
    EXPECT_TRUE(box->detailedText().isEmpty());
}

// A path wider than any line is elided in its middle: its start and its file name stay in
// sight, and the box's details hold the whole path, selectable.
TEST_F(MessageFitTest, LongPathIsElidedInTheMiddleAndWholeInTheDetails) {
    // The path is doubled to be too wide for a line even on a large screen. The full stop after it
    // has no space before it, so it belongs to the same unbroken word, and the ending looked for
    // below includes it.
    const std::string text = "Error in reading ICC profile: " + kLongPath + kLongPath + ".\n";
    const auto box = MakeMessageBox(nullptr, MB_OK, kProgramTitle, text);
    box->show();
    QApplication::processEvents();
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("Error in reading ICC profile:")));
    EXPECT_TRUE(label->text().contains(QStringLiteral("/home/")));
    EXPECT_TRUE(label->text().contains(QStringLiteral("daylight.icc.")));
    EXPECT_TRUE(label->text().contains(QChar(0x2026)));
    EXPECT_TRUE(box->detailedText().contains(QString::fromStdString(kLongPath + kLongPath)));
    EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse);
}

// The lines are broken at spaces to the width asked for; a text already narrower is kept as it
// stands, spaces and all.
TEST(MessageLines, BreakAtSpacesToTheWidth) {
    // This is a plain TEST without the fixture, and font metrics need a running application
    // object.
    EnsureQtApplication();
    const QFontMetrics metrics(QApplication::font());
    // The width is relative to the font, so the cases hold at any font size or scale.
    const int width = 20 * metrics.averageCharWidth();
    // The first two long texts break at spaces. The last holds a word of 200 characters, ten times
    // the number the width is meant for, so that it can fit only by being elided.
    const struct {
        QString text;
        bool elided;
    } cases[] = {
        {QStringLiteral("  1.0479  0.0229 -0.0502\n"), false},
        {QStringLiteral("The profile holds changes that have not been saved. Discard them?"),
         false},
        {QStringLiteral("one\ntwo three four five six seven eight nine ten eleven twelve"), false},
        {QStringLiteral("Folder: ") + QString(200, QLatin1Char('x')) + QStringLiteral(" end"),
         true},
    };
    for (const auto& c : cases) {
        const MessageLines lines = BreakMessageLines(c.text, metrics, width);
        EXPECT_EQ(lines.elided, c.elided) << c.text.toStdString();
        int widest = 0;
        for (const QString& line : lines.text.split(QLatin1Char('\n'))) {
            // Holds for elided lines as well: the ellipsis has to fit within the width too.
            EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
            widest = std::max(widest, metrics.horizontalAdvance(line));
        }
        // The reported width must be that of the widest finished line, neither the width asked for
        // nor that of the text before breaking.
        EXPECT_EQ(lines.widest, widest);
        // Whether a text counts as narrow is measured at run time, as it depends on the font;
        // where it does, even its outer spaces must come back unchanged.
        if (metrics.horizontalAdvance(c.text) <= width) {
            EXPECT_EQ(lines.text, c.text);
        }
        if (!c.elided) {
            EXPECT_EQ(Flattened(lines.text), Flattened(c.text));
        }
    }
}

}  // namespace
