// CFileDialog: the open and save dialogs over QFileDialog, taking the filter in the form
// "Text (*.txt)|*.txt|All Files (*.*)|*.*||".
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

class CWnd;

// Title and start folder (empty: the platform's choice), and the OFN_* flags.
struct OpenFileName {
    std::string lpstrTitle;
    std::string lpstrInitialDir;
    UINT Flags = 0;
};

// One "label|patterns" pair of a filter.
struct FileFilter {
    std::string label;
    std::vector<std::string> patterns;  // "*.icc", ...; "*.*" means every file
};
std::vector<FileFilter> ParseFileFilter(const std::string& filter);

class CFileDialog {
public:
    CFileDialog(bool openFileDialog, const char* defaultExtension = nullptr,
                const char* fileName = nullptr, UINT flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                const char* filter = nullptr, CWnd* parent = nullptr);
    // IDOK with a chosen path, or IDCANCEL.
    int DoModal();
    OpenFileName& GetOFN() { return ofn_; }
    const OpenFileName& GetOFN() const { return ofn_; }
    // The chosen file: full path, name with extension, extension without the dot.
    std::string GetPathName() const { return path_; }
    std::string GetFileName() const;
    std::string GetFileExt() const;

    bool IsOpenDialog() const { return open_; }
    const std::string& GetDefaultExtension() const { return defaultExtension_; }
    const std::string& GetInitialFileName() const { return initialName_; }
    const std::vector<FileFilter>& GetFilters() const { return filters_; }
    // The path with the default extension added when the name has none.
    std::string WithDefaultExtension(const std::string& path) const;

private:
    bool open_;
    std::string defaultExtension_;
    std::string initialName_;
    std::vector<FileFilter> filters_;
    CWnd* parent_;
    OpenFileName ofn_;
    std::string path_;
};
