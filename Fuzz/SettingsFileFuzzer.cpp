// The settings file as the editor opens it, over any bytes: JUCE reads only what the strict
// check takes, and a damaged file is moved aside whole, the settings starting empty.

#include "Bundles/SettingsFile.h"
#include "FuzzFile.h"
#include "FuzzInput.h"

#include <fstream>
#include <iterator>
#include <string>

namespace
{
std::string contentsOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzFile input;
    const std::string path = input.write(data, size);
    const std::string aside = path + ".damaged";
    juce::PropertiesFile::Options options = Lowrig::settingsOptions();
    options.doNotSave = true;
    const Lowrig::OpenedSettings opened = Lowrig::openSettingsFile(juce::File(path), options);
    FUZZ_CHECK(opened.file != nullptr);
    if (opened.notice.empty())
    {
        FUZZ_CHECK(opened.file->isValidFile());
        for (const auto& key : opened.file->getAllProperties().getAllKeys())
            FUZZ_CHECK(key.isNotEmpty());
        return 0;
    }
    FUZZ_CHECK(opened.file->getAllProperties().size() == 0);
    FUZZ_CHECK(contentsOf(aside) == std::string(reinterpret_cast<const char*>(data), size));
    std::remove(aside.c_str());
    return 0;
}
