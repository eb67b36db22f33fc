/*
 * Runs the project's built programs through the shell, reads back their merged output, and finds
 * files beside the build. runTool reads KH_BIN_DIR on each call. Without it, or when popen fails,
 * runTool returns status -1 and no output.
 */
#include "tool_run.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

ToolRun runTool(const std::string& name, const std::string& args) {
    const char* bin = std::getenv("KH_BIN_DIR");
    ToolRun r;
    if (!bin) return r;
    const std::string command = std::string(bin) + "/" + name + " " + args + " 2>&1";
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = pclose(p);
    // A program ended by a signal also gives -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

int daysimSidingOrders(const std::string& out) {
    const std::string lead = "siding orders ";
    const std::size_t at = out.find(lead);
    // atoi gives 0 when no digits follow the lead.
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + lead.size());
}

std::string builtArchive() {
    const char* bin = std::getenv("KH_BIN_DIR");
    // Without KH_BIN_DIR the path starts from "bin" under the working folder; a file that cannot
    // be opened gives "".
    std::ifstream in(std::string(bin ? bin : "bin") + "/../gamedata/Re2022a-u.bin", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
