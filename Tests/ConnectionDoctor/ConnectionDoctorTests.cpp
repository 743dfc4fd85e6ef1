/*
 * Runs the connection doctor's examination against a temporary folder and a simulated bus, so the
 * findings do not depend on the machine's own rules, programs or devices. The fixture points each
 * place the doctor looks at into that folder and replaces the running of programs with a stub that
 * records the words and returns prepared output. A test makes the files it needs, attaches
 * devices, calls examine and then reads the findings by topic or position.
 */
#include "ConnectionDoctor/ConnectionDoctor.h"
#include "SimulatedDevice/SimulatedHIDBus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The doctor's choices that the virtual machine's tests cannot reach: the fix with pkexec, a rule
// that udev does not apply, a node the kernel lists but this program cannot see. Over a simulated
// bus whose device paths are files of a folder of the test's own.

namespace
{
class DoctorFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/lowrig-doctor-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        for (const char* sub : {"/rules", "/bin", "/proc"})
            ASSERT_EQ(::mkdir((folder + sub).c_str(), 0755), 0);
        places.ruleFolders = {folder + "/rules"};
        places.programFolders = {folder + "/bin"};
        places.procFolder = folder + "/proc";
        // This file is never created, and the list of container marks is empty, so the doctor
        // finds neither a Flatpak nor a container.
        places.flatpakInfo = folder + "/no-flatpak";
        places.containerMarks = {};
        // Stands in for udevadm: nothing is started, and the last command line is kept for the
        // test to compare. It reads udevadmOutput at the time of the call, so a test may change
        // the text between examinations.
        places.runProgram = [this](const std::vector<std::string>& words)
        {
            ranWords = words;
            return udevadmOutput;
        };
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0); }

    void makeFile(const std::string& relative, mode_t mode)
    {
        // The temporary stream closes at the end of this statement, so the file is on disk before
        // chmod. The mode is set separately because the umask would affect the one the file is
        // created with.
        std::ofstream(folder + relative) << "x";
        ASSERT_EQ(::chmod((folder + relative).c_str(), mode), 0);
    }

    Lowrig::DoctorReport examine() { return Lowrig::examineConnection(bus, places, {}); }

    // Gives the first finding of the topic, or null if there is none. The pointer goes into the
    // report, which must therefore be kept in a variable while the finding is used.
    static const Lowrig::DoctorFinding* find(const Lowrig::DoctorReport& report, const std::string& topic)
    {
        for (const auto& finding : report.findings)
        {
            if (finding.topic == topic)
                return &finding;
        }
        return nullptr;
    }

    std::string folder;
    Lowrig::DoctorPlaces places;
    Simulation::SimulatedHIDBus bus;
    std::string udevadmOutput;
    std::vector<std::string> ranWords;
};
} // namespace

TEST_F(DoctorFolder, TheRuleFixUsesPkexecWhenItIsInstalledAndSudoOtherwise)
{
    // The order matters: pkexec stays in the folder once made, so the case without it has to come
    // first.
    for (const bool withPkexec : {false, true})
    {
        if (withPkexec)
            makeFile("/bin/pkexec", 0755);
        const Lowrig::DoctorReport report = examine();
        const Lowrig::DoctorFinding* rule = find(report, "rule");
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->verdict, Lowrig::DoctorFinding::Verdict::Problem);
        const std::string elevate = withPkexec ? "pkexec" : "sudo";
        // The steps build on each other: write the rule, have udev load it, then replay the add
        // event for hidraw devices already present.
        ASSERT_EQ(rule->commands.size(), 3u);
        // The elevated program is tee because a shell redirection to the rules file would be
        // opened with the user's own rights, not those of pkexec or sudo.
        EXPECT_NE(
            rule->commands[0].find(" | " + elevate + " tee /etc/udev/rules.d/69-lowrig.rules >/dev/null"),
            std::string::npos)
            << rule->commands[0];
        EXPECT_EQ(rule->commands[1], elevate + " udevadm control --reload-rules");
        EXPECT_EQ(rule->commands[2], elevate + " udevadm trigger --subsystem-match=hidraw --action=add");
    }
}

TEST_F(DoctorFolder, AnInstalledRuleIsTriedOnEachNodeAndAMissingTagIsAProblem)
{
    makeFile("/rules/69-lowrig.rules", 0644);
    makeFile("/bin/udevadm", 0755);
    // The node exists as a file here, unlike in the next test, so the doctor can go on to try the
    // rule on it.
    makeFile("/hidraw3", 0600);
    bus.attach(0x04D8, 0x003F, folder + "/hidraw3");
    // The two outputs differ in what decides the verdict: the first has the uaccess tag, the
    // second only seat.
    const struct
    {
        std::string output;
        Lowrig::DoctorFinding::Verdict verdict;
    } cases[] = {
        {"DEVNAME=/dev/hidraw3\nTAGS=:seat:uaccess:\nCURRENT_TAGS=:seat:uaccess:\n",
         Lowrig::DoctorFinding::Verdict::Fine},
        {"Reading rules file: /etc/udev/rules.d/69-lowrig.rules\nTAGS=:seat:\n",
         Lowrig::DoctorFinding::Verdict::Problem},
    };
    for (const auto& c : cases)
    {
        udevadmOutput = c.output;
        const Lowrig::DoctorReport report = examine();
        // The sysfs path takes the node's last name, hidraw3, and not the folder it was attached
        // under.
        EXPECT_EQ(ranWords,
                  (std::vector<std::string>{folder + "/bin/udevadm", "test", "/sys/class/hidraw/hidraw3"}));
        ASSERT_EQ(report.findings.size(), 5u) << Lowrig::doctorReportText(report);
        EXPECT_EQ(report.findings[2].topic, "rule");
        EXPECT_EQ(report.findings[2].verdict, c.verdict) << Lowrig::doctorReportText(report);
    }
}

TEST_F(DoctorFolder, ANodeTheKernelListsButThisProgramCannotSeeIsASandboxProblem)
{
    // No file is made at either path, so the bus lists nodes that cannot be seen. Only hidraw9 may
    // be reported, which the count of one at the end confirms.
    bus.attach(0x04D8, 0x003C, folder + "/hidraw9");
    bus.attach(0x04D8, 0x0001, folder + "/other");
    const Lowrig::DoctorReport report = examine();
    const Lowrig::DoctorFinding* node = find(report, "node");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->verdict, Lowrig::DoctorFinding::Verdict::Problem);
    EXPECT_EQ(node->text, "the kernel has the device " + folder +
                              "/hidraw9 (product 0x003C), but the node is not visible to this program");
    EXPECT_EQ(std::count_if(report.findings.begin(), report.findings.end(),
                            [](const auto& finding) { return finding.topic == "node"; }),
              1);
}
