// The exit codes of prisolt-cli.
#pragma once

// Exit codes shared by every subcommand.
inline constexpr int kExitOk = 0;
// diff: the profiles differ; check --strict: warnings only.
inline constexpr int kExitDiffer = 1;
inline constexpr int kExitWarnings = 1;
// fix: errors are left that need a person; convert: the conversion is refused.
inline constexpr int kExitNeedsPerson = 1;
inline constexpr int kExitRefused = 1;
// A file could not be read or written, or check found errors.
inline constexpr int kExitTrouble = 2;
inline constexpr int kExitErrors = 2;
// The command line itself is wrong.
inline constexpr int kExitUsage = 64;

// The exit codes of a subcommand that sets none of its own.
inline constexpr const char* kCommonExitCodesText =
    "Exit codes: 0 success; 2 a file could not be read or written; 64 wrong command line.";
