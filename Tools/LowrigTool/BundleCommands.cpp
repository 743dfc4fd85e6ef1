// bundle list.

#include "Bundles/BackupArchive.h"
#include "DeviceData/ByteOrder.h"
#include "ToolCommand.h"

using namespace Tolvane;
using namespace Tolvane::TolvaneData;

namespace
{
// Reads the bundle into an archive and prints the parts it holds. A part the bundle lacks is a
// null pointer or an empty list and leaves no line.
int listBundle(const Arguments& arguments, std::FILE* out)
{
    const juce::File file = fileFromArgument(arguments.positional(0));
    // Tested apart from the read, so that a wrong path is reported as such and not as a bad
    // bundle.
    if (!file.existsAsFile())
        return fail("cannot open " + file.getFullPathName().toStdString() + ": no such file");
    LowrigArchive archive;
    const Result result = Lowrig::readBackupBundle(file, archive);
    if (!result.ok)
        return fail("cannot read bundle " + file.getFullPathName().toStdString() + ": " + result.message);

    // Each optional part is tested before it is dereferenced, since a readable bundle may hold any
    // mix of them.
    if (archive.versionInfo != nullptr)
    {
        const FirmwareVersionInfo& v = *archive.versionInfo;
        std::fprintf(out, "system firmware: %d.%d.%d\nDSP firmware: %d.%d.%d\n", v.systemMajor, v.systemMinor,
                     v.systemPatch, v.dspMajor, v.dspMinor, v.dspPatch);
    }
    if (archive.firmwareImage != nullptr)
        std::fprintf(out, "firmware image: %zu bytes\n", archive.firmwareImage->size());
    for (const ArchiveCabinet& item : archive.cabinets)
        std::fprintf(out, "cabinet slot %d: %s\n", static_cast<int>(item.slot), item.cabinet.name.c_str());
    if (archive.globals != nullptr)
    {
        std::fprintf(out, "globals: %zu entries\n", archive.globals->size());
        // The raw bits are printed beside their float reading, as an entry may make sense in just
        // one of them: 0x3f800000 shows as 1.
        for (const auto& [key, bits] : *archive.globals)
            std::fprintf(out, "  %d = 0x%08x (%.9g)\n", static_cast<int>(key), static_cast<unsigned>(bits),
                         static_cast<double>(floatFromBits(bits)));
    }
    // Repeats the four tests above, so that a bundle without any of these parts still gives a line
    // of output and counts as success.
    if (archive.versionInfo == nullptr && archive.firmwareImage == nullptr && archive.cabinets.empty() &&
        archive.globals == nullptr)
        std::fprintf(out, "nothing the editor restores\n");
    return 0;
}
} // namespace

std::vector<ToolCommand> bundleCommands()
{
    return {
        {"bundle",
         "list",
         "FILE.bbu",
         "show what a backup bundle holds",
         "Reads the bundle as the editor's restore does and prints the firmware versions and image\n"
         "size when present, each cabinet's slot and name, and every globals entry (key, value bits\n"
         "and the value as a float).",
         {},
         {},
         1,
         listBundle},
    };
}
