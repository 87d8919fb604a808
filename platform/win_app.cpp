#include "platform/win_app.h"

#include <QApplication>
#include <QImage>
#include <QSettings>
#include <clocale>
#include <map>
#include <memory>

#include "platform/qt_bridge.h"
#include "resources/dialog_template.h"

namespace {

CWinApp*& CurrentApp() {
    static CWinApp* app = nullptr;
    return app;
}

std::unique_ptr<QApplication>& OwnedQtApp() {
    // Never destroyed: a static destructor would run after Qt's own globals (the list of input
    // devices that synthetic mouse events create) are gone, and crash the end of the process.
    static auto* app = new std::unique_ptr<QApplication>();
    return *app;
}

// Qt sets the C library's locale from the environment when it starts. Numbers are written
// with printf formats into windows and text files, which must read back the same under any
// language, so numbers keep the classic format; the character set stays the user's.
void KeepClassicNumberFormat() {
    std::setlocale(LC_NUMERIC, "C");
}

// Qt keeps pointers to argc and argv for its whole life.
int& QtArgc() {
    static int argc = 1;
    return argc;
}
char** QtArgv() {
    static char name[] = "prisolt";
    static char* argv[] = {name, nullptr};
    return argv;
}

}  // namespace

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName ? appName : "Prisolt") {
    CurrentApp() = this;
}

CWinApp::~CWinApp() {
    if (CurrentApp() == this) CurrentApp() = nullptr;
}

bool CWinApp::InitInstance() {
    return true;
}

int CWinApp::ExitInstance() {
    return 0;
}

void CWinApp::OnHelp() {}

void CWinApp::SetRegistryKey(const std::string& key) {
    m_pszRegistryKey = key;
}

namespace {

std::unique_ptr<QSettings> OpenSettings(const CWinApp& app) {
    // Without a registry key the settings belong to the program alone.
    QString organisation =
        ToQt(app.m_pszRegistryKey.empty() ? app.m_pszAppName : app.m_pszRegistryKey);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, organisation,
                                       ToQt(app.m_pszAppName));
}

QString Key(const std::string& section, const std::string& entry) {
    return ToQt(section) + QLatin1Char('/') + ToQt(entry);
}

}  // namespace

std::string CWinApp::GetProfileString(const std::string& section, const std::string& entry,
                                      const std::string& defaultValue) const {
    auto settings = OpenSettings(*this);
    QVariant v = settings->value(Key(section, entry));
    return v.isValid() ? FromQt(v.toString()) : defaultValue;
}

bool CWinApp::WriteProfileString(const std::string& section, const std::string& entry,
                                 const std::string& value) {
    auto settings = OpenSettings(*this);
    settings->setValue(Key(section, entry), ToQt(value));
    settings->sync();
    return settings->status() == QSettings::NoError;
}

bool CWinApp::WriteProfileStrings(const std::string& section,
                                  const std::vector<std::pair<std::string, std::string>>& entries) {
    // One opening and one write of the file (each write is synced to the disk).
    auto settings = OpenSettings(*this);
    for (const auto& [entry, value] : entries) settings->setValue(Key(section, entry), ToQt(value));
    settings->sync();
    return settings->status() == QSettings::NoError;
}

int CWinApp::GetProfileInt(const std::string& section, const std::string& entry,
                           int defaultValue) const {
    auto settings = OpenSettings(*this);
    bool ok = false;
    int v = settings->value(Key(section, entry)).toInt(&ok);
    return ok ? v : defaultValue;
}

bool CWinApp::WriteProfileInt(const std::string& section, const std::string& entry, int value) {
    auto settings = OpenSettings(*this);
    settings->setValue(Key(section, entry), value);
    settings->sync();
    return settings->status() == QSettings::NoError;
}

bool CWinApp::WriteProfileInts(const std::string& section,
                               const std::vector<std::pair<std::string, int>>& entries) {
    auto settings = OpenSettings(*this);
    for (const auto& [entry, value] : entries) settings->setValue(Key(section, entry), value);
    settings->sync();
    return settings->status() == QSettings::NoError;
}

HICON CWinApp::LoadIcon(int id) const {
    return LoadIconResource(id);
}

HICON LoadIconResource(int id) {
    static std::map<int, std::unique_ptr<PlatformIcon>> cache;
    auto it = cache.find(id);
    if (it != cache.end()) return it->second.get();
    const IconImage* image = FindIconImage(id);
    if (!image || !qApp) return nullptr;
    QImage picture(image->width, image->height, QImage::Format_ARGB32);
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            picture.setPixel(x, y, image->argb[size_t(y) * image->width + x]);
        }
    }
    auto icon = std::make_unique<PlatformIcon>();
    icon->pixmap = QPixmap::fromImage(picture);
    icon->icon = QIcon(icon->pixmap);
    HICON handle = icon.get();
    cache.emplace(id, std::move(icon));
    return handle;
}

CWinApp* AfxGetApp() {
    return CurrentApp();
}

void AfxEnableControlContainer() {}

void EnsureQtApplication() {
    if (!QCoreApplication::instance()) {
        OwnedQtApp() = std::make_unique<QApplication>(QtArgc(), QtArgv());
        KeepClassicNumberFormat();
    }
    InstallKeyTracker();
}

std::vector<std::string> ArgumentsLeftByQt(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc && argv[i]; ++i) arguments.emplace_back(argv[i]);
    return arguments;
}

int AfxWinMain(int argc, char** argv) {
    // Qt takes its own options (-style, -reverse, ...) out of argv and lowers the count.
    static int qtArgc = argc;
    QApplication qt(qtArgc, argv);
    KeepClassicNumberFormat();
    InstallKeyTracker();
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    QApplication::setApplicationName(ToQt(app->m_pszAppName));
    if (!app->m_pszDesktopFileName.empty())
        QGuiApplication::setDesktopFileName(ToQt(app->m_pszDesktopFileName));
    app->SetCommandLine(ArgumentsLeftByQt(qtArgc, argv));
    if (HICON icon = app->LoadIcon(IDR_MAINFRAME)) QApplication::setWindowIcon(icon->icon);
    app->InitInstance();
    return app->ExitInstance();
}

std::string QtVersionText() {
    return qVersion();
}

std::string LoadResourceString(int id) {
    const char* text = FindResourceString(id);
    return text ? text : std::string();
}
