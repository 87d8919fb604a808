// Fixed pitch decided from a font's metrics: Debian's monospaced fonts, one of which declares
// no spacing, against proportional ones.
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <filesystem>
#include <string>

#include "platform/qt_bridge.h"
#include "tests/platform/platform_test.h"

namespace {

using FontPitchTest = PlatformTest;

struct FontCase {
    const char* file;
    bool fixedPitch;
};

// Installed by the test packages (fonts-dejavu-core, fonts-noto-mono). Noto Sans Mono is the
// case that matters: fontconfig has Qt report it as proportional.
constexpr FontCase kFonts[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", true},
    {"/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf", true},
    {"/usr/share/fonts/truetype/noto/NotoSansMono-Bold.ttf", true},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", false},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", false},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf", false},
};

TEST_F(FontPitchTest, DecidedFromTheAdvanceOfEveryCharacter) {
    for (const FontCase& c : kFonts) {
        ASSERT_TRUE(std::filesystem::exists(c.file)) << c.file << " (a test package)";
        const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(c.file));
        ASSERT_GE(id, 0) << c.file;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        ASSERT_FALSE(families.isEmpty()) << c.file;
        QFont font(families.first());
        font.setBold(std::string(c.file).find("Bold") != std::string::npos);
        for (int pixels : {9, 13, 20}) {
            font.setPixelSize(pixels);
            EXPECT_EQ(HasFixedPitch(QFontMetrics(font)), c.fixedPitch)
                << c.file << " at " << pixels << " px";
        }
    }
}

}  // namespace
