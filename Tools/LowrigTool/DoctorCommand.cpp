// lowrig-tool doctor: why the device is not found, or cannot be opened, and the fix for each.

#include "DeviceSession.h"
#include "JSONText.h"
#include "ToolCommand.h"

#include "ConnectionDoctor/ConnectionDoctor.h"
#include "DeviceBackend/HIDBackend.h"
#include "EditorService/ServiceTypes.h"
#include "Launch/DeviceStack.h"

namespace
{
// Talks to the device at path as every device command does, to see whether it answers.
Lowrig::AnswerCheck probeDevice(const std::string& path)
{
    // AnyFirmware lets open succeed for a device whose refresh failed too, which is the case this
    // probe has to tell apart. With ReadyDevice such a device would be refused by open and the
    // test for silence below would not be reached.
    DeviceSession session;
    Lowrig::AnswerCheck check;
    // When open fails, check goes back as it was constructed: neither Silent nor Answered is set
    // here, because nothing was learned about whether the device replies.
    if (session.open(path, DeviceSession::Accepts::AnyFirmware) != 0)
        return check;
    // ErrorState alone does not mean silence, since a device can reply and still fail its refresh.
    // Only the exact not-answering message counts as Silent; an error with another message is
    // reported as Answered.
    const bool silent = session.getService().getState() == Lowrig::LowrigEditorService::ErrorState &&
                        session.getService().getErrorMessage() == Lowrig::notAnsweringMessage;
    check.outcome = silent ? Lowrig::AnswerCheck::Outcome::Silent : Lowrig::AnswerCheck::Outcome::Answered;
    if (silent)
        check.detail = "no answer to the ping within its timeout";
    return check;
}

// Assembles the object by hand, so each string taken from a finding goes through jsonString, while
// the fixed words true, false, ok and problem are written directly. A report without findings or a
// problem becomes {"problem": false, "findings": []} and a line break.
std::string jsonReport(const Lowrig::DoctorReport& report)
{
    std::string json =
        "{\"problem\": " + std::string(report.hasProblem() ? "true" : "false") + ", \"findings\": [";
    for (size_t i = 0; i < report.findings.size(); ++i)
    {
        const Lowrig::DoctorFinding& finding = report.findings[i];
        // The separator goes in front of each finding but the first, so that no comma is left
        // before the closing bracket. The commands inside a finding are joined the same way.
        json += std::string(i > 0 ? ", " : "") + "{\"verdict\": \"" +
                (finding.verdict == Lowrig::DoctorFinding::Verdict::Fine ? "ok" : "problem") +
                "\", \"topic\": " + jsonString(finding.topic) + ", \"text\": " + jsonString(finding.text) +
                ", \"fix\": " + jsonString(finding.fix) + ", \"commands\": [";
        for (size_t c = 0; c < finding.commands.size(); ++c)
            json += std::string(c > 0 ? ", " : "") + jsonString(finding.commands[c]);
        json += "]}";
    }
    return json + "]}\n";
}

int runDoctor(const Arguments& arguments, std::FILE* out)
{
    // This backend serves the examination itself. probeDevice opens its own DeviceSession with its
    // own device stack, so the two share no device handle in this code.
    const std::unique_ptr<Lowrig::IHIDBackend> backend = Lowrig::makeHIDBackend(launchOptions(), 0);
    backend->start();
    // The backend has to stay started until examineConnection returns, because its api is used
    // throughout the examination. The report is held by value, so it can still be formatted after
    // the stop.
    const Lowrig::DoctorReport report = Lowrig::examineConnection(backend->api(), {}, probeDevice);
    backend->stop();
    const std::string text = arguments.has("json") ? jsonReport(report) : Lowrig::doctorReportText(report);
    std::fputs(text.c_str(), out);
    // A problem found gives a failing status even though the report was printed in full, so a
    // script can test the exit status without reading the text.
    return report.hasProblem() ? exitFailure : 0;
}
} // namespace

std::vector<ToolCommand> doctorCommands()
{
    // Of the two option sets, the first is for options that take a value and the second for plain
    // flags, which is why json stands in the second. The 0 is the number of positional arguments.
    return {
        {"doctor",
         "",
         "[--json]",
         "say why the device is not found or cannot be opened, and how to fix it",
         "Looks at the Lowrig devices' hidraw nodes (owner, group, mode, whether this user may open\n"
         "them), whether the udev rule 69-lowrig.rules is installed and udev applies it to each node,\n"
         "another program holding a node, a sandbox or container hiding /dev/hidraw*, and a device that\n"
         "is listed but does not answer. Prints each finding with its fix, ready to copy into a support\n"
         "request; a fix that needs root is given as commands (pkexec, or sudo without it), never run.\n"
         "Exits with 1 when something is wrong.\n"
         "  --json         the same as one JSON object",
         {},
         {"json"},
         0,
         runDoctor},
    };
}
