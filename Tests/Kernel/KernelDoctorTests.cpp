/*
 * Runs the tool's doctor command as a process against virtual hidraw devices and checks the lines
 * it prints and its exit code: 0 with nothing wrong, 1 with a problem. The tests set the stage
 * first, by hiding the machine's udev rules under empty mounts, starting a udev daemon, dropping
 * to an unprivileged user, keeping the node busy or silencing the device, and then look for the
 * expected lines in the output. The mounts and the daemon need root and change the machine while a
 * test runs.
 */
#include "TempFolder.h"
#include "VirtualDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/mount.h>
#include <unistd.h>

// lowrig-tool doctor inside the virtual machine, against virtual devices and a real udev: a root-only
// node seen by an unprivileged user, a missing rule, a node held by another program, a device that
// never answers.

namespace
{
// Starts the tool under another user and group. The extra groups are cleared too, as one of root's
// could still grant access to the node.
const std::vector<std::string> asNobody = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};

// An empty tmpfs over a folder for the length of a test: the machine's own files stay untouched.
class EmptiedFolder
{
public:
    explicit EmptiedFolder(const std::string& where) : folder(where)
    {
        // Mounting fails without root, so tests must ask isMounted() before they write here:
        // otherwise the files would land in the machine's real folder.
        mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "mode=0755") == 0;
    }
    ~EmptiedFolder()
    {
        // Detached at once even if a process still has a file open in it, where a plain unmount
        // would fail as busy.
        if (mounted)
            ::umount2(folder.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same folder a second time, uncovering whatever lies below.
    EmptiedFolder(const EmptiedFolder&) = delete;
    EmptiedFolder& operator=(const EmptiedFolder&) = delete;
    bool isMounted() const { return mounted; }

private:
    const std::string folder;
    bool mounted = false;
};

juce::StringArray doctorLines(const ToolRun& run)
{
    juce::StringArray lines;
    lines.addLines(juce::String(run.out));
    lines.removeEmptyStrings();
    return lines;
}

bool hasLine(const ToolRun& run, const std::string& line)
{
    return doctorLines(run).contains(juce::String(line));
}

// For lines that end in something the test cannot know, such as a process number.
bool hasLineStarting(const ToolRun& run, const std::string& start)
{
    for (const auto& line : doctorLines(run))
    {
        if (line.startsWith(juce::String(start)))
            return true;
    }
    return false;
}

// The rule as the project ships it, and the command that installs it, as a user would type it.
juce::File shippedRule()
{
    return juce::File(LOWRIG_SOURCE_DIR).getChildFile("packaging/69-lowrig.rules");
}

std::string ruleInstallCommand(const std::string& elevate)
{
    // Rebuilt from the shipped file, so the expected command follows changes to the rule. Comments
    // and blank lines are left out; the rest become one quoted argument each, which printf writes
    // on its own line. Only tee is elevated, as a plain redirection would open the file with the
    // user's own rights.
    std::string command = "printf '%s\\n'";
    juce::StringArray lines;
    lines.addLines(shippedRule().loadFileAsString());
    for (const auto& line : lines)
    {
        if (line.isNotEmpty() && !line.startsWith("#"))
            command += " '" + line.toStdString() + "'";
    }
    return command + " | " + elevate + " tee /etc/udev/rules.d/69-lowrig.rules >/dev/null";
}

std::string outputOf(const std::string& command)
{
    std::string text;
    if (std::FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        for (size_t length; (length = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
            text.append(buffer, length);
        ::pclose(pipe);
    }
    return text;
}

std::string elevation()
{
    // Must choose as the doctor does, since the expected command lines contain the word.
    return ::access("/usr/bin/pkexec", X_OK) == 0 ? "pkexec" : "sudo";
}
} // namespace

TEST(KernelDoctor, FindsTheRuleAppliedByARealUdevAndNothingWrongForRoot)
{
    TempFolder temp;
    EmptiedFolder rules("/etc/udev/rules.d");
    ASSERT_TRUE(rules.isMounted());
    ASSERT_TRUE(shippedRule().copyFileTo(juce::File("/etc/udev/rules.d/69-lowrig.rules")));
    ASSERT_EQ(std::system("/lib/systemd/systemd-udevd --daemon >/dev/null 2>&1"), 0);
    VirtualDevice device(temp.get(), "device");
    ASSERT_FALSE(device.node().empty());
    // Replays the add event for the node, and settle waits until udev has handled it, so the tag
    // is there to be read below.
    EXPECT_EQ(std::system("udevadm trigger --action=add --subsystem-match=hidraw && udevadm settle"), 0);
    // The running udev gave the node the rule's tag, as the doctor's udevadm test says it would.
    EXPECT_NE(outputOf("udevadm info --query=property " + device.node()).find(":uaccess:"),
              std::string::npos);

    const ToolRun run = runTool(temp.get(), {"doctor"});
    EXPECT_EQ(std::system("udevadm control --exit"), 0);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(hasLine(run, "ok      node: " + device.node() +
                                 " (product 0x003F): owner root, group root, mode 0600; root may open it"))
        << run.out;
    EXPECT_TRUE(hasLine(run, "ok      rule: the rule is installed as /etc/udev/rules.d/69-lowrig.rules"))
        << run.out;
    EXPECT_TRUE(hasLine(run, "ok      rule: udev applies the rule to " + device.node() +
                                 " (it gets the uaccess tag)"))
        << run.out;
    EXPECT_TRUE(hasLine(run, "ok      holder: no other process has the device open")) << run.out;
    EXPECT_TRUE(
        hasLine(run, "ok      answer: " + device.node() + " (product 0x003F) answers as a Lowrig device"))
        << run.out;

    const ToolRun json = runTool(temp.get(), {"doctor", "--json"});
    EXPECT_EQ(json.exitCode, 0);
    const juce::var parsed = juce::JSON::parse(juce::String(json.out));
    ASSERT_TRUE(parsed.isObject()) << json.out;
    EXPECT_FALSE(static_cast<bool>(parsed["problem"]));
    // With nothing wrong each finding takes one line; a problem would add lines with its fix, and
    // the counts would differ.
    EXPECT_EQ(parsed["findings"].size(), doctorLines(run).size());
}

TEST(KernelDoctor, ARootOnlyNodeAndAMissingRuleGiveTheCommandsThatInstallIt)
{
    TempFolder temp;
    EmptiedFolder etcRules("/etc/udev/rules.d");
    EmptiedFolder libRules("/usr/lib/udev/rules.d");
    ASSERT_TRUE(etcRules.isMounted() && libRules.isMounted());
    VirtualDevice device(temp.get(), "device");
    ASSERT_FALSE(device.node().empty());

    // Runs as nobody, who cannot open a 0600 node of root's; root would get past the mode.
    const ToolRun run = RunningTool(temp.get(), {"doctor"}, {}, asNobody).finish();
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string nodeProblem =
        "PROBLEM node: " + device.node() +
        " (product 0x003F): owner root, group root, mode 0600; nobody may not open it";
    EXPECT_TRUE(hasLine(run, nodeProblem)) << run.out;
    EXPECT_TRUE(hasLine(run, "PROBLEM rule: 69-lowrig.rules is not installed where udev reads it "
                             "(/etc/udev/rules.d, /usr/lib/udev/rules.d, /lib/udev/rules.d)"))
        << run.out;
    EXPECT_TRUE(hasLine(run, "          " + ruleInstallCommand(elevation()))) << run.out;
    EXPECT_TRUE(hasLine(run, "          " + elevation() + " udevadm control --reload-rules")) << run.out;
    EXPECT_TRUE(
        hasLine(run, "          " + elevation() + " udevadm trigger --subsystem-match=hidraw --action=add"))
        << run.out;
    EXPECT_FALSE(hasLineStarting(run, "ok      answer:")) << run.out;
}

TEST(KernelDoctor, NamesTheProgramHoldingTheNode)
{
    TempFolder temp;
    VirtualDevice device(temp.get(), "device", "latency=50");
    ASSERT_FALSE(device.node().empty());
    RunningTool backup(temp.get(), {"device", "backup", "slow.bbu"},
                       {"XDG_CONFIG_HOME=" + temp.file("config").getFullPathName().toStdString()});
    // The added latency keeps the backup busy, and its first progress line shows that it has the
    // node open.
    ASSERT_TRUE(pollUntil([&] { return backup.errSoFar().find("backup: 0%") != std::string::npos; },
                          std::chrono::seconds(120),
                          [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }))
        << backup.errSoFar();

    const ToolRun run = runTool(temp.get(), {"doctor"});
    // Interrupted only after the doctor has finished looking; a backup cut short ends with 1.
    backup.signal(SIGINT);
    EXPECT_EQ(backup.finish().exitCode, 1);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        hasLineStarting(run, "PROBLEM holder: " + device.node() + " is open in lowrig-tool, process "))
        << run.out;
    EXPECT_TRUE(
        hasLine(run, "        fix: close that program (another editor, or lowrig-tool) and try again"))
        << run.out;
}

TEST(KernelDoctor, NamesADeviceThatNeverAnswersWithTheProductItReported)
{
    TempFolder temp;
    // Not the default 0x003F, so the line must show the product the device reported.
    VirtualDevice device(temp.get(), "device", "answers=none", "0x003C");
    ASSERT_FALSE(device.node().empty());
    const ToolRun run = runTool(temp.get(), {"doctor"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        hasLine(run, "PROBLEM answer: " + device.node() +
                         " (product 0x003C) is listed but does not answer (no answer to the ping within "
                         "its timeout)"))
        << run.out;
}
