// Fixture of the layer's tests: a Qt application on the offscreen platform and an installed
// test driver whose problems fail the test.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <string>

#include "platform/platform.h"

class PlatformTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        EnsureQtApplication();
    }
    void TearDown() override {
        std::string all;
        for (const std::string& p : driver.Problems()) all += p + "\n";
        EXPECT_TRUE(driver.Problems().empty()) << all;
        EXPECT_EQ(driver.PendingAnswers(), 0u);
    }
    TestDriver driver;
};
