#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// For targets whose parser takes a path: one file per process, in the temporary folder, holding
// the current input.
class FuzzFile
{
public:
    FuzzFile()
        : path((std::filesystem::temp_directory_path() / ("lowrig-fuzz-" + std::to_string(getpid()) + ".bin"))
                   .string())
    {
    }
    ~FuzzFile() { std::remove(path.c_str()); }

    // Replaces the file's contents with the input; returns its path.
    const char* write(const uint8_t* data, size_t size)
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const bool written = file != nullptr && std::fwrite(data, 1, size, file) == size;
        if (file == nullptr || std::fclose(file) != 0 || !written)
        {
            std::perror(path.c_str());
            std::abort();
        }
        return path.c_str();
    }

private:
    std::string path;
};
