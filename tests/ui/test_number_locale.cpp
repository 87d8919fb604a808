// Qt takes the C library's locale from the environment when it starts; numbers written with
// printf formats must still use a decimal point, whatever the user's language.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/ui/app_fixture.h"

namespace {

// The first locale of the machine that writes numbers with a decimal comma, else C.UTF-8 (still
// a locale other than "C" for Qt to take over).
std::string EnvironmentLocale() {
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "nl_NL.UTF-8", "de_DE.utf8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            std::setlocale(LC_NUMERIC, "C");
            return name;
        }
    }
    return "C.UTF-8";
}

// Set before main, so the Qt application the fixture starts finds it.
const std::string kEnvironmentLocale = [] {
    const std::string name = EnvironmentLocale();
    setenv("LC_ALL", name.c_str(), 1);
    return name;
}();

std::string Printed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%1.5f", value);
    return text;
}

}  // namespace

TEST_F(AppTest, NumbersKeepTheDecimalPointUnderTheUsersLocale) {
    const std::string path = WriteProfile("locale.icc", SmallProfile({"wtpt"}, 0x02100000));
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        EXPECT_EQ(w.GetDlgItemText(kIdcIlluminant), "X=0.96420, Y=1.00000, Z=0.82491\n")
            << kEnvironmentLocale;
    });
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C") << kEnvironmentLocale;
    EXPECT_EQ(Printed(0.5), "0.50000") << kEnvironmentLocale;
    // Only the number format is held back; the character set stays the user's.
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), kEnvironmentLocale.c_str());
}
