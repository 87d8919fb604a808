// Start-up with Qt's own options on the command line: the application object sees only the
// arguments Qt leaves, and the program does not crash on them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "platform/win_app.h"

namespace {

// Checks from two sides that Qt's own options are kept from the program's arguments. The first
// test hands ArgumentsLeftByQt a compacted list directly. The second runs the probe executable
// once for each case and compares the lines it prints with the arguments expected, after leaving
// out the first line.
TEST(ArgumentsLeftByQt, TakesTheCountQtLeavesAndStopsAtANull) {
    const char* compacted[] = {"prisolt", "some.icc", nullptr, "-style", "fusion"};
    EXPECT_EQ(ArgumentsLeftByQt(2, compacted), (std::vector<std::string>{"prisolt", "some.icc"}));
    // A count that runs past the end of the compacted list stops at its null.
    EXPECT_EQ(ArgumentsLeftByQt(5, compacted), (std::vector<std::string>{"prisolt", "some.icc"}));
    EXPECT_TRUE(ArgumentsLeftByQt(0, compacted).empty());
}

TEST(Startup, QtOptionsAreTakenOutBeforeTheProgramSeesItsArguments) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString qss = dir.filePath("f.qss");
    QFile sheet(qss);
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write("QPushButton { color: black; }\n");
    // Closing writes the buffered text to disk before a probe is given the path.
    sheet.close();

    struct Case {
        QStringList arguments;
        std::vector<std::string> seen;  // after the program name
    } cases[] = {
        {{"some.icc"}, {"some.icc"}},
        {{"-style", "fusion", "some.icc"}, {"some.icc"}},
        {{"-reverse", "some.icc"}, {"some.icc"}},
        {{"-stylesheet", qss, "some.icc"}, {"some.icc"}},
        {{"some.icc", "-style", "fusion", "-reverse"}, {"some.icc"}},
        {{"-reverse"}, {}},
    };
    for (const Case& c : cases) {
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the probe start on a machine without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        probe.setProcessEnvironment(environment);
        probe.start(PRISOLT_STARTUP_PROBE, c.arguments);
        // A probe that fails to start or runs over a minute ends the whole test, so later cases
        // are not run.
        ASSERT_TRUE(probe.waitForFinished(60000)) << c.arguments.join(' ').toStdString();
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << what;
        EXPECT_EQ(probe.exitCode(), 0) << what << "\n"
                                       << probe.readAllStandardError().toStdString();
        QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split('\n');
        // Splitting "a\nb\n" gives "a", "b" and an empty piece, which would otherwise count as an
        // argument.
        if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
        ASSERT_FALSE(lines.isEmpty()) << what;
        std::vector<std::string> seen;
        for (qsizetype i = 1; i < lines.size(); ++i) seen.push_back(lines[i].toStdString());
        EXPECT_EQ(seen, c.seen) << what;
    }
}

}  // namespace

// The desktop matches windows to their menu entry (and Wayland names the program) by the
// desktop file name the application object gives.
TEST(Startup, TheDesktopFileNameReachesQt) {
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("PROBE_DESKTOP_FILE_NAME", "1");
    probe.setProcessEnvironment(environment);
    probe.start(PRISOLT_STARTUP_PROBE, {});
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toStdString(),
              "org.example.Probe");
}
