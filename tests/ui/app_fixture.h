// What the main-window tests share: the application object with settings in a folder of the
// test's own, the test driver, profiles written to a temporary folder, and Little CMS views.
#pragma once

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/header_text.h"
#include "app/prisolt_app.h"
#include "app/prisolt_dlg.h"
#include "platform/test_driver.h"
#include "resources/control_ids.h"
#include "resources/dialog_template.h"
#include "tests/common/lcms.h"
#include "tests/common/tag_fixtures.h"

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes bytes into the test's folder under name and returns the path.
    std::string WriteProfile(const std::string& name, const std::vector<uint8_t>& bytes);
    // Runs the main window started with path (empty: no argument); steps run while it shows,
    // then the window is closed the way Close does.
    void RunMainWindow(const std::string& path, std::function<void(CPrisoltDlg&)> steps);
    std::string Screenshot(const std::string& name) const;

    // Message boxes logged since the last ClearLog, as "caption|text".
    std::vector<std::string> BoxTexts() const;

public:
    CPrisoltApp app;
    std::unique_ptr<TestDriver> driver;
    std::string folder;
};

std::string Sig(uint32_t signature);

// Scrolled to its right end, the list shows the whole of its longest line (of the first 64),
// measured in the list's font.
void ExpectListScrollsOverItsLongestLine(CListBox& list, size_t what);
// Whether the control shows a fixed-pitch font.
bool ShowsFixedPitchFont(CWnd& control);

// A tag of type 'XYZ ' with one value, 20 bytes.
std::vector<uint8_t> XyzTagBytes(double x, double y, double z);
// A small profile with the given tags and version; a desc is not added.
std::vector<uint8_t> SmallProfile(const std::vector<std::string>& signatures, uint32_t version);

// A named pipe at path that gives first on its first reading and second on the next one, so
// that an import which reads its file twice meets other bytes the second time. The writer ends
// with the pipe, whether or not a second reading came.
class ChangingPipe {
public:
    ChangingPipe(std::string path, std::string first, std::string second);
    ~ChangingPipe();
    ChangingPipe(const ChangingPipe&) = delete;
    ChangingPipe& operator=(const ChangingPipe&) = delete;

    bool made = false;

private:
    std::string path_;
    std::thread writer_;
};
