// Writes the C++ source of the resampler's built-in filter wing, so that no run of the program
// computes it: resampler-table-generator OUTPUT.cpp FILTER_LENGTH_MULTIPLIER TABLE_RESOLUTION.

#include "CabinetImport/ResamplerFilterDesign.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Designs the wing, then prints it as an array of {value, delta} pairs followed by a struct that
// records the multiplier, resolution and entry count. Returns 2 for a wrong argument count and 1
// when the file cannot be written.
int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: resampler-table-generator OUTPUT.cpp FILTER_LENGTH_MULTIPLIER "
                             "TABLE_RESOLUTION\n");
        return 2;
    }
    const int multiplier = std::atoi(argv[2]);
    const double resolution = std::atof(argv[3]);
    const std::vector<Tolvane::FilterCoefficient> wing = Tolvane::designFilterWing(multiplier, resolution);

    std::FILE* file = std::fopen(argv[1], "w");
    if (file == nullptr)
    {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(
        file,
        "// Made by resampler-table-generator: the filter wing for a filter length multiplier of %d\n"
        "// and a table resolution of %g.\n\n"
        "#include \"CabinetImport/ResamplerFilterDesign.h\"\n\n"
        "namespace Tolvane\n{\nnamespace\n{\n"
        "const FilterCoefficient entries[%zu] = {\n",
        multiplier, resolution, wing.size());
    // Hexadecimal literals carry every bit of each double.
    for (const Tolvane::FilterCoefficient& entry : wing)
        std::fprintf(file, "{%a, %a},\n", entry.value, entry.delta);
    // The heading's %g rounds the resolution to six significant digits; %a here keeps it exact, so
    // 0.1 is written as 0x1.999999999999ap-4.
    std::fprintf(file,
                 "};\n} // namespace\n\n"
                 "const BuiltInFilterWing builtInFilterWing = {%d, %a, %zu, entries};\n\n"
                 "} // namespace Tolvane\n",
                 multiplier, resolution, wing.size());
    // Output is buffered, so a full disk may show only when fclose() flushes it; ferror() catches
    // a failure in an earlier fprintf().
    if (std::ferror(file) != 0 || std::fclose(file) != 0)
    {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
