// Runs one of the project's programs from the build's bin folder (KH_BIN_DIR)
// and collects its exit status and output (stdout and stderr).
#pragma once
#include <string>

struct ToolRun {
    int status = -1;  // exit status, -1 when it did not run or exit
    std::string out;
};

// `name` with `args` (a shell command line tail).
ToolRun runTool(const std::string& name, const std::string& args);

inline ToolRun runDaysim(const std::string& args) { return runTool("daysim", args); }

// The count daysim's output gives after "siding orders ", or -1 when it gives none.
int daysimSidingOrders(const std::string& out);

// The asset archive built into the build's game folder, or "" when this
// build has none.
std::string builtArchive();
