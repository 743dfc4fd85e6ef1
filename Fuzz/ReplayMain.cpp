// Runs a fuzz target without libFuzzer over every file of the folders (and files) named on the
// command line, so that the normal build tests the corpus and every reproducer. An input fails
// when the target crashes or aborts, or when it takes more CPU time than the limit: a hang.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{
// CPU time, so that a loaded machine does not make an input look slow. Sanitizers slow the
// targets down by the factor the build passes.
#ifndef LOWRIG_REPLAY_SLOWDOWN
#define LOWRIG_REPLAY_SLOWDOWN 1
#endif
constexpr double limitSeconds = 1.0 * LOWRIG_REPLAY_SLOWDOWN;

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::vector<std::filesystem::path> inputsOf(int argc, char** argv)
{
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i)
    {
        const std::filesystem::path named(argv[i]);
        if (std::filesystem::is_directory(named))
        {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(named))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
        }
        else
        {
            inputs.push_back(named);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}
} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::filesystem::path> inputs = inputsOf(argc, argv);
    if (inputs.empty())
    {
        std::fprintf(stderr, "usage: %s FOLDER-OR-FILE...: no input found\n", argv[0]);
        return 2;
    }
    int slow = 0;
    for (const auto& path : inputs)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
        {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 2;
        }
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
        std::fprintf(stderr, "%s (%zu bytes)\n", path.c_str(), bytes.size());
        const double start = cpuSeconds();
        // libFuzzer never passes a null pointer, not even for an empty input.
        static const uint8_t none = 0;
        LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
        const double spent = cpuSeconds() - start;
        if (spent > limitSeconds)
        {
            std::fprintf(stderr, "  too slow: %.2f s of CPU time (limit %.1f s)\n", spent, limitSeconds);
            ++slow;
        }
    }
    std::fprintf(stderr, "%zu inputs, %d too slow\n", inputs.size(), slow);
    return slow == 0 ? 0 : 1;
}
