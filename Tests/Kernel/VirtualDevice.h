#pragma once

#include "Await.h"
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>

// `lowrig-tool virtual-device` running for a test: a Lowrig device the kernel lists as a hidraw
// node. Each one has its own state file in folder, so that one plugged in again is the same device.
class VirtualDevice
{
public:
    // Starts a device with these options ("latency=20", ...) and waits for its node.
    VirtualDevice(const juce::File& folder, const std::string& name, const std::string& options = "",
                  const std::string& product = "0x003F")
        : stateFile(folder.getChildFile(name + ".state").getFullPathName().toStdString()),
          tool(folder, {"virtual-device", "--product", product, withState(options)})
    {
        awaitNode();
    }
    ~VirtualDevice() { unplug(); }
    VirtualDevice(const VirtualDevice&) = delete;
    VirtualDevice& operator=(const VirtualDevice&) = delete;

    // The node of the device's latest arrival, "/dev/hidraw0" say; empty when it did not come.
    const std::string& node() const { return currentNode; }
    // Waits for the device's next arrival under a node (after a firmware restart); returns it.
    const std::string& awaitNextNode()
    {
        awaitNode();
        return currentNode;
    }
    // Ends the command as SIGTERM does: the kernel's device goes, as at an unplug. Returns the
    // command's exit status (-1 when it did not exit).
    int unplug()
    {
        if (finished)
            return exitCode;
        tool.signal(SIGTERM);
        const ToolRun run = tool.finish();
        finished = true;
        exitCode = run.exitCode;
        output = run.out + run.err;
        return exitCode;
    }
    const std::string& finalOutput() const { return output; }

private:
    std::string withState(const std::string& options) const
    {
        return "state=" + stateFile + (options.empty() ? "" : "," + options);
    }

    void awaitNode()
    {
        const std::string mark = "virtual device at ";
        const size_t line = arrivals;
        std::string out;
        // Under TCG a new device takes the kernel a while.
        const bool arrived = pollUntil(
            [&]
            {
                out = tool.outSoFar();
                return countOf(out, mark) > line &&
                       out.find('\n', nthMark(out, mark, line)) != std::string::npos;
            },
            std::chrono::seconds(60), [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
        if (!arrived)
        {
            ADD_FAILURE() << "the virtual device did not arrive: " << out << tool.errSoFar();
            currentNode.clear();
            return;
        }
        const size_t start = nthMark(out, mark, line) + mark.size();
        currentNode = out.substr(start, out.find('\n', start) - start);
        arrivals = line + 1;
    }

    static size_t countOf(const std::string& text, const std::string& mark)
    {
        size_t count = 0;
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
            ++count;
        return count;
    }

    static size_t nthMark(const std::string& text, const std::string& mark, size_t n)
    {
        size_t at = text.find(mark);
        for (size_t i = 0; i < n && at != std::string::npos; ++i)
            at = text.find(mark, at + 1);
        return at;
    }

    const std::string stateFile;
    RunningTool tool;
    std::string currentNode;
    size_t arrivals = 0;
    bool finished = false;
    int exitCode = -1;
    std::string output;
};
