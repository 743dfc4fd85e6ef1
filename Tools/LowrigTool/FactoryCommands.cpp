// factory list and factory export.

#include "BuiltInData/BuiltInData.h"
#include "ToolCommand.h"

namespace
{
int listFactoryCabinets(const Arguments&, std::FILE* out)
{
    // One bare name per line, without quotes or numbering, so that a line can be passed on to
    // factory export as its NAME.
    for (const auto& cabinet : LowrigBuiltInData::factoryCabinets())
        std::fprintf(out, "%s\n", cabinet.name);
    return 0;
}

int exportFactoryCabinet(const Arguments& arguments, std::FILE*)
{
    // The lookup comes before any output, so an unknown name ends the command without touching
    // OUT.cab.
    const LowrigBuiltInData::FactoryCabinet* cabinet =
        LowrigBuiltInData::findFactoryCabinet(arguments.positional(0));
    if (cabinet == nullptr)
        return fail("no factory cabinet named '" + arguments.positional(0) +
                    "' (see: lowrig-tool factory list)");
    // The built-in file is a pointer and a size. The range from data to data + size is copied
    // because writeOutputFile takes a vector; the built-in bytes themselves are not changed.
    const std::vector<uint8_t> bytes(cabinet->file.data, cabinet->file.data + cabinet->file.size);
    return writeOutputFile(fileFromArgument(arguments.positional(1)), bytes) ? 0 : exitFailure;
}
} // namespace

std::vector<ToolCommand> factoryCommands()
{
    // Both entries carry the group word factory and differ in the second word. The positional
    // count has to match what the handler reads: 2 for export, which uses positional(0) and
    // positional(1).
    return {
        {"factory",
         "list",
         "",
         "list the factory cabinets built into the editor",
         "Prints the names of the six factory cabinets in the editor's menu order.",
         {},
         {},
         0,
         listFactoryCabinets},
        {"factory",
         "export",
         "NAME OUT.cab",
         "write a factory cabinet as a cabinet file",
         "Writes the built-in cabinet file of the factory cabinet NAME (quote names with spaces,\n"
         "\"8x10 SVT\" say). An existing OUT.cab is replaced only when the whole file was written.",
         {},
         {},
         2,
         exportFactoryCabinet},
    };
}
