/*
 * Turns a reader's raw output pointers into a value that tests can keep and compare. Constructing
 * a DecodedAudio runs the reader, copies both sides into vectors and frees the arrays, so no
 * ownership reaches the caller.
 */
#pragma once

#include "CabinetImport/AudioFileReader.h"

#include <vector>

// Runs one of the readers with every output given and keeps what it reported.
struct DecodedAudio
{
    using Reader = bool (*)(const char*, double**, double**, int*, int*, bool*, Tolvane::waverror*);

    DecodedAudio(Reader reader, const char* path)
    {
        double* leftArray = nullptr;
        double* rightArray = nullptr;
        ok = reader(path, &leftArray, &rightArray, &frames, &sampleRate, &mono, &failure);
        // After a refusal the vectors stay empty. The arrays are freed either way, as delete[]
        // accepts null.
        if (ok)
        {
            left.assign(leftArray, leftArray + frames);
            right.assign(rightArray, rightArray + frames);
        }
        delete[] leftArray;
        delete[] rightArray;
    }

    // These defaults are set before the constructor's body runs, so -1 remains visible where a
    // reader writes nothing.
    bool ok = false;
    Tolvane::waverror failure{};
    std::vector<double> left;
    std::vector<double> right;
    int frames = -1;
    int sampleRate = -1;
    bool mono = false;
};

inline DecodedAudio decodeWav(const char* path)
{
    return DecodedAudio(Tolvane::readWavFile, path);
}

inline DecodedAudio decodeAiff(const char* path)
{
    return DecodedAudio(Tolvane::readAiffFile, path);
}
