#pragma once

#include "DataFiles/TolvaneStreams.h"

#include <juce_core/juce_core.h>

// Adapters that let the file readers and writers work on JUCE streams. The JUCE stream is
// borrowed and must outlive the adapter; an adapter is used by one thread at a time.

namespace Lowrig
{

class InStreamWrapper : public Tolvane::IInputStream
{
public:
    explicit InStreamWrapper(juce::InputStream& stream);

    // Fails with "Stream read failed" when the JUCE stream reports a negative count.
    Tolvane::Result read(void* buffer, size_t size, size_t& bytesRead) override;
    // True once a read gave no bytes, or when the JUCE stream says so: some JUCE streams (a zip
    // entry shorter than its header claims) give nothing without ever reporting the end.
    bool isExhausted() override;

private:
    juce::InputStream& stream;
    bool ended = false;
};

class OutStreamWrapper : public Tolvane::IOutputStream
{
public:
    explicit OutStreamWrapper(juce::OutputStream& stream);

    // Fails with "Stream write failed" when the JUCE stream refuses the bytes (a full disk, say).
    Tolvane::Result write(const void* data, size_t size) override;

private:
    juce::OutputStream& stream;
};

} // namespace Lowrig
