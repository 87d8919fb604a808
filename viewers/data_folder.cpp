/*
 * A stored folder wins over the icclut default, and DataFolder holds one string for the whole
 * process, empty until a caller assigns it.
 */
#include "viewers/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

std::string DefaultDataFolder(const std::string& homeFolder) {
    if (homeFolder.empty()) return "icclut";
    if (homeFolder.back() == '/') return homeFolder + "icclut";
    return homeFolder + "/icclut";
}

std::string DataFolderFromSetting(const std::string& stored, const std::string& homeFolder) {
    if (stored.empty()) return DefaultDataFolder(homeFolder);
    if (stored.size() <= kMaxDataFolderLength) return stored;
    // stored[cut] is the first byte dropped. If a two-byte character fills bytes 258 and 259, byte
    // 259 is a continuation byte, so cut falls to 258 and the whole character goes.
    size_t cut = kMaxDataFolderLength;
    // Continuation bytes 10xxxxxx: step back to the start of the character.
    while (cut > 0 && (static_cast<unsigned char>(stored[cut]) & 0xC0) == 0x80) --cut;
    return stored.substr(0, cut);
}

std::string HomeFolder() {
    // An empty HOME counts as unset, and the password database is asked instead.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return user->pw_dir;
    return {};
}

std::string& DataFolder() {
    static std::string folder;
    return folder;
}
