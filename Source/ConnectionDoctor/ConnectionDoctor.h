#pragma once

#include "DeviceLink/HIDAPI.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Lowrig
{

// One thing the connection doctor looked at, in plain words, with the fix when something is wrong.
struct DoctorFinding
{
    enum class Verdict
    {
        Fine,
        Problem,
    };
    Verdict verdict = Verdict::Fine;
    std::string topic; // "node", "rule", "holder", "sandbox", "answer"
    std::string text;
    std::string fix;
    // The exact commands of the fix, for the user to run (or to click): the doctor never runs them.
    std::vector<std::string> commands;
};

struct DoctorReport
{
    std::vector<DoctorFinding> findings;
    bool hasProblem() const;
};

// Where the doctor looks; the real system's places by default, so that a test can point it at a
// folder of its own.
struct DoctorPlaces
{
    std::vector<std::string> ruleFolders{"/etc/udev/rules.d", "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};
    std::string procFolder = "/proc";
    std::string sysClassHidraw = "/sys/class/hidraw";
    // Programs the fixes and checks use, found in these folders.
    std::vector<std::string> programFolders{"/usr/bin", "/bin", "/usr/sbin", "/sbin"};
    // Files whose presence says the program runs in a sandbox.
    std::string flatpakInfo = "/.flatpak-info";
    std::vector<std::string> containerMarks{"/.dockerenv", "/run/.containerenv"};
    // Runs a program with its words and returns what it printed on both streams; the default runs it
    // for real, with a time limit.
    std::function<std::string(const std::vector<std::string>&)> runProgram;
};

// The answer of a device the caller tried to talk to, for the finding about it.
struct AnswerCheck
{
    enum class Outcome
    {
        Answered,
        Silent,    // listed, opened, but does not answer
        NotProbed, // could not be opened or is held: the other findings say why
    };
    Outcome outcome = Outcome::NotProbed;
    std::string detail; // what went wrong, for Silent
};

// Looks at everything that keeps a Lowrig device from being found or opened: the hidraw nodes
// (owner, group, mode, whether this user may open them), the udev rule and whether it matches each
// node, another process holding a node, a sandbox hiding the nodes, and a device that is listed
// but does not answer (through probe, which the caller runs with its own device stack).
// Any thread, the window's runs off the GUI thread: of api it calls only enumerate, which the real
// hidapi (hidraw) and the simulated bus both allow on any thread, and lockFileFor. It takes a second
// or so (udevadm, /proc).
DoctorReport examineConnection(Tolvane::IHIDAPI& api, const DoctorPlaces& places,
                               const std::function<AnswerCheck(const std::string& path)>& probe);

// The report to copy into a support request: one paragraph per finding.
std::string doctorReportText(const DoctorReport& report);
std::string doctorReportJSON(const DoctorReport& report);

// The rule file's name and text, as the project installs it.
extern const char* const udevRuleName;
extern const char* const udevRuleText;

} // namespace Lowrig
