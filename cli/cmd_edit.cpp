// prisolt-cli edit: texts, metadata, tags and header fields of a profile (or of the profile
// inside an image), changed in the order the options stand and written to a new file or in
// place.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/cli_io.h"
#include "cli/profile_diff.h"
#include "cli/profile_file.h"
#include "cli/profile_rewrite.h"
#include "images/image_file.h"
#include "model/file_replace.h"
#include "model/profile_edit.h"

namespace {

// Turns the edit options into an ordered list of operations, applies them to a profile in memory
// and saves the result once at the end. The callback in SetUpEdit rebuilds the command-line order,
// RunEdit checks the options and reads the file, and ApplyEdits builds each step with StepOf and
// applies it before building the next. A failing step ends the run before the save, so the output
// is never written with half of the edits. EditRecord gathers what the JSON report of a real or a
// dry run needs.
struct EditOptions {
    std::string file;
    std::string output;
    bool inPlace = false;
    bool dryRun = false;
    bool json = false;
    // Reaches the text, language, metadata and copy edits through StepOf; removing, adding,
    // sharing, renaming, duplicating and header edits do not take it.
    bool unshare = false;
    std::string from;
    // The operations in the order they stand on the command line: option name and value.
    std::vector<std::pair<std::string, std::string>> operations;
};

// The options that name an edit, in the order --help lists them.
struct EditOption {
    const char* name;
    const char* value;
    const char* help;
};
// SetUpEdit registers one option per row, and StepOf compares against the same names. A new row
// needs its own branch in StepOf, or its value would end up as a header field.
constexpr EditOption kEditOptions[] = {
    {"--set-description", "TEXT", "Set the profile description"},
    {"--set-copyright", "TEXT", "Set the copyright text"},
    {"--set-text", "SIG=TEXT", "Set the text of a text tag"},
    {"--set-mluc", "SIG:ll_CC=TEXT", "Set one language's record of a multi-localized tag"},
    {"--remove-mluc", "SIG:ll_CC", "Remove one language's record of a multi-localized tag"},
    {"--set-meta", "KEY=VALUE", "Set (or add) a metadata entry"},
    {"--remove-meta", "KEY", "Remove a metadata entry"},
    {"--remove-tag", "SIG", "Remove a tag"},
    {"--add-tag", "SIG=BYTES.bin", "Add a tag holding the bytes of a file"},
    {"--copy-tag", "SIG", "Copy a tag of the --from profile, replacing it when present"},
    {"--share", "SIG=OTHERSIG", "Make SIG read the data of OTHERSIG"},
    {"--rename", "OLD=NEW", "Give a tag another signature"},
    {"--duplicate", "SIG=NEWSIG", "Add NEWSIG with a copy of SIG's data"},
    {"--set-header", "FIELD=VALUE",
     "Set a header field (class, colour-space, pcs, intent, "
     "flags, manufacturer, model, attributes, creator, cmm, "
     "platform, version, date as YYYY-MM-DD HH:MM:SS)"},
};

// A command line that names no valid edit: exit 64 with its line on stderr.
struct UsageError {
    std::string text;
};

// Cuts at the first separator, so the rest may hold more of them: "note=a=b" gives "note" and
// "a=b". Either half may be empty; only a missing separator throws.
std::pair<std::string, std::string> SplitAt(const std::string& option, const std::string& value,
                                            char separator) {
    const size_t at = value.find(separator);
    if (at == std::string::npos)
        throw UsageError{option + " " + value + ": expected " + separator + " in the value"};
    return {value.substr(0, at), value.substr(at + 1)};
}

// Accepts 1 to 4 printable ASCII characters and pads with spaces on the right, so "XYZ" becomes
// "XYZ " before it is turned into a number.
uint32_t Signature(const std::string& option, const std::string& text) {
    bool printable = !text.empty() && text.size() <= 4;
    // The cast to uint8_t matters where char is signed: a byte above 0x7F would otherwise be
    // negative in the comparison.
    for (char c : text) printable = printable && uint8_t(c) >= 0x20 && uint8_t(c) <= 0x7E;
    if (!printable)
        throw UsageError{option + ": '" + text + "' is not a signature of 1 to 4 characters"};
    std::string four = text;
    four.resize(4, ' ');
    return TextToSignature(four.c_str());
}

// Throws UsageError when the file does not open, so ApplyEdits ends with the usage exit code, not
// the one for an unreadable profile. The empty braces stand for the end-of-stream iterator.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError{path + ": cannot be read"};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The step one option asks for. other is the --from profile, read on first use.
iccEdit StepOf(const EditOptions& options, const std::string& option, const std::string& value,
               std::unique_ptr<iccProfileRW>& other) {
    // Decides whether an edit of data that several tags share changes it for all of them or splits
    // off the named tag first.
    const iccSharedEdit shared = options.unshare ? iccSharedEdit::OnlyThis : iccSharedEdit::All;
    if (option == "--set-description") return SetTextEdit(MakeSignature("desc"), value, shared);
    if (option == "--set-copyright") return SetTextEdit(MakeSignature("cprt"), value, shared);
    if (option == "--set-text") {
        const auto [sig, text] = SplitAt(option, value, '=');
        return SetTextEdit(Signature(option, sig), text, shared);
    }
    if (option == "--set-mluc" || option == "--remove-mluc") {
        // Splits at the colon first and at the equals sign second, so the text may contain both:
        // "desc:en_US=A: b=c" gives "desc", then "en_US" and "A: b=c". For --remove-mluc the whole
        // rest is the locale.
        const auto [sig, rest] = SplitAt(option, value, ':');
        std::string locale = rest, text;
        if (option == "--set-mluc") std::tie(locale, text) = SplitAt(option, rest, '=');
        const auto parsed = ParseLocale(locale);
        if (!parsed) throw UsageError{option + ": '" + locale + "' is not a locale like en_US"};
        if (option == "--remove-mluc")
            return RemoveLocalizedEdit(Signature(option, sig), (*parsed)[0], (*parsed)[1], shared);
        return SetLocalizedEdit(Signature(option, sig), (*parsed)[0], (*parsed)[1], text, shared);
    }
    if (option == "--set-meta") {
        const auto [key, text] = SplitAt(option, value, '=');
        return SetMetaEdit(key, text, shared);
    }
    if (option == "--remove-meta") return RemoveMetaEdit(value, shared);
    if (option == "--remove-tag") return RemoveTagEdit(Signature(option, value));
    if (option == "--add-tag") {
        const auto [sig, path] = SplitAt(option, value, '=');
        return AddTagEdit(Signature(option, sig), FileBytes(path));
    }
    if (option == "--copy-tag") {
        // Checked only when a --copy-tag is reached. Earlier edits have then changed the profile
        // in memory, but nothing has been saved.
        if (options.from.empty()) throw UsageError{"--copy-tag needs --from OTHER.icc"};
        // The caller owns other and passes it in again for each step, so several --copy-tag
        // options read the --from profile once.
        if (!other) {
            ProfileFile read = ReadProfileFile(options.from);
            if (read.status.failed()) throw UsageError{ReadFailureText(read)};
            other = std::move(read.profile);
        }
        const uint32_t signature = Signature(option, value);
        const int32_t index = other->FindTag(signature);
        if (index < 0) throw UsageError{options.from + " has no tag '" + value + "'"};
        const uint8_t* bytes = other->GetTagData(index);
        // The bytes are copied because the edit must own its data; when GetTagData gives null, the
        // copy stays empty.
        std::vector<uint8_t> copy;
        if (bytes) copy.assign(bytes, bytes + other->GetTagDataSize(index));
        return PutTagEdit("Copy Tag", signature, std::move(copy), shared);
    }
    if (option == "--share" || option == "--rename" || option == "--duplicate") {
        const auto [a, b] = SplitAt(option, value, '=');
        const uint32_t first = Signature(option, a), second = Signature(option, b);
        if (option == "--share") return ShareEdit(first, second);
        if (option == "--rename") return RenameEdit(first, second);
        return DuplicateEdit(first, second);
    }
    // What is left is --set-header, the one option without a test of its own. The field name is
    // not checked here but passed on to SetHeaderEdit as typed.
    const auto [field, text] = SplitAt(option, value, '=');
    return SetHeaderEdit(field, text);
}

void PrintFailure(const std::string& file, const std::string& text) {
    std::fprintf(stderr, "prisolt-cli: %s: %s\n", file.c_str(), text.c_str());
}

// Why the options cannot run, or nothing: the file to write and the edits must be named.
std::optional<std::string> OptionsFault(const EditOptions& options, const std::string& output) {
    // Takes the output RunEdit has worked out, which is the input path under --in-place. It is
    // therefore empty only when neither -o nor --in-place named a target, and that is accepted for
    // a dry run alone.
    if (!options.dryRun && output.empty()) return "edit needs -o OUT, --in-place or --dry-run";
    if (options.inPlace && !options.output.empty())
        return "edit takes -o OUT or --in-place, not both";
    if (options.operations.empty()) return "edit names no edit (see prisolt-cli edit --help)";
    // Comparing output rather than options.output also catches --in-place on standard input, where
    // the target is the standard stream as well.
    if (options.json && output == kStandardStream)
        return "edit: --json and -o - would both write to standard output";
    return std::nullopt;
}

// What the run did, for the JSON report: the edits applied and the warnings given.
struct EditRecord {
    Json edits = Json::array();
    Json warnings = Json::array();
};

// Warns of a removal that leaves the profile without a tag its class needs.
void WarnOfRemoval(const EditOptions& options, const iccProfileRW& profile,
                   const std::string& value, EditRecord& record) {
    // Pads to four characters as Signature does: "A2B" gets one space. The min keeps the unsigned
    // subtraction from wrapping round for a longer value.
    const std::string sig = value + std::string(4 - std::min<size_t>(4, value.size()), ' ');
    if (const auto warning = RemovalWarning(profile, TextToSignature(sig.c_str()))) {
        std::fprintf(stderr, "prisolt-cli: %s: warning: %s\n", options.file.c_str(),
                     warning->c_str());
        record.warnings.push_back(*warning);
    }
}

// Applies the edits in the order they stand; the first refused one ends the run with its exit
// code, else kExitOk.
int ApplyEdits(const EditOptions& options, iccProfileRW& profile, EditRecord& record) {
    // The history lives only for this call. The edits stay in profile, which the caller saves.
    iccEditHistory history;
    std::unique_ptr<iccProfileRW> other;
    for (const auto& [option, value] : options.operations) {
        // An optional, so that the step can be built inside the try block and still be used after
        // it.
        std::optional<iccEdit> step;
        try {
            step.emplace(StepOf(options, option, value, other));
        } catch (const UsageError& error) {
            std::fprintf(stderr, "prisolt-cli: %s\n", error.text.c_str());
            return kExitUsage;
        }
        // Must run before Apply, while the profile still holds the tag, and after StepOf, which
        // has already rejected a malformed signature.
        if (option == "--remove-tag") WarnOfRemoval(options, profile, value, record);
        // The name is taken now because the next line moves the step away. It enters the record
        // only once the edit has succeeded.
        const std::string name = step->Name();
        const iccStatus status = history.Apply(profile, std::move(*step));
        if (status.failed()) {
            PrintFailure(options.file, option + " " + value + ": " + StatusText(status));
            return kExitTrouble;
        }
        record.edits.push_back(name);
    }
    return kExitOk;
}

// Prints what the edits change against the profile as read, writing nothing.
int ReportDryRun(const EditOptions& options, const ProfileFile& original,
                 const std::vector<uint8_t>& bytes, const std::string& output,
                 const EditRecord& record) {
    // Loads the saved bytes again, so the diff covers what the save itself changes, such as the
    // date, and not just the edits. It also shows that the result can be read as a profile.
    iccProfileRW edited;
    if (edited.LoadFromMemory(bytes.data(), bytes.size()).failed() || !original.profile) {
        PrintFailure(options.file, "the edited profile does not read back");
        return kExitTrouble;
    }
    const ProfileDiff diff = DiffProfiles(*original.profile, edited);
    const std::string label = output.empty() ? options.file + " (edited)" : output;
    if (options.json) {
        Json object = DiffJson(diff, options.file, label);
        object["edits"] = record.edits;
        object["warnings"] = record.warnings;
        std::printf("%s\n", object.dump().c_str());
    } else {
        const std::string text = DiffText(diff, options.file, label);
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    // Differences do not change the exit code here, unlike in the diff command.
    return kExitOk;
}

// Writes the edited profile: into a copy of the image it came from, or as a profile file.
int WriteEdited(const EditOptions& options, const ProfileFile& file,
                const std::vector<uint8_t>& bytes, const std::string& output) {
    std::string error;
    // Gets the path of the input as well as its image format, since for an image the new profile
    // goes into a copy of that image.
    if (!WriteProfileOutput(options.file, file.imageFormat, bytes, output, error)) {
        std::fprintf(stderr, "prisolt-cli: %s\n", error.c_str());
        return kExitTrouble;
    }
    return kExitOk;
}

int RunEdit(const EditOptions& options) {
    // From here on output is the one target for both ways of writing; an empty string means a dry
    // run without -o.
    const std::string output = options.inPlace ? options.file : options.output;
    if (const auto fault = OptionsFault(options, output)) {
        std::fprintf(stderr, "prisolt-cli: %s\n", fault->c_str());
        return kExitUsage;
    }
    ProfileFile file = ReadProfileFile(options.file);
    if (file.status.failed()) {
        std::fprintf(stderr, "prisolt-cli: %s\n", ReadFailureText(file).c_str());
        return kExitTrouble;
    }
    iccProfileRW& profile = *file.profile;
    // The reference of the diff is the profile as read, not as a save would write it.
    ProfileFile original;
    // A second, separate read, because ApplyEdits changes file.profile in place and would leave
    // nothing to compare with.
    if (options.dryRun) original = ReadProfileFile(options.file);
    EditRecord record;
    if (const int applied = ApplyEdits(options, profile, record); applied != kExitOk)
        return applied;

    // A date set on the command line stays; otherwise the save dates the profile.
    iccWriteOptions write;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "date=2024-01-31 10:00:00" turns the stamp off, "flags=1" does not. Without it the save
    // would overwrite the date just set.
    for (const auto& [option, value] : options.operations)
        if (option == "--set-header" && value.rfind("date=", 0) == 0) write.stampDate = false;
    std::vector<uint8_t> bytes;
    const iccStatus saved = profile.SaveToMemory(bytes, write);
    if (saved.failed()) {
        PrintFailure(options.file, "cannot lay out the edited profile: " + StatusText(saved));
        return kExitTrouble;
    }
    if (options.dryRun) return ReportDryRun(options, original, bytes, output, record);
    if (const int written = WriteEdited(options, file, bytes, output); written != kExitOk)
        return written;
    // Printed only after the write has succeeded, so a JSON object on standard output means the
    // file is there. Failures go to standard error as plain text.
    if (options.json) {
        Json object = {{"file", options.file},
                       {"output", output},
                       {"edits", record.edits},
                       {"warnings", record.warnings},
                       {"bytes", bytes.size()}};
        std::printf("%s\n", object.dump().c_str());
    }
    return kExitOk;
}

void SetUpEdit(CLI::App& sub, int& exitCode) {
    auto options = std::make_shared<EditOptions>();
    sub.add_option("FILE", options->file, "Profile, or image carrying one")->required();
    sub.add_option("-o,--output", options->output, "File to write (an image for an image)");
    sub.add_flag("--in-place", options->inPlace, "Replace FILE (atomically, as Save As)");
    sub.add_flag("--dry-run", options->dryRun,
                 "Print what would change (the diff) and write "
                 "nothing");
    sub.add_flag("--json", options->json, "Print one JSON object");
    sub.add_flag("--unshare", options->unshare,
                 "An edit of data other tags share changes only the named tag");
    sub.add_option("--from", options->from, "Profile that --copy-tag copies from");
    // Sized once and never grown, because the parser keeps references to the inner vectors and a
    // reallocation would leave them dangling. The callback captures the pointer to keep them alive
    // until parsing is over.
    auto storage = std::make_shared<std::vector<std::vector<std::string>>>(std::size(kEditOptions));
    for (size_t i = 0; i < std::size(kEditOptions); ++i)
        sub.add_option(kEditOptions[i].name, (*storage)[i], kEditOptions[i].help)
            ->type_name(kEditOptions[i].value)
            ->allow_extra_args(false)
            ->expected(1)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    sub.callback([options, storage, &sub, &exitCode] {
        // The edits in the order they stand: each option's values are taken in turn.
        std::vector<size_t> taken(std::size(kEditOptions), 0);
        // parse_order names an option once per occurrence but without its value, so taken[i]
        // counts how many values of option i are used up. For --set-meta a=1 --remove-tag gamt
        // --set-meta b=2 it yields a=1, then gamt, then b=2, with taken for --set-meta going from
        // 0 to 2. Options outside the table, such as --json, match no row and are passed over.
        for (const CLI::Option* option : sub.parse_order()) {
            for (size_t i = 0; i < std::size(kEditOptions); ++i) {
                if (option->get_name() != kEditOptions[i].name) continue;
                if (taken[i] < (*storage)[i].size())
                    options->operations.emplace_back(kEditOptions[i].name,
                                                     (*storage)[i][taken[i]++]);
            }
        }
        exitCode = RunEdit(*options);
    });
}

}  // namespace

PRISOLT_CLI_COMMAND("edit", "Change texts, metadata, tags or header fields of a profile",
                    SetUpEdit);
