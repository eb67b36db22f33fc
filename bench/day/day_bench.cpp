// Whole-day benchmark: runs `daysim --mode 0` on a copy of the demo game
// folder several times and prints every run's wall time and processor time
// (user + system; daysim runs on one core) and their medians.
// Usage: day_bench [RUNS [GAME_FOLDER [DAYSIM]]].
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

double nowSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct RunTime {
    double wall = -1;  // negative: the run failed
    double cpu = 0;
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// One run of daysim in `folder`.
RunTime timeOneRun(const std::string& daysim, const std::string& folder) {
    RunTime r;
    std::fflush(stdout);
    const double start = nowSeconds();
    const pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) {
        if (!std::freopen("/dev/null", "w", stdout)) _exit(127);
        execl(daysim.c_str(), daysim.c_str(), "--mode", "0", folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return r;
    const double elapsed = nowSeconds() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return r;
    r.wall = elapsed;
    r.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    const std::string source = argc > 2 ? argv[2] : KH_GAMEDATA_DIR;
    const std::string daysim = argc > 3 ? argv[3] : std::string(KH_BIN_DIR) + "/daysim";
    if (runs < 1 || runs > 1000) {
        std::fprintf(stderr, "usage: day_bench [RUNS [GAME_FOLDER [DAYSIM]]]\n");
        return 2;
    }
    // A copy of the game folder, so that the runs' logs stay out of the build.
    std::error_code ec;
    const fs::path folder = fs::temp_directory_path(ec) / ("kh_day_bench_" + std::to_string(getpid()));
    fs::create_directories(folder / "SaveData", ec);
    fs::copy(source, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) {
        std::fprintf(stderr, "day_bench: cannot copy %s: %s\n", source.c_str(), ec.message().c_str());
        fs::remove_all(folder, ec);
        return 2;
    }
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        const RunTime t = timeOneRun(daysim, folder.string());
        if (t.wall < 0) {
            std::fprintf(stderr, "day_bench: daysim failed in run %d\n", i + 1);
            fs::remove_all(folder, ec);
            return 1;
        }
        std::printf("run %d: %.3f s wall, %.3f s processor\n", i + 1, t.wall, t.cpu);
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    fs::remove_all(folder, ec);
    std::printf("whole demo day (daysim --mode 0), median of %d runs: %.3f s wall, %.3f s processor\n", runs,
                median(wall), median(cpu));
    return 0;
}
