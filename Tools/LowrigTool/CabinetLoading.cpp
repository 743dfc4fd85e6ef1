#include "CabinetLoading.h"

#include "Bundles/IOUtils.h"
#include "CabinetImport/UserCabinetImporter.h"
#include "DataFiles/TolvaneDataFile.h"
#include "ToolCommand.h"

using namespace Tolvane;
using namespace Tolvane::TolvaneData;

bool readCabinet(const juce::File& file, Cabinet& cabinet, int32_t* index)
{
    const std::string path = file.getFullPathName().toStdString();
    juce::FileInputStream input(file);
    if (!input.openedOk())
    {
        fail("cannot open " + path + ": " + input.getStatus().getErrorMessage().toStdString());
        return false;
    }
    Lowrig::InStreamWrapper stream(input);
    const Result result = readCabinetFile(stream, cabinet, index);
    if (!result.ok)
    {
        fail("cannot read cabinet file " + path + ": " + result.message);
        return false;
    }
    return true;
}

bool loadCabinetForImport(const juce::File& source, const FittingSteps& steps, Cabinet& cabinet)
{
    if (source.hasFileExtension("cab"))
    {
        if (changesTheImport(steps))
        {
            fail("cannot fit " + source.getFullPathName().toStdString() +
                 ": the fitting steps apply to WAV and AIFF files, not to a cabinet file");
            return false;
        }
        if (!readCabinet(source, cabinet, nullptr))
            return false;
        if (!hasOnlyFiniteSamples(cabinet))
        {
            fail("cannot import " + source.getFullPathName().toStdString() +
                 ": it holds samples that are not finite numbers");
            return false;
        }
        return true;
    }
    if (!source.existsAsFile())
    {
        fail("cannot open " + source.getFullPathName().toStdString() + ": no such file");
        return false;
    }
    const Result result = importCabinet(source.getFullPathName().toRawUTF8(), steps, cabinet.samples);
    if (!result.ok)
    {
        fail("cannot import " + source.getFullPathName().toStdString() +
             ": not a supported WAV or AIFF file (" + result.message + ")");
        return false;
    }
    cabinet.name = source.getFileNameWithoutExtension().toStdString();
    return true;
}

bool parseSlot(const std::string& text, int32_t& slot)
{
    if (text.size() != 1 || text[0] < '0' || text[0] >= static_cast<char>('0' + cabinetSlotCount))
        return false;
    slot = text[0] - '0';
    return true;
}
