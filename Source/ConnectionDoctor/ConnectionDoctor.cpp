/*
 * Finds out why the device cannot be reached and words each result as a finding with a remedy.
 * examineConnection lists the matching HID nodes, then passes the same nodes through checks of
 * access, udev rule, other users of the node, sandbox and answer. Earlier checks fill fields of
 * Node that later ones read, so their order matters. Findings gather in one DoctorReport, which
 * doctorReportText prints in that order. Outside facts come through DoctorPlaces, the HID
 * interface and the system's own calls.
 */
#include "ConnectionDoctor/ConnectionDoctor.h"

#include "ConnectionDoctor/ProgramRunner.h"
#include "DeviceLink/DeviceLock.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Lowrig
{

namespace
{
// examineConnection's message for an absent device spells out these ids in its text, so a change
// here needs one there.
constexpr uint16_t vendorID = 0x04D8;
constexpr uint16_t productIds[] = {0x003F, 0x003C};
// Ten seconds for one run of the default program runner.
constexpr int udevadmTimeoutMs = 10000;

using Verdict = DoctorFinding::Verdict;

// Filled in stages: listNodes sets path and productId, examineNodes sets visible and mayOpen, and
// examineHolders adds the holders. A node that is not visible keeps mayOpen false and holders
// empty, so empty holders there mean unchecked, not free.
struct Node
{
    std::string path;
    uint16_t productId = 0;
    bool visible = false; // the node exists in this program's /dev
    bool mayOpen = false;
    std::vector<std::string> holders;
};

std::string productText(uint16_t productId)
{
    // "0x003F" takes six characters and the terminator; four hex digits hold any uint16_t.
    char text[8];
    std::snprintf(text, sizeof(text), "0x%04X", static_cast<unsigned>(productId));
    return text;
}

std::string modeText(mode_t mode)
{
    char text[8];
    // The mask drops the file type and keeps the permission bits: a character device's 020660
    // becomes 0660.
    std::snprintf(text, sizeof(text), "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

std::string userName(uid_t uid)
{
    const passwd* entry = ::getpwuid(uid);
    // An id without an entry, as is common in containers, is shown as its number.
    return entry != nullptr ? entry->pw_name : std::to_string(uid);
}

std::string groupName(gid_t gid)
{
    const group* entry = ::getgrgid(gid);
    return entry != nullptr ? entry->gr_name : std::to_string(gid);
}

bool exists(const std::string& path)
{
    struct stat info;
    // False also when the path cannot be reached for lack of permission, not only when it is
    // absent.
    return ::stat(path.c_str(), &info) == 0;
}

// A file that cannot be opened gives an empty string. Trailing line ends are removed so that the
// text can stand inside a sentence.
std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// A folder that cannot be opened gives an empty list, the same as an empty folder; a caller that
// has to tell them apart checks access first, as processesHolding does.
std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* listing = ::opendir(folder.c_str()))
    {
        while (const dirent* entry = ::readdir(listing))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(listing);
    }
    // readdir promises no order; sorting keeps reports the same from run to run. The order is by
    // text, so "10" comes before "9".
    std::sort(names.begin(), names.end());
    return names;
}

std::string programPath(const DoctorPlaces& places, const std::string& name)
{
    // The first folder that has an executable of this name wins, as in a PATH search. An empty
    // result means that none has.
    for (const std::string& folder : places.programFolders)
    {
        const std::string path = folder + "/" + name;
        if (::access(path.c_str(), X_OK) == 0)
            return path;
    }
    return {};
}

std::vector<Node> listNodes(Tolvane::IHIDAPI& api)
{
    std::vector<Node> nodes;
    // Product id 0 matches any product in hidapi, so one enumeration covers both products and the
    // loop picks them out.
    hid_device_info* devices = api.enumerate(vendorID, 0);
    for (const hid_device_info* device = devices; device != nullptr; device = device->next)
    {
        if (device->path == nullptr || std::find(std::begin(productIds), std::end(productIds),
                                                 device->product_id) == std::end(productIds))
            continue;
        Node node;
        // The path is copied into a string because the device list is freed before the nodes are
        // used.
        node.path = device->path;
        node.productId = device->product_id;
        nodes.push_back(node);
    }
    api.freeEnumeration(devices);
    return nodes;
}

// The processes other than this one that have path open, as "NAME (process PID)"; unreadable is
// set when some processes' open files could not be looked at.
std::vector<std::string> processesHolding(const DoctorPlaces& places, const std::string& path,
                                          bool& unreadable)
{
    std::vector<std::string> holders;
    const std::string self = std::to_string(::getpid());
    for (const std::string& pid : folderEntries(places.procFolder))
    {
        // Only names made of digits are processes in /proc; entries such as "self" and "sys" are
        // passed over. This program's own descriptors are no conflict.
        if (pid == self || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string fdFolder = places.procFolder + "/" + pid + "/fd";
        // Without this test an unreadable fd folder would look like a process with no open files,
        // and the report would claim more than is known.
        if (::access(fdFolder.c_str(), R_OK | X_OK) != 0)
        {
            unreadable = true;
            continue;
        }
        for (const std::string& fd : folderEntries(fdFolder))
        {
            char target[4096];
            // readlink writes no terminator, so the length it returns bounds the text. A link that
            // cannot be read, such as one for a descriptor closed since the listing, is passed
            // over.
            const ssize_t length = ::readlink((fdFolder + "/" + fd).c_str(), target, sizeof(target) - 1);
            if (length <= 0 || std::string(target, static_cast<size_t>(length)) != path)
                continue;
            holders.push_back(readText(places.procFolder + "/" + pid + "/comm") + " (process " + pid + ")");
            // One match is enough: a process that has the node open several times is listed once.
            break;
        }
    }
    return holders;
}

// Whether udevadm test's property list gives the node the tag that opens it to the user at the seat.
bool givesUaccess(const std::string& output)
{
    for (size_t start = 0; start < output.size();)
    {
        // Without a final newline find gives npos, and min turns that into the end of the text.
        // For "A\nTAGS=:uaccess:", 16 characters long, start goes 0, 2, 17 and the loop ends.
        const size_t end = std::min(output.find('\n', start), output.size());
        const std::string line = output.substr(start, end - start);
        // The match at position 0 keeps out names that merely end in TAGS, such as CURRENT_TAGS.
        // The colons on both sides keep out tags that only contain the word.
        if (line.rfind("TAGS=", 0) == 0 && line.find(":uaccess:") != std::string::npos)
            return true;
        start = end + 1;
    }
    return false;
}

std::string elevation(const DoctorPlaces& places)
{
    // sudo is the fallback and is not looked for, so the commands may name it where it is not
    // installed.
    return programPath(places, "pkexec").empty() ? "sudo" : "pkexec";
}

// The commands that install the rule and make udev apply it to devices already attached.
std::vector<std::string> ruleCommands(const DoctorPlaces& places)
{
    const std::string elevate = elevation(places);
    // The shell's printf repeats its format for each argument, so each quoted rule line comes out
    // as a line of its own.
    std::string printLines = "printf '%s\\n'";
    std::string text = udevRuleText;
    for (size_t start = 0; start < text.size();)
    {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        // Comments and empty lines are left out to keep the command short. The lines are put in
        // single quotes as they are, so udevRuleText must not contain a single quote.
        if (!line.empty() && line[0] != '#')
            printLines += " '" + line + "'";
        start = end + 1;
    }
    // tee is what runs with raised rights, because a redirection into /etc would be opened by the
    // user's own shell. The order counts: udev has to reload the rules before the trigger replays
    // the add event for nodes already present.
    return {printLines + " | " + elevate + " tee /etc/udev/rules.d/" + udevRuleName + " >/dev/null",
            elevate + " udevadm control --reload-rules",
            elevate + " udevadm trigger --subsystem-match=hidraw --action=add"};
}

DoctorFinding finding(Verdict verdict, const std::string& topic, const std::string& text,
                      const std::string& fix = {}, std::vector<std::string> commands = {})
{
    return DoctorFinding{verdict, topic, text, fix, std::move(commands)};
}

// Gives one finding for each node and sets the two flags that the later checks rely on. It has to
// run first: the others would take an unexamined node for an invisible one.
void examineNodes(std::vector<Node>& nodes, DoctorReport& report, const DoctorPlaces& places)
{
    const std::string user = userName(::geteuid());
    for (Node& node : nodes)
    {
        struct stat info;
        node.visible = ::stat(node.path.c_str(), &info) == 0;
        const std::string name = node.path + " (product " + productText(node.productId) + ")";
        if (!node.visible)
        {
            report.findings.push_back(finding(
                Verdict::Problem, "node",
                "the kernel has the device " + name + ", but the node is not visible to this program",
                "a sandbox or container hides /dev/hidraw*: give it access to the device (see below)"));
            // info was not filled by the failed stat, so nothing below may use it.
            continue;
        }
        // access asks about permission without opening the node, so the device is not disturbed.
        // Both directions are required, as the device is written to as well as read.
        node.mayOpen = ::access(node.path.c_str(), R_OK | W_OK) == 0;
        const std::string facts = name + ": owner " + userName(info.st_uid) + ", group " +
                                  groupName(info.st_gid) + ", mode " + modeText(info.st_mode);
        if (node.mayOpen)
            report.findings.push_back(finding(Verdict::Fine, "node", facts + "; " + user + " may open it"));
        else
            report.findings.push_back(finding(
                Verdict::Problem, "node", facts + "; " + user + " may not open it",
                "install the udev rule " + std::string(udevRuleName) +
                    ", which lets the user at the computer open the device, then unplug the device and "
                    "plug it in again",
                ruleCommands(places)));
    }
}

// Tells apart a rule that is missing, one that is present but cannot be tried, and one that is
// tried on each visible node. The last case can give a Fine finding for the installed file and a
// Problem for a node it does not reach.
void examineRule(const std::vector<Node>& nodes, DoctorReport& report, const DoctorPlaces& places)
{
    std::string installed;
    std::string folders;
    for (const std::string& folder : places.ruleFolders)
    {
        // The loop goes on after the rule is found, but installed keeps the first folder's file.
        // The joined list is used only in the message for a missing rule.
        folders += (folders.empty() ? "" : ", ") + folder;
        if (installed.empty() && exists(folder + "/" + udevRuleName))
            installed = folder + "/" + udevRuleName;
    }
    if (installed.empty())
    {
        report.findings.push_back(finding(
            Verdict::Problem, "rule",
            std::string(udevRuleName) + " is not installed where udev reads it (" + folders + ")",
            "install it and let udev apply it (the commands below), then unplug the device and plug it "
            "in again",
            ruleCommands(places)));
        return;
    }
    const std::string udevadm = programPath(places, "udevadm");
    // Without udevadm there is no evidence against the rule, so the finding stays Fine and says
    // that it was not tried.
    if (udevadm.empty())
    {
        report.findings.push_back(
            finding(Verdict::Fine, "rule",
                    "the rule is installed as " + installed +
                        " (udevadm is not installed, so it was not tried on the nodes)"));
        return;
    }
    report.findings.push_back(finding(Verdict::Fine, "rule", "the rule is installed as " + installed));
    for (const Node& node : nodes)
    {
        if (!node.visible)
            continue;
        // "/dev/hidraw3" gives "hidraw3". A path without a slash is kept whole, because npos + 1
        // is 0.
        const std::string kernelName = node.path.substr(node.path.find_last_of('/') + 1);
        // udevadm test works through the rules for the device and prints the resulting properties.
        // Empty output has no TAGS line and so counts as a rule that does not apply.
        const std::string output =
            places.runProgram({udevadm, "test", places.sysClassHidraw + "/" + kernelName});
        if (givesUaccess(output))
            report.findings.push_back(
                finding(Verdict::Fine, "rule",
                        "udev applies the rule to " + node.path + " (it gets the uaccess tag)"));
        else
            report.findings.push_back(finding(
                Verdict::Problem, "rule",
                "udev does not apply " + installed + " to " + node.path +
                    " (udevadm test gives it no uaccess tag): the installed rule may not be this program's",
                "install this program's rule (the commands below), then unplug the device and plug it in "
                "again",
                ruleCommands(places)));
    }
}

// Looks for other users of each node in two ways: the lock file, which programs using DeviceLock
// hold, and the open files listed in /proc, which also reveal programs that know nothing of the
// lock.
void examineHolders(std::vector<Node>& nodes, DoctorReport& report, Tolvane::IHIDAPI& api,
                    const DoctorPlaces& places)
{
    // Shared by all nodes: one process that could not be looked at is enough to weaken the closing
    // statement.
    bool unreadable = false;
    for (Node& node : nodes)
    {
        if (!node.visible)
            continue;
        const std::string lockFile = api.lockFileFor(node.path.c_str());
        std::unique_ptr<Tolvane::DeviceLock> probe;
        // An empty name means there is no lock file to try. Only HeldElsewhere counts as a holder;
        // other outcomes say nothing about another program.
        if (!lockFile.empty() &&
            Tolvane::DeviceLock::tryTake(lockFile, probe) == Tolvane::DeviceLock::Attempt::HeldElsewhere)
            node.holders.push_back(Tolvane::DeviceLock::describeHolder(lockFile) + ", which holds its lock");
        // A successful try may have handed over the lock itself. It is dropped at once, so that
        // this check does not become a holder in the way of others or of the answer check.
        probe.reset();
        for (const std::string& holder : processesHolding(places, node.path, unreadable))
        {
            if (std::find_if(node.holders.begin(), node.holders.end(),
                             [&](const std::string& known) {
                                 // Compares only the first word, so that the lock's holder is not
                                 // listed again from /proc. If "editor (process 42)" is known,
                                 // "editor (process 57)" starts with the same "editor" and is left
                                 // out too.
                                 return known.rfind(holder.substr(0, holder.find(' ')), 0) == 0;
                             }) == node.holders.end())
                node.holders.push_back(holder);
        }
        if (node.holders.empty())
            continue;
        std::string names;
        for (const std::string& holder : node.holders)
            names += (names.empty() ? "" : "; ") + holder;
        report.findings.push_back(
            finding(Verdict::Problem, "holder", node.path + " is open in " + names,
                    "close that program (another editor, or lowrig-tool) and try again"));
    }
    // With no visible node nothing was checked, and a statement that the device is free would be
    // unfounded. An empty node list gives false here as well.
    const bool anyVisible =
        std::any_of(nodes.begin(), nodes.end(), [](const Node& node) { return node.visible; });
    if (anyVisible &&
        std::all_of(nodes.begin(), nodes.end(), [](const Node& node) { return node.holders.empty(); }))
        report.findings.push_back(finding(Verdict::Fine, "holder",
                                          unreadable ? "no process of this user has the device open (other "
                                                       "users' processes cannot be looked at)"
                                                     : "no other process has the device open"));
}

// Reports the first surroundings that match, in the order Flatpak, Snap, container. Being in a
// sandbox is a Problem only when a node is hidden; otherwise it is stated as Fine, without a fix.
// With no nodes at all nothing counts as hidden.
void examineSandbox(const std::vector<Node>& nodes, DoctorReport& report, const DoctorPlaces& places)
{
    const bool hidden =
        std::any_of(nodes.begin(), nodes.end(), [](const Node& node) { return !node.visible; });
    const Verdict verdict = hidden ? Verdict::Problem : Verdict::Fine;
    // The fix only where the sandbox hides a node.
    const auto fixWhenHidden = [hidden](const char* fix)
    {
        return hidden ? std::string(fix) : std::string();
    };
    char exe[4096];
    const ssize_t length = ::readlink((places.procFolder + "/self/exe").c_str(), exe, sizeof(exe) - 1);
    // A link that cannot be read leaves program empty, which simply does not match the Snap
    // prefix.
    const std::string program = length > 0 ? std::string(exe, static_cast<size_t>(length)) : std::string();
    if (exists(places.flatpakInfo))
        report.findings.push_back(
            finding(verdict, "sandbox",
                    "this program runs inside Flatpak, which shows /dev/hidraw* only when allowed",
                    fixWhenHidden(
                        "allow it the devices: flatpak override --user --device=all, then start it again")));
    else if (program.rfind("/snap/", 0) == 0)
        report.findings.push_back(
            finding(verdict, "sandbox",
                    "this program runs as a Snap, which shows /dev/hidraw* only through "
                    "the raw-usb interface",
                    fixWhenHidden("connect it: snap connect with the snap's raw-usb plug, then "
                                  "start it again")));
    else if (std::any_of(places.containerMarks.begin(), places.containerMarks.end(), exists))
        report.findings.push_back(
            finding(verdict, "sandbox",
                    "this program runs in a container, which has only the devices it was "
                    "given",
                    fixWhenHidden("start the container with the device, --device "
                                  "/dev/hidrawN (from the host's list)")));
    else
        report.findings.push_back(
            finding(Verdict::Fine, "sandbox", "no sandbox or container hides /dev/hidraw*"));
}

// Asks each usable node whether a Lowrig device is behind it. It depends on the results of
// examineNodes and examineHolders, so it comes last.
void examineAnswers(const std::vector<Node>& nodes, DoctorReport& report,
                    const std::function<AnswerCheck(const std::string&)>& probe)
{
    for (const Node& node : nodes)
    {
        // A node that is hidden, forbidden or held already has its Problem finding, and a probe
        // would only fail for that known reason. An empty probe turns the whole check off.
        if (!node.visible || !node.mayOpen || !node.holders.empty() || !probe)
            continue;
        const AnswerCheck check = probe(node.path);
        const std::string name = node.path + " (product " + productText(node.productId) + ")";
        // An outcome other than Answered or Silent adds no finding.
        if (check.outcome == AnswerCheck::Outcome::Answered)
            report.findings.push_back(finding(Verdict::Fine, "answer", name + " answers as a Lowrig device"));
        else if (check.outcome == AnswerCheck::Outcome::Silent)
            report.findings.push_back(finding(Verdict::Problem, "answer",
                                              name + " is listed but does not answer" +
                                                  (check.detail.empty() ? "" : " (" + check.detail + ")"),
                                              "it may be another board that uses the same USB ids "
                                              "(Microchip's generic ones), or its firmware has "
                                              "stopped: unplug it and plug it in again"));
    }
}
} // namespace

bool DoctorReport::hasProblem() const
{
    // A report without findings has no problem.
    return std::any_of(findings.begin(), findings.end(),
                       [](const DoctorFinding& entry) { return entry.verdict == Verdict::Problem; });
}

DoctorReport examineConnection(Tolvane::IHIDAPI& api, const DoctorPlaces& givenPlaces,
                               const std::function<AnswerCheck(const std::string& path)>& probe)
{
    // The caller's places are const, so the default runner is put into a copy.
    DoctorPlaces places = givenPlaces;
    if (!places.runProgram)
        places.runProgram = [](const std::vector<std::string>& words)
        {
            return runProgramForOutput(words, udevadmTimeoutMs);
        };
    DoctorReport report;
    std::vector<Node> nodes = listNodes(api);
    // The remaining checks still run without nodes: a missing rule or a sandbox is worth reporting
    // before the device is plugged in. The checks that go node by node then add nothing.
    if (nodes.empty())
        report.findings.push_back(
            finding(Verdict::Problem, "node",
                    "no Lowrig device is attached: no HID device with vendor 0x04D8 and "
                    "product 0x003F or 0x003C",
                    "plug it in with a USB cable that carries data, straight into the "
                    "computer rather than through a hub"));
    // examineNodes sets visible and mayOpen for the checks after it, and examineHolders has to
    // precede examineAnswers, which leaves held nodes alone.
    examineNodes(nodes, report, places);
    examineRule(nodes, report, places);
    examineHolders(nodes, report, api, places);
    examineSandbox(nodes, report, places);
    examineAnswers(nodes, report, probe);
    return report;
}

std::string doctorReportText(const DoctorReport& report)
{
    std::string text;
    for (const DoctorFinding& entry : report.findings)
    {
        // Both labels are eight characters wide, so the topics line up; the fix is indented by the
        // same eight and its commands by ten. A Fine finding reads "ok      sandbox: no sandbox or
        // container hides /dev/hidraw*".
        text += std::string(entry.verdict == Verdict::Fine ? "ok      " : "PROBLEM ") + entry.topic + ": " +
                entry.text + "\n";
        if (!entry.fix.empty())
            text += "        fix: " + entry.fix + "\n";
        // Each command has a line to itself without any prefix but spaces, so it can be copied
        // into a shell as it stands.
        for (const std::string& command : entry.commands)
            text += "          " + command + "\n";
    }
    return text;
}

} // namespace Lowrig
