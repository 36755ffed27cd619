#pragma once
// What the program's command line asks for: the usual --help and --version, answered before
// any window or device exists, or a start with an optional spectrum file.

#include <string>
#include <vector>

namespace vorna {

enum class StartAction { Run, ShowHelp, ShowVersion };

struct StartRequest {
    StartAction action = StartAction::Run;
    std::string file; // empty: start without a spectrum
};

// `args` are the arguments after the program name. Only the first one is looked at: "-h" or
// "--help", "--version", "--" (the next argument is the file, even if it starts with a dash),
// or the file name itself.
StartRequest ParseStartArguments(const std::vector<std::string>& args);

// "vorna 0.1.0" and the usage text, each ending in a line end.
std::string ProgramVersionLine();
std::string ProgramHelpText();

} // namespace vorna
