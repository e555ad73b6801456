// The fuzz loop: the decoder, built natively with the sanitizers, fed the test DNG writer's files, small
// files of its other forms, the regression files and mutations of them through the calls Develio
// makes. Any report ends the run.
//
// fuzz_raw SECONDS REGRESSION_DIR FINDINGS_DIR [SEED [CASES]]
// Every seed and regression file is run first, unchanged, on one thread and on several; then
// mutations until SECONDS have passed or, when CASES is given, that many were run (a fixed set of
// cases, whatever the machine's speed). A mutated case is a file with the trailer that chooses its
// options and threads (fuzz_case.h), drawn like the rest from the run's seed: a quarter of them run
// on several threads. A case that a sanitizer stops, that leaves blocks nothing points to, or that
// takes more processor time than a case may, ends the run with a non-zero exit and stays in
// FINDINGS_DIR/current (its name, which gives the seed, the case and the thread count, in
// current.name); fuzz_develop runs it again alone, trailer and all. A clean run exits with 0. A field
// finder that misses a field a seed holds ends the run before any case, with exit 2.
#include <dirent.h>
#include <sanitizer/allocator_interface.h>
#include <sanitizer/lsan_interface.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <atomic>
#include <string>
#include <vector>

#include "fuzz_case.h"
#include "fuzz_decode.h"
#include "fuzz_fields.h"
#include "fuzz_mutate.h"
#include "fuzz_seeds.h"
#include "test_util.h"

namespace {

// Most processor time a case may take: the files are small, so a case this long is a loop that does
// not end. Processor time, not the clock's: a case that waits for a loaded machine is not slow.
const unsigned case_cpu_seconds = 20;
// And the clock's, for a case that waits on a lock for good and so takes no processor time at all.
const unsigned case_wall_seconds = 300;

std::string findings_dir;
timer_t case_timer;

// The case being run is written to FINDINGS_DIR/current before it runs, its name first (in
// current.name), so that whatever stops the run in between names the case it stopped on; both are
// removed when the run ends cleanly. What a sanitizer or a fault stopped stays there (scripts/fuzz.sh
// keeps it).
void write_file(const std::string &path, const void *data, size_t size)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return;
    if (size)
        fwrite(data, 1, size, f);
    fclose(f);
}

void on_cpu_limit(int)
{
    const char text[] = "fuzz: a case took more processor time than a case may\n";
    (void)!write(2, text, sizeof text - 1);
    _exit(1);
}

void on_wall_limit(int)
{
    const char text[] = "fuzz: a case did not end (it waited, taking no processor time)\n";
    (void)!write(2, text, sizeof text - 1);
    _exit(1);
}

// The process's processor clock, which counts the time of all the decoder's threads.
bool case_limit_start()
{
    signal(SIGXCPU, on_cpu_limit);
    signal(SIGALRM, on_wall_limit);
    sigevent ev = {};
    ev.sigev_notify = SIGEV_SIGNAL;
    ev.sigev_signo = SIGXCPU;
    if (timer_create(CLOCK_PROCESS_CPUTIME_ID, &ev, &case_timer) != 0) {
        perror("fuzz: no processor-time clock");
        return false;
    }
    return true;
}

void case_limit(unsigned cpu_seconds, unsigned wall_seconds)
{
    itimerspec in = {};
    in.it_value.tv_sec = cpu_seconds; // from now on the process's clock; 0 stops it
    timer_settime(case_timer, 0, &in, nullptr);
    alarm(wall_seconds);
}

// Blocks allocated and freed, on every thread. A case that leaves more blocks than it found is looked
// at by the leak checker at once, so that a leak names its case: at the run's end it would name none,
// and one that comes about only with several threads might not come about when the case is run again.
// Blocks the runtime keeps for good (the thread pool's, the standard streams') are still reachable
// and no finding. A block lost by a worker thread can still look reachable then, through what that
// thread's stack held; such cases are kept as suspects, and the run's last check names them.
std::atomic<uint64_t> blocks_allocated, blocks_freed;
const size_t max_suspects = 16;
std::vector<std::pair<std::string, std::vector<uint8_t>>> suspects;

void count_malloc(const volatile void *, size_t)
{
    blocks_allocated.fetch_add(1, std::memory_order_relaxed);
}

void count_free(const volatile void *)
{
    blocks_freed.fetch_add(1, std::memory_order_relaxed);
}

uint64_t blocks_held()
{
    return blocks_allocated.load() - blocks_freed.load();
}

// `bytes` is the case as a file; its first file_size bytes are the camera file.
void run_case(const std::string &name, const std::vector<uint8_t> &bytes, size_t file_size, const camera_options &opt,
              int threads)
{
    write_file(findings_dir + "/current.name", name.data(), name.size());
    write_file(findings_dir + "/current", bytes.data(), bytes.size());
    const uint64_t held = blocks_held();
    case_limit(case_cpu_seconds * (unsigned)threads, case_wall_seconds);
    fuzz_develop(bytes.data(), file_size, opt, threads);
    case_limit(0, 0);
    if (blocks_held() <= held)
        return;
    if (__lsan_do_recoverable_leak_check()) {
        fprintf(stderr, "fuzz: the case left blocks that nothing points to (above)\n");
        _exit(1);
    }
    if (suspects.size() < max_suspects)
        suspects.push_back({name, bytes});
}

// The leak check at the run's end, when the worker threads have long gone on to other work. A leak
// found then is the finding of the cases that left blocks held: each is kept as
// FINDINGS_DIR/held-NAME.
bool leaked_at_end()
{
    if (!__lsan_do_recoverable_leak_check())
        return false;
    fprintf(stderr, "fuzz: blocks that nothing points to (above), left by one of these cases:\n");
    for (const auto &s : suspects) {
        write_file(findings_dir + "/held-" + s.first, s.second.data(), s.second.size());
        fprintf(stderr, "fuzz:   %s (kept as %s/held-%s)\n", s.first.c_str(), findings_dir.c_str(), s.first.c_str());
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: %s SECONDS REGRESSION_DIR FINDINGS_DIR [SEED [CASES]]\n", argv[0]);
        return 2;
    }
    const double seconds = atof(argv[1]);
    const std::string regressions = argv[2];
    findings_dir = argv[3];
    const uint32_t run_seed = argc > 4 ? (uint32_t)strtoul(argv[4], nullptr, 0) : (uint32_t)time(nullptr);
    const uint64_t max_cases = argc > 5 ? strtoull(argv[5], nullptr, 0) : UINT64_MAX;
    if (!case_limit_start())
        return 2;
    __sanitizer_install_malloc_and_free_hooks(count_malloc, count_free);

    std::vector<fuzz_seed> seeds = fuzz_all_seeds();
    const std::vector<std::string> missed = fuzz_fields_missed(seeds);
    for (const std::string &m : missed)
        fprintf(stderr, "fuzz: the field finder misses a field the seed holds: %s\n", m.c_str());
    if (!missed.empty())
        return 2;
    size_t regression_count = 0;
    if (DIR *d = opendir(regressions.c_str())) {
        while (dirent *e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            seeds.push_back({e->d_name, fuzz_read_file(regressions + "/" + e->d_name)});
            regression_count++;
        }
        closedir(d);
    }
    test_xorshift none = {1};
    const camera_options defaults = fuzz_camera_options(none, false);
    for (int threads : {1, (int)FUZZ_MANY_THREADS})
        for (const fuzz_seed &s : seeds)
            run_case(s.name + (threads > 1 ? "-threads" + std::to_string(threads) : ""), s.bytes, s.bytes.size(),
                     defaults, threads);
    // Each is developed again with every white balance and the highlights rebuilt: the processing
    // paths a file's own values reach beyond the decoder's.
    for (const fuzz_seed &s : seeds)
        for (uint32_t wb = 0; wb < 5; wb++) {
            camera_options o = defaults;
            o.wb_mode = wb;
            o.highlight_mode = 5;
            run_case(s.name + "-wb" + std::to_string(wb), s.bytes, s.bytes.size(), o, 1);
        }
    printf("fuzz: %zu made files and %zu regression files developed\n", seeds.size() - regression_count,
           regression_count);

    // Case i of this run derives everything from (run_seed, i): it can be made again alone.
    timespec t0, t;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    uint64_t cases = 0;
    for (; cases < max_cases; cases++) {
        clock_gettime(CLOCK_MONOTONIC, &t);
        if ((double)(t.tv_sec - t0.tv_sec) + (double)(t.tv_nsec - t0.tv_nsec) / 1e9 >= seconds)
            break;
        test_xorshift r = {run_seed * 2654435761u ^ (uint32_t)(cases * 2246822519u) ^ 0x9E3779B9u};
        if (r.s == 0)
            r.s = 1;
        const fuzz_seed &s = seeds[r.next() % seeds.size()];
        std::vector<uint8_t> b = s.bytes;
        for (uint32_t n = 1 + r.next() % 4; n-- > 0;)
            fuzz_mutate(b, r);
        const size_t file_size = b.size();
        const std::vector<uint8_t> trailer = fuzz_case_draw_trailer(r);
        b.insert(b.end(), trailer.begin(), trailer.end());
        const fuzz_case c = fuzz_case_read(b.data(), b.size());
        char name[128];
        snprintf(name, sizeof name, "seed%u-case%llu-threads%d-%s", run_seed, (unsigned long long)cases, c.threads,
                 s.name.c_str());
        run_case(name, b, file_size, c.options, c.threads);
    }
    remove((findings_dir + "/current").c_str());
    remove((findings_dir + "/current.name").c_str());
    if (leaked_at_end())
        _exit(1);
    // The time they took, not the budget: a fixed set of cases shows how near its budget it runs.
    clock_gettime(CLOCK_MONOTONIC, &t);
    const double took = (double)(t.tv_sec - t0.tv_sec) + (double)(t.tv_nsec - t0.tv_nsec) / 1e9;
    printf("fuzz: %llu mutated cases in %.0f s of %.0f (seed %u), no finding\n", (unsigned long long)cases, took,
           seconds, run_seed);
    return 0;
}
