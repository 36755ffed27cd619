/*
 * Turns the arguments after the program name into a StartRequest and supplies the texts printed
 * for --help and --version. Only the first argument is examined. The GUI's main calls the parser
 * twice: first on raw argv to print and exit before Qt starts, then on Qt's argument list to pick
 * up the spectrum file.
 */
#include "appcore/ProgramArguments.h"

namespace vorna {

StartRequest ParseStartArguments(const std::vector<std::string>& args) {
    StartRequest request;
    // With no arguments the default request stands: run, with no file.
    if (args.empty())
        return request;
    const std::string& first = args.front();
    if (first == "-h" || first == "--help") {
        request.action = StartAction::ShowHelp;
    } else if (first == "--version") {
        request.action = StartAction::ShowVersion;
    } else if (first == "--") {
        // A bare "--" leaves the file empty, so the program starts without a spectrum; {"--",
        // "--help"} gives the file "--help".
        if (args.size() > 1)
            request.file = args[1];
    } else {
        // Any other first word is the file name, even an unknown option such as "--versions";
        // later arguments are ignored.
        request.file = first;
    }
    return request;
}

std::string ProgramVersionLine() {
    // Exactly one line, ending in a line end, as the tests check.
    return std::string("vorna ") + VORNA_VERSION_TEXT + "\n";
}

std::string ProgramHelpText() {
    return "Usage: vorna [FILE]\n"
           "       vorna -- FILE\n"
           "       vorna --help | --version\n"
           "\n"
           "Acquisition and analysis of pulse-height spectra from Kestrel-family analyzers\n"
           "(serial line) and DPPs (USB). Opens the spectrum file FILE (.mca, .mcs) when one\n"
           "is given; a file that does not exist is ignored.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "\n"
           "Environment:\n"
           "  VORNA_SIMULATE   run against simulated devices, e.g. \"kestrela,plover\"\n"
           "  VORNA_AUTOSTART  1: connect and start an acquisition right after start-up\n"
           "\n"
           "The user guide opens with Help > Help Topics (F1). vorna-cli does batch work on\n"
           "spectrum files with the same analysis code.\n";
}

} // namespace vorna
