// Start-up time of the game: the built Re2022 run headless in a scratch copy
// of the game folder, from the program's start to the title menu and out.
// Two runs are timed, each N times: Esc released in the menu's first frames
// (the music has not started, so the menu quits at once), and the quit
// button clicked after 3 s of menu (virtual time). Prints the median and
// least wall time and the median CPU time (user + system) of each. The goal,
// a start of at most 500 ms, is that of the first: the second adds some 200
// menu frames and the closing fade to it.
//   startup_bench [runs] [game folder holding Re2022a-u.bin]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Runs a program with extra environment settings and its output to
// /dev/null (or to `out`); its exit code, -1 when it could not run.
int run(const std::vector<std::string>& args, const std::vector<std::string>& env, const char* out, double* wallMs,
        double* cpuMs) {
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    envText.insert(envText.end(), env.begin(), env.end());
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out ? out : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const double start = nowMs();
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    if (wallMs) *wallMs = nowMs() - start;
    if (cpuMs)
        *cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    const fs::path folder = argc > 2 ? fs::path(argv[2]) : bin / ".." / "gamedata";
    if (!fs::exists(folder / "Re2022a-u.bin") || !fs::exists(bin / "Re2022") || !fs::exists(bin / "playscript")) {
        std::fprintf(stderr, "needs Re2022 and playscript beside this program and the game folder %s\n",
                     folder.c_str());
        return 1;
    }
    const fs::path work = fs::temp_directory_path() / ("startup_bench." + std::to_string(getpid()));
    fs::create_directories(work);
    fs::copy(folder, work, fs::copy_options::recursive);
    if (chdir(work.c_str()) != 0) return 1;
    std::ofstream("esc.txt") << "0 key 1 1\n50 key 1 0\n";
    std::ofstream("named.txt") << "3000 click menu quit\n";
    if (run({(bin / "playscript").string(), ".", "named.txt"}, {}, "quit.txt", nullptr, nullptr) != 0) return 1;

    struct Scene {
        const char* name;
        const char* script;
        double goalMs;  // 0: no goal
    };
    const Scene scenes[] = {{"Esc in the first frames", "esc.txt", 500},
                            {"quit button after 3 s of menu", "quit.txt", 0}};
    int result = 0;
    for (const Scene& s : scenes) {
        std::vector<double> wall, cpu;
        for (int i = 0; i < runs; ++i) {
            double w = 0, c = 0;
            const std::string script = "KH_HEADLESS_SCRIPT=" + (work / s.script).string();
            if (run({(bin / "Re2022").string()}, {"KH_BACKEND=headless", script}, nullptr, &w, &c) != 0) {
                std::fprintf(stderr, "Re2022 failed (%s)\n", s.name);
                result = 1;
                break;
            }
            wall.push_back(w);
            cpu.push_back(c);
        }
        if (wall.empty()) continue;
        std::printf("start to title menu and out, %s (headless, %d runs): wall median %.0f ms, least %.0f ms; "
                    "CPU median %.0f ms",
                    s.name, static_cast<int>(wall.size()), median(wall), *std::min_element(wall.begin(), wall.end()),
                    median(cpu));
        if (s.goalMs > 0)
            std::printf(" (goal: wall median <= %.0f ms: %s)", s.goalMs, median(wall) <= s.goalMs ? "met" : "NOT MET");
        std::printf("\n");
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(work);
    return result;
}
