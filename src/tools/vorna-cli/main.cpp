// vorna-cli: VORNA's core code on files, for batch analysis and scripting.

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "CliCommon.h"

int main(int argc, char** argv) {
    using namespace vorna::cli;
    CLI::App app{"vorna-cli: batch work on spectrum files with VORNA's own analysis code"};
    // Exactly one subcommand must be given; anything else is a parse error and ends with status 2.
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("vorna-cli ") + VORNA_VERSION_TEXT);
    Runtime rt;
    // All registrations share rt. After parsing, rt.run holds the work to do, and it is checked
    // below.
    registerSpectrumCommands(app, rt);
    registerAnalysisCommands(app, rt);
    registerExpressionCommands(app, rt);
    registerLibraryCommands(app, rt);
    registerDppCommands(app, rt);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests end through app.exit, which prints them and returns its own
        // exit code.
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        // app.exit reports the parse error, but the status is forced to 2.
        return 2;
    }
    // A successful parse that set no work also counts as a usage error.
    if (!rt.run)
        return 2;
    try {
        int status = rt.run();
        std::fflush(stdout);
        return status;
    } catch (const Failure& e) {
        // Failures and any other exceptions print only their message on stderr and give status 1.
        std::cerr << e.what() << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
