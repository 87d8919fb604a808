/*
 * Asks for a file to open or save, either through Qt's file dialog or, when a test driver is
 * installed, through an answer the driver supplies. The filter string is parsed once in the
 * constructor, then turned into Qt's form for the real dialog or back into bar-separated text for
 * the driver's record. Both routes leave their outcome in path_, from which the name and extension
 * are cut on request. An empty path_ therefore means that nothing was chosen or DoModal has not
 * run yet.
 */
#include "platform/file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "platform/message_box.h"
#include "platform/qt_bridge.h"
#include "platform/test_driver.h"
#include "platform/win_app.h"
#include "platform/wnd.h"

namespace {

// Keeps empty pieces, so "a||b" gives "a", "" and "b", and an empty text gives one empty piece.
// ParseFileFilter needs this to see the "||" that ends a list.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// "ICC Files (*.icm;*.icc)" with its patterns as Qt reads them: "ICC Files (*.icm *.icc)".
QString QtFilter(const FileFilter& filter) {
    std::string label = filter.label;
    size_t open = label.rfind(" (");
    // Only a label that ends in ")" loses its bracketed tail, since the patterns are appended in
    // brackets again below.
    if (open != std::string::npos && !label.empty() && label.back() == ')') label.resize(open);
    QStringList patterns;
    for (const std::string& p : filter.patterns) {
        // To Qt "*.*" matches only names with a dot in them; "*" matches every name.
        patterns << (p == "*.*" ? QStringLiteral("*") : ToQt(p));
    }
    return ToQt(label) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// The reverse of ParseFileFilter: two patterns give "ICC Files|*.icm;*.icc||", and no filters give
// a lone "|".
std::string FilterText(const std::vector<FileFilter>& filters) {
    std::string text;
    for (const FileFilter& f : filters) {
        text += f.label + "|";
        for (size_t i = 0; i < f.patterns.size(); ++i) {
            text += (i ? ";" : "") + f.patterns[i];
        }
        text += "|";
    }
    return text + "|";
}

}  // namespace

std::vector<FileFilter> ParseFileFilter(const std::string& filter) {
    std::vector<FileFilter> filters;
    std::vector<std::string> parts = Split(filter, '|');
    // Labels and patterns alternate, so the step is two; a last label with no pattern part after
    // it is dropped.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty()) break;  // "||" ends the list
        FileFilter f;
        f.label = parts[i];
        for (const std::string& p : Split(parts[i + 1], ';')) {
            if (!p.empty()) f.patterns.push_back(p);
        }
        filters.push_back(std::move(f));
    }
    return filters;
}

CFileDialog::CFileDialog(bool openFileDialog, const char* defaultExtension, const char* fileName,
                         UINT flags, const char* filter, CWnd* parent)
    : open_(openFileDialog),
      defaultExtension_(defaultExtension ? defaultExtension : ""),
      initialName_(fileName ? fileName : ""),
      filters_(filter ? ParseFileFilter(filter) : std::vector<FileFilter>{}),
      parent_(parent) {
    ofn_.Flags = flags;
}

std::string CFileDialog::GetFileName() const {
    size_t slash = path_.find_last_of('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::string CFileDialog::GetFileExt() const {
    std::string name = GetFileName();
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Only a dot in the last path component counts as an extension: with "icc", "/v1.0/scan" becomes
// "/v1.0/scan.icc", while "scan.v2" stays as it is.
std::string CFileDialog::WithDefaultExtension(const std::string& path) const {
    if (defaultExtension_.empty() || path.empty()) return path;
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.find('.') != std::string::npos) return path;
    return path + "." + defaultExtension_;
}

int CFileDialog::DoModal() {
    EnsureQtApplication();
    // Cleared first so that a cancelled second run does not leave the earlier choice behind.
    path_.clear();
    if (TestDriver* driver = TestDriver::Installed()) {
        FileDialogRecord record;
        record.open = open_;
        record.title = ofn_.lpstrTitle;
        record.initialDir = ofn_.lpstrInitialDir;
        record.defaultExtension = defaultExtension_;
        record.filter = FilterText(filters_);
        record.flags = ofn_.Flags;
        std::string chosen;
        if (auto answer = driver->TakeAnswer(ModalKind::FileDialog)) {
            chosen = WithDefaultExtension(answer->path);
        } else {
            driver->Problem("no answer for file dialog \"" + ofn_.lpstrTitle + "\"");
        }
        // Qt's dialog asks this itself on the other route; here it is asked after the extension is
        // added, so the check is on the final name.
        if (!chosen.empty() && !open_ && (ofn_.Flags & OFN_OVERWRITEPROMPT) &&
            QFileInfo::exists(ToQt(chosen))) {
            std::string name = QFileInfo(ToQt(chosen)).fileName().toStdString();
            int replace =
                ShowMessageBox(nullptr, name + " already exists.\nDo you want to replace it?",
                               ofn_.lpstrTitle.empty() ? "Save As" : ofn_.lpstrTitle.c_str(),
                               MB_YESNO | MB_ICONEXCLAMATION);
            if (replace != IDYES) chosen.clear();
        }
        // Logged after the overwrite question, so the record holds the final outcome, empty when
        // replacing was declined.
        record.chosenPath = chosen;
        driver->Log(std::move(record));
        path_ = chosen;
        return path_.empty() ? IDCANCEL : IDOK;
    }
    QWidget* parent = parent_ ? parent_->GetWidget() : nullptr;
    QFileDialog dialog(parent, ToQt(ofn_.lpstrTitle), ToQt(ofn_.lpstrInitialDir));
    dialog.setAcceptMode(open_ ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open_ ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QStringList nameFilters;
    for (const FileFilter& f : filters_) nameFilters << QtFilter(f);
    if (!nameFilters.isEmpty()) dialog.setNameFilters(nameFilters);
    if (!defaultExtension_.empty()) dialog.setDefaultSuffix(ToQt(defaultExtension_));
    // Qt confirms overwriting by default, so a missing flag has to switch that off.
    if (!(ofn_.Flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!initialName_.empty()) dialog.selectFile(ToQt(initialName_));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
    // encodeName gives the bytes the file system uses for the name, so the path suits plain file
    // functions.
    path_ = std::string(QFile::encodeName(dialog.selectedFiles().first()).constData());
    return IDOK;
}
