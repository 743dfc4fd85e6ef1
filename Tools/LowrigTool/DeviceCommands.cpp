// device list, info, get, set, backup, restore, cab send, cab get and firmware.

#include "Bundles/IOUtils.h"
#include "Bundles/SafetyBackups.h"
#include "Bundles/SettingsFile.h"
#include "CabinetImport/CabinetExport.h"
#include "CabinetLoading.h"
#include "Commands/DeviceBackup.h"
#include "Commands/FirmwareSource.h"
#include "Commands/SafeRestore.h"
#include "DataFiles/TolvaneDataFile.h"
#include "DeviceSession.h"
#include "EditorService/ParameterText.h"
#include "FittingOptions.h"
#include "JSONText.h"
#include "ProgressDisplay.h"
#include "ToolCommand.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>

using namespace Tolvane;
using namespace Tolvane::TolvaneData;
using Commands::SourcedFirmware;
using Lowrig::LowrigEditorService;
using Lowrig::ParameterInfo;
using Lowrig::ParameterValue;
using State = Lowrig::LowrigEditorService::State;

namespace
{
// Each number is promoted to int by to_string, so 1, 2 and 0 give "1.2.0" and not characters.
std::string version(uint8_t major, uint8_t minor, uint8_t patch)
{
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

// Four hex digits, with a remark for one id: 0x003F gives "0x003F (normal)", 0x003C just "0x003C".
std::string productText(uint16_t product)
{
    char text[32];
    std::snprintf(text, sizeof(text), "0x%04X%s", static_cast<unsigned>(product),
                  product == 0x003F ? " (normal)" : "");
    return text;
}

// Opens the session for a command; 0 or the exit status after printing why not.
int openDevice(DeviceSession& session, const Arguments& arguments,
               DeviceSession::Accepts accepts = DeviceSession::Accepts::ReadyDevice)
{
    // An empty path stands for a command line without --device.
    return session.open(arguments.value("device", ""), accepts);
}

// Waits until the service leaves busy; false when interrupted first.
bool awaitStateOtherThan(DeviceSession& session, State busy)
{
    // Any other state ends the wait, an error included, so the caller has to look at the state
    // again.
    return session.waitUntil([&session, busy] { return session.getService().getState() != busy; });
}

// Prints why an operation failed, by the most telling cause, and returns the exit status. A device
// that went away is tested first, because the service's own message would then describe just a
// consequence of that. what names the failed operation and begins the line, except for a device
// that does not answer, which gets the session's own text.
int failFromService(DeviceSession& session, const std::string& what)
{
    if (!session.isStillAttached())
        return fail(what + ": the device at " + session.getPath() + " went away");
    if (session.getService().getErrorMessage() == Lowrig::notAnsweringMessage)
        return fail(session.notAnsweringText());
    return fail(what + ": " + session.getService().getErrorMessage());
}

// Lists the devices without opening any of them, so it also works for those this user may not
// open. The JSON form is printed piece by piece as one array on one line.
int listDevices(const Arguments& arguments, std::FILE* out)
{
    DeviceSession session;
    const auto devices = session.listDevices();
    const bool json = arguments.has("json");
    if (json)
        std::fprintf(out, "[");
    for (size_t i = 0; i < devices.size(); ++i)
    {
        const auto& device = devices[i];
        // Empty exactly when the device may be opened; the JSON form turns that into null.
        const std::string hint =
            device.mayOpen
                ? ""
                : "install the udev rule 69-lowrig.rules (see README) and plug the device in again";
        if (json)
        {
            // Room for "0x", four hex digits and the terminating zero.
            char product[8];
            std::snprintf(product, sizeof(product), "0x%04X", static_cast<unsigned>(device.productID));
            // The comma goes before each object but the first, so none trails. The strings made by
            // jsonString live until the end of this statement, which keeps their c_str() pointers
            // valid for the call.
            std::fprintf(
                out,
                "%s{\"path\": %s, \"productId\": \"%s\", \"mayOpen\": %s, \"inUseBy\": %s, \"hint\": %s}",
                i == 0 ? "" : ", ", jsonString(device.path).c_str(), product,
                device.mayOpen ? "true" : "false",
                device.inUseBy.empty() ? "null" : jsonString(device.inUseBy).c_str(),
                hint.empty() ? "null" : jsonString(hint).c_str());
            continue;
        }
        std::fprintf(out, "%s  product %s  %s%s\n", device.path.c_str(),
                     productText(device.productID).c_str(),
                     device.mayOpen ? "may be opened" : ("no permission to open: " + hint).c_str(),
                     device.inUseBy.empty() ? "" : ("  in use by " + device.inUseBy).c_str());
    }
    // Without devices the JSON form is "[]", which a script can parse; the sentence for people is
    // for the text form alone.
    if (json)
        std::fprintf(out, "]\n");
    else if (devices.empty())
        std::fprintf(out, "no Lowrig device is attached\n");
    return 0;
}

// Returns the value and fills info, which shownValue needs to turn that value into text; callers
// therefore fetch both together.
ParameterValue currentValue(LowrigEditorService& service, Lowrig::LowrigParamID id, ParameterInfo& info)
{
    ParameterValue value;
    service.getParameterInfo(id, info);
    service.getParameterValue(id, value);
    return value;
}

// One parameter as a JSON object, used by both info and get so that the two give the same fields.
// The number is written bare, the text form as a JSON string. Nine significant digits are enough
// to tell any two floats apart.
std::string parameterJSON(LowrigEditorService& service, Lowrig::LowrigParamID id)
{
    ParameterInfo info;
    const ParameterValue value = currentValue(service, id, info);
    char number[32];
    std::snprintf(number, sizeof(number), "%.9g", value.value);
    return std::string("{\"name\": ") + jsonString(Lowrig::parameterName(id).commandName) +
           ", \"id\": " + std::to_string(id) + ", \"value\": " + number +
           ", \"shown\": " + jsonString(Lowrig::shownValue(info, value.value)) + "}";
}

// Prints versions, parameters and cabinet names as text or as one JSON object. The session accepts
// any firmware here, so that a device which needs an update can still be asked for its versions;
// for such a device the parameters and cabinets are left out.
int showInfo(const Arguments& arguments, std::FILE* out)
{
    DeviceSession session;
    if (const int status = openDevice(session, arguments, DeviceSession::Accepts::AnyFirmware))
        return status;
    LowrigEditorService& service = session.getService();
    // Tested before anything is printed, so that a failure does not leave half a JSON object on
    // the output.
    if (service.getState() == LowrigEditorService::ErrorState)
        return failFromService(session, "the device did not answer as it should");
    const bool updateRequired = service.getState() == LowrigEditorService::FirmwareUpdateRequired;
    FirmwareVersionInfo v;
    service.getFirmwareVersionInfo(v);
    const std::string system = version(v.systemMajor, v.systemMinor, v.systemPatch);
    const std::string dsp = version(v.dspMajor, v.dspMinor, v.dspPatch);
    if (arguments.has("json"))
    {
        // The object stays open after this call: the parameters and cabinets may follow, and the
        // closing brace is printed below in both cases. A negative subtype means that there is
        // none and becomes null.
        std::fprintf(out,
                     "{\"path\": %s, \"systemFirmware\": \"%s\", \"dspFirmware\": \"%s\", \"subtype\": %s, "
                     "\"firmwareUpdateRequired\": %s",
                     jsonString(session.getPath()).c_str(), system.c_str(), dsp.c_str(),
                     v.deviceSubtype < 0 ? "null" : std::to_string(v.deviceSubtype).c_str(),
                     updateRequired ? "true" : "false");
        // A reader of the JSON must expect these two keys to be absent when firmwareUpdateRequired
        // is true.
        if (!updateRequired)
        {
            std::fprintf(out, ", \"parameters\": [");
            const auto& names = Lowrig::parameterNames();
            for (size_t i = 0; i < names.size(); ++i)
                std::fprintf(out, "%s%s", i == 0 ? "" : ", ", parameterJSON(service, names[i].id).c_str());
            std::fprintf(out, "], \"cabinets\": [");
            for (unsigned slot = 0; slot < cabinetSlotCount; ++slot)
                std::fprintf(out, "%s%s", slot == 0 ? "" : ", ",
                             jsonString(service.getCabinetName(slot)).c_str());
            std::fprintf(out, "]");
        }
        std::fprintf(out, "}\n");
        return 0;
    }
    std::fprintf(out, "device: %s\nsystem firmware: %s\nDSP firmware: %s\nsubtype: %s\n",
                 session.getPath().c_str(), system.c_str(), dsp.c_str(),
                 v.deviceSubtype < 0 ? "none" : std::to_string(v.deviceSubtype).c_str());
    // The question was answered as far as the device allows, so this is success and not a failure
    // status.
    if (updateRequired)
    {
        std::fprintf(out, "firmware update required: the editor needs DSP firmware 1.2.0 or newer\n");
        return 0;
    }
    for (const Lowrig::ParameterName& name : Lowrig::parameterNames())
    {
        ParameterInfo info;
        const ParameterValue value = currentValue(service, name.id, info);
        std::fprintf(out, "%s: %s\n", name.commandName, Lowrig::shownValue(info, value.value).c_str());
    }
    for (unsigned slot = 0; slot < cabinetSlotCount; ++slot)
        std::fprintf(out, "cabinet %u: %s\n", slot, service.getCabinetName(slot).c_str());
    return 0;
}

// Looks up a parameter by the text given. On an unknown one it has already printed the usage error
// with the accepted names, so callers just return exitUsage.
std::optional<Lowrig::LowrigParamID> parameterArgument(const std::string& text)
{
    const auto id = Lowrig::findParameterByCommandName(text);
    if (!id)
        failUsage("no parameter called '" + text + "' (one of: " + Lowrig::commandNameList() +
                  ", or its id)");
    return id;
}

// Prints the value as last read by the service. The name is checked before the device is opened,
// so a typing error is reported even with no device attached.
int getParameter(const Arguments& arguments, std::FILE* out)
{
    const auto id = parameterArgument(arguments.positional(0));
    if (!id)
        return exitUsage;
    DeviceSession session;
    if (const int status = openDevice(session, arguments))
        return status;
    if (arguments.has("json"))
    {
        std::fprintf(out, "%s\n", parameterJSON(session.getService(), *id).c_str());
        return 0;
    }
    ParameterInfo info;
    const ParameterValue value = currentValue(session.getService(), *id, info);
    std::fprintf(out, "%s\n", Lowrig::shownValue(info, value.value).c_str());
    return 0;
}

// Sends a value and reads the device back to prove that it arrived. Name, type and range are
// checked first, against a parameter map of its own, so a bad value is refused without opening the
// device.
int setParameter(const Arguments& arguments, std::FILE* out)
{
    const auto id = parameterArgument(arguments.positional(0));
    if (!id)
        return exitUsage;
    Lowrig::LowrigParamMap map;
    // info refers into map, which therefore has to live as long as info is used. The lookup is
    // dereferenced at once: it relies on the map knowing the ids that parameterArgument returns.
    const ParameterInfo& info = *map.findParameter(*id);
    const std::string text = arguments.positional(1);
    const std::string name = Lowrig::parameterName(*id).commandName;
    // Two kinds of refusal follow: no result means that the text is no number or choice at all,
    // while a result with inRange false was understood but lies outside the limits.
    const auto typed = Lowrig::parseShownValue(info, text);
    if (!typed)
        return failUsage(name + ": '" + text + "' is not " +
                         (info.choices.empty() ? "a number: this parameter takes "
                                               : "a choice of this parameter: it takes ") +
                         Lowrig::rangeText(info));
    if (!typed->inRange)
        return failUsage(name + ": '" + text + "' is out of range: this parameter takes " +
                         Lowrig::rangeText(info));
    const ParameterValue value = typed->value;

    DeviceSession session;
    if (const int status = openDevice(session, arguments))
        return status;
    LowrigEditorService& service = session.getService();
    if (!service.setParameterValue(*id, value).ok)
        return failFromService(session, "the device is busy");
    // Reading the device back after the write (tasks run in order) tells whether it took the value.
    if (!service.beginRefreshAll(false).ok)
        return fail("the device is busy");
    // The write was queued ahead of the refresh, so an interruption here can no longer take it
    // back; the message says so and names the command that reads the value.
    if (!awaitStateOtherThan(session, LowrigEditorService::Refreshing))
        return fail("interrupted: the value was sent; read it with 'lowrig-tool device get'");
    // Leaving Refreshing does not mean success: the held value may be compared just when the
    // service is Idle again.
    if (service.getState() != LowrigEditorService::Idle)
        return failFromService(session, "cannot read the device back");
    ParameterInfo held;
    const ParameterValue now = currentValue(service, *id, held);
    // Both sides are compared in the device's form and not as typed, so that a difference which
    // vanishes in the conversion is not taken for a refusal.
    if (Lowrig::LowrigParamMap::toDeviceValue(now) != Lowrig::LowrigParamMap::toDeviceValue(value))
        return fail("the device did not take the value: it holds " + name + " = " +
                    Lowrig::shownValue(held, now.value));
    // Prints what the device holds, not what was typed.
    std::fprintf(out, "%s: %s\n", name.c_str(), Lowrig::shownValue(held, now.value).c_str());
    return 0;
}

// Reads the whole device as a backup does; null after printing why not.
std::unique_ptr<LowrigArchive> readWholeDevice(DeviceSession& session, const std::string& label,
                                               const std::string& onInterrupt)
{
    // Shared with the callbacks, which the task may hold longer than this function runs. The inner
    // pointer stays null until the archive has arrived, and that is how the wait below recognises
    // it.
    auto received = std::make_shared<std::unique_ptr<LowrigArchive>>();
    auto receivedLock = std::make_shared<std::mutex>();
    auto progress = std::make_shared<ProgressDisplay>(label);
    const auto done = [received, receivedLock, &session](const LowrigArchive& archive)
    {
        // The callback gets the archive as a const reference, so its parts are copied to outlast
        // the call. The copy carries globals and cabinets; the other parts stay null. globals is
        // dereferenced, so a backup has to supply it.
        auto copy = std::make_unique<LowrigArchive>();
        copy->globals = std::make_unique<GlobalsMap>(*archive.globals);
        copy->cabinets = archive.cabinets;
        {
            // The inner block releases the lock before wake(), so the woken thread can take it at
            // once in ended.
            std::lock_guard<std::mutex> guard(*receivedLock);
            *received = std::move(copy);
        }
        session.wake();
    };
    LowrigEditorService& service = session.getService();
    const auto ticket = service.beginBackup([progress](double fraction) { progress->show(fraction); }, done);
    if (!ticket.ok)
    {
        fail("the device is busy");
        return nullptr;
    }
    // The task hands the archive over after it has gone back to Idle, and may run a refresh that
    // was waiting before it ends: only its own end says that nothing more comes.
    const auto ended = [&]
    {
        std::lock_guard<std::mutex> guard(*receivedLock);
        return *received != nullptr || session.hasEnded(ticket.task);
    };
    // False means interrupted. The session is closed before the line is finished, so that the
    // message comes after the last progress.
    if (!session.waitUntil(ended))
    {
        session.close();
        progress->finishLine();
        fail(onInterrupt);
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(*receivedLock);
    // The wait also ends when the task does; a null pointer then means that it ended without
    // handing anything over.
    if (*received == nullptr)
    {
        progress->finishLine();
        failFromService(session, "cannot read the device");
        return nullptr;
    }
    progress->show(1.0);
    // The move is needed because the archive is reached through a pointer and is no local
    // variable; the guard still holds the lock while it is taken out.
    return std::move(*received);
}

// How a backup ended.
struct BackupEnd
{
    bool started = false; // false: the device was busy
    // Does not exclude a value in written: the job may finish its file while the service is being
    // ended.
    bool interrupted = false;
    std::optional<Result> written; // set once the device was read completely
};

// Runs the backup into target, showing its progress, until it has ended or is interrupted.
BackupEnd runBackup(DeviceSession& session, const juce::File& target,
                    const std::shared_ptr<ProgressDisplay>& progress)
{
    // Held by shared pointer, so that the callback can store the result even if this function has
    // already returned.
    struct Handed // filled on the worker thread
    {
        std::mutex lock;
        std::optional<Result> written;
    };
    auto handed = std::make_shared<Handed>();
    // Stores the result under the lock, then wakes the waiting thread with the lock released.
    const auto written = [handed, &session](const Result& result)
    {
        {
            std::lock_guard<std::mutex> guard(handed->lock);
            handed->written = result;
        }
        session.wake();
    };
    // Returns a copy made under the lock, so the caller can examine it without holding the lock.
    const auto writtenResult = [&]
    {
        std::lock_guard<std::mutex> guard(handed->lock);
        return handed->written;
    };
    LowrigEditorService& service = session.getService();
    BackupEnd end;
    const auto ticket = Commands::DeviceBackup::start(
        service, target, [progress](double fraction) { progress->show(fraction); }, written);
    end.started = ticket.ok;
    // A refused start leaves no task to wait for, and ticket.task is not looked at.
    if (!end.started)
        return end;
    // The job writes the bundle after the service has gone back to Idle, before the task's end.
    const auto ended = [&]
    {
        // The result ends the wait when the device was read; the end of the task does so when
        // reading failed and no result will come.
        return writtenResult().has_value() || session.hasEnded(ticket.task);
    };
    end.interrupted = !session.waitUntil(ended);
    if (end.interrupted)
        session.endService(); // the job may still be writing: let it finish first
    // Read again after endService(), not taken from the wait: a job interrupted during its last
    // step may have written the bundle by now, and the caller should hear of that.
    end.written = writtenResult();
    return end;
}

// Saves the device to a bundle. The job itself lives in runBackup; this function checks the
// target, and turns the way the backup ended into a message and an exit status.
int backupDevice(const Arguments& arguments, std::FILE*)
{
    const juce::File target = fileFromArgument(arguments.positional(0));
    const std::string path = target.getFullPathName().toStdString();
    // Refused before the device is opened, as the whole reading would otherwise be spent on a
    // target that cannot be written.
    if (target.isDirectory())
        return fail("cannot write " + path + ": it is a folder");
    DeviceSession session;
    if (const int status = openDevice(session, arguments))
        return status;
    const auto progress = std::make_shared<ProgressDisplay>("backup");
    const BackupEnd end = runBackup(session, target, progress);
    if (!end.started)
        return fail("the device is busy");
    // Comes before the test for an interruption: when Ctrl-C arrived but the bundle was still
    // finished, its own result counts, and a good one exits with 0.
    if (end.written)
    {
        progress->show(1.0); // the device was read completely
        return end.written->ok ? 0 : fail("cannot write " + path + ": " + end.written->message);
    }
    progress->finishLine();
    // No result exists at this point, so the message can state that the file was not written.
    if (end.interrupted)
        return fail("interrupted: the device is unchanged (a backup only reads it) and " + path +
                    " was not written");
    return failFromService(session, "cannot read the device");
}

// A path as one word of a shell command line.
std::string shellQuoted(const std::string& path)
{
    std::string quoted = "'";
    // Within single quotes a shell takes each character literally except the quote itself, which
    // has to close the string, add an escaped quote and open it again: it's becomes 'it'\''s'.
    for (const char c : path)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Where the window keeps its safety backups.
juce::File safetyBackupsFolder()
{
    // The folder is derived from the location of the settings file, which depends on the
    // configHome launch option.
    return Lowrig::safetyBackupsFolder(
        Lowrig::settingsFileLocation(Lowrig::settingsOptions(), launchOptions().configHome));
}

// Goes to stderr, which keeps the notice apart from a command's results. Also called from the
// restore's callback, while the restore is still running.
void sayWhereTheSafetyBackupWent(const juce::File& file)
{
    std::fprintf(stderr, "lowrig-tool: safety backup of the device saved to %s\n",
                 file.getFullPathName().toRawUTF8());
}

// What a restore handed back; filled on the worker thread.
struct RestoreOutcome
{
    // Guards the three fields below: the callbacks write them while the main thread reads them in
    // its wait.
    std::mutex lock;
    std::string safetyBackup; // the file saved before anything was written
    // Doubles as a flag: a text that is not empty means that the safety backup failed and ends the
    // wait in restoreDevice.
    std::string keepFailure;  // why no safety backup could be saved
    // Absent while the restore runs, and also after one that stopped before writing;
    // restoreFailure builds on that to say that nothing was written.
    std::optional<LowrigEditorService::RestoreReport> report;
};

// The line for a restore that did not complete; the service was last seen in state, and the
// device may have gone away meanwhile.
std::string restoreFailure(const RestoreOutcome& outcome, bool interrupted, State state,
                           const std::string& bundle, const std::string& serviceError, bool wentAway)
{
    // The cases run from the most exact cause to the most general. The first four returns share
    // one fact, that the device is unchanged, and each says so; what follows them deals with a
    // restore that has begun to write. The caller must hold the lock of outcome.
    if (!outcome.keepFailure.empty())
        return "cannot save the safety backup (" + outcome.keepFailure +
               "): nothing was written to the device; --no-safety-backup restores without one";
    if (!outcome.report && interrupted)
        return "interrupted: nothing was written to the device";
    if (!outcome.report && state == LowrigEditorService::NotConnected)
        return "the device went away: nothing was written to it";
    // Without a report, an interruption or a lost connection, what remains is a device that could
    // not be read.
    if (!outcome.report)
        return "cannot read the device for the safety backup (" + serviceError +
               "): nothing was written to it";
    // From here on a report exists, so the message tells what reached the device.
    const LowrigEditorService::RestoreReport& report = *outcome.report;
    // An interruption is named as such. Otherwise the report's own reason is preferred, unless it
    // is missing or the device went away: then serviceError, which the caller has set to name the
    // lost device, explains more.
    std::string text =
        interrupted
            ? std::string("interrupted")
            : std::string("restore failed (") +
                  (report.failure != nullptr && !wentAway ? report.failure : serviceError.c_str()) + ")";
    text += ": written to the device: " + LowrigEditorService::describeWritten(report);
    if (interrupted)
        text += "; restore " + bundle + " again to finish";
    // Empty when the restore ran with --no-safety-backup, and then there is nothing to offer. The
    // path is quoted so that the command can be pasted even if a folder name holds spaces.
    if (!outcome.safetyBackup.empty())
        text += "; the device's state before the restore is saved in " + outcome.safetyBackup +
                ": put it back with: lowrig-tool device restore " + shellQuoted(outcome.safetyBackup);
    return text;
}

// The restore's callbacks: each records what it heard in outcome and wakes the session.
Commands::SafeRestore::Callbacks restoreCallbacks(std::shared_ptr<RestoreOutcome> outcome,
                                                  std::shared_ptr<ProgressDisplay> progress,
                                                  DeviceSession& session)
{
    // outcome and progress are captured as shared pointers and live as long as the callbacks do.
    // The session is captured by reference, so it has to outlive the restore.
    Commands::SafeRestore::Callbacks callbacks;
    callbacks.progress = [progress](double fraction)
    {
        progress->show(fraction);
    };
    callbacks.safetyBackupSaved = [outcome, &session](const juce::File& file)
    {
        {
            // The lock covers the assignment alone: printing and waking happen after it is
            // released.
            std::lock_guard<std::mutex> guard(outcome->lock);
            outcome->safetyBackup = file.getFullPathName().toStdString();
        }
        sayWhereTheSafetyBackupWent(file);
        session.wake();
    };
    callbacks.safetyBackupFailed = [outcome, &session](const Tolvane::Result& result)
    {
        {
            std::lock_guard<std::mutex> guard(outcome->lock);
            // A text here makes settled in restoreDevice return true, as no report follows a
            // failed safety backup.
            outcome->keepFailure = result.message;
        }
        session.wake();
    };
    // The report comes last and is what the main thread waits for; it is copied, because the
    // reference need not outlast the call.
    callbacks.ended = [outcome, &session](const LowrigEditorService::RestoreReport& report, const juce::File&)
    {
        {
            std::lock_guard<std::mutex> guard(outcome->lock);
            outcome->report = report;
        }
        session.wake();
    };
    return callbacks;
}

// Restores a bundle after saving the device's present state. All that can be judged from the file
// alone is checked before the device is opened: that it exists, can be read, holds something and
// is not refused. Then the callbacks fill outcome on the worker thread while this thread waits,
// and the final message is built from what they left.
int restoreDevice(const Arguments& arguments, std::FILE*)
{
    const juce::File source = fileFromArgument(arguments.positional(0));
    const std::string path = source.getFullPathName().toStdString();
    if (!source.existsAsFile())
        return fail("cannot open " + path + ": no such file");
    LowrigArchive archive;
    const Result read = Commands::SafeRestore::readBundle(source, archive);
    if (!read.ok)
        return fail("cannot read bundle " + path + ": " + read.message + "; the device was not touched");
    if (!Commands::SafeRestore::holdsSomething(archive))
        return fail("bundle " + path + " holds nothing to restore; the device was not touched");
    // An empty text means that there is no objection.
    if (const std::string refusal = LowrigEditorService::restoreRefusal(archive); !refusal.empty())
        return fail("cannot restore " + path + ": " + refusal);

    DeviceSession session;
    if (const int status = openDevice(session, arguments))
        return status;
    LowrigEditorService& service = session.getService();
    auto outcome = std::make_shared<RestoreOutcome>();
    auto progress = std::make_shared<ProgressDisplay>("restore");
    // The first member says whether to save a backup, the second where to put it.
    const Commands::SafeRestore::SafetyBackup safetyBackup = {!arguments.has("no-safety-backup"),
                                                              safetyBackupsFolder()};
    if (!Commands::SafeRestore::start(service, archive, safetyBackup,
                                      restoreCallbacks(outcome, progress, session))
             .ok)
        return fail("the device is busy");

    // The restore hands back a report once it has ended, except when it stops before writing: then
    // the safety backup failed, the device could not be read for it (ErrorState), or it went away.
    const auto settled = [&]
    {
        {
            // The lock is given up before the service is asked for its state, so that a callback
            // which wants to store its outcome is not held up by that call.
            std::lock_guard<std::mutex> guard(outcome->lock);
            if (outcome->report || !outcome->keepFailure.empty())
                return true;
        }
        const State state = service.getState();
        return state == LowrigEditorService::ErrorState || state == LowrigEditorService::NotConnected;
    };
    const bool interrupted = !session.waitUntil(settled);
    // State, attachment and error text are taken now, because endService() below may change what
    // the service reports, and the message should describe the moment the wait ended.
    const State state = service.getState();
    const bool wentAway = !session.isStillAttached();
    const std::string serviceError =
        wentAway ? "the device at " + session.getPath() + " went away" : service.getErrorMessage();
    bool taskEnded = false;
    {
        std::lock_guard<std::mutex> guard(outcome->lock);
        // A report or a failed safety backup is the last thing a restore hands over. Without
        // either, the task may still be running and call back into outcome.
        taskEnded = outcome->report || !outcome->keepFailure.empty();
    }
    // Must run before the lock below is taken: a callback that still comes needs that lock, and
    // waiting for the task while holding it would block both threads.
    if (!taskEnded)
        session.endService();
    std::lock_guard<std::mutex> guard(outcome->lock);
    // Looks at the report and not at interrupted, because the restore may have completed while the
    // service was being ended; it then counts as done in spite of the Ctrl-C.
    if (outcome->report && outcome->report->complete)
    {
        progress->show(1.0);
        return 0;
    }
    progress->finishLine();
    return fail(restoreFailure(*outcome, interrupted, state, path, serviceError, wentAway));
}

// Writes a cabinet to a slot. The slot, the steps and the file are dealt with before the device is
// opened, so that a bad input leaves the device alone.
int sendCabinet(const Arguments& arguments, std::FILE*)
{
    int32_t slot = 0;
    if (!parseSlot(arguments.positional(0), slot))
        return failUsage("SLOT must be 0, 1 or 2");
    FittingSteps steps;
    if (!parseFittingSteps(arguments, steps))
        return exitUsage;
    Cabinet cabinet;
    if (!loadCabinetForImport(fileFromArgument(arguments.positional(1)), steps, cabinet))
        return exitFailure;
    // Has to follow the loading, which replaces the whole cabinet.
    cabinet.name = arguments.value("name", cabinet.name);

    DeviceSession session;
    if (const int status = openDevice(session, arguments))
        return status;
    LowrigEditorService& service = session.getService();
    // Taken before the write is started; taken afterwards, it could already include the report of
    // this write, and the wait would miss it. With 3 reports before, the write is confirmed by the
    // fourth.
    const int reportsBefore = session.dataReports();
    service.setCabinet(static_cast<unsigned>(slot), cabinet);
    const auto written = [&]
    {
        return session.dataReports() > reportsBefore;
    };
    // A confirmed write ends the wait, and so does a service that leaves Idle, which stands for
    // trouble here. The reason is sorted out below by asking written() again.
    const bool finished =
        session.waitUntil([&] { return written() || service.getState() != LowrigEditorService::Idle; });
    if (!finished)
    {
        // The session is closed without knowing how far the write came, so the message names both
        // possible outcomes.
        session.close();
        return fail("interrupted: cabinet " + std::to_string(slot) +
                    " may hold the new samples under its old name, or be unchanged");
    }
    // A lost device gets a message of its own, since part of the samples may have arrived and the
    // slot should be sent again.
    if (!written() && !session.isStillAttached())
        return fail("cannot send the cabinet: the device at " + session.getPath() + " went away; cabinet " +
                    std::to_string(slot) + " may hold part of the new samples: send it again");
    if (!written())
        return failFromService(session, "cannot send the cabinet");
    return 0;
}

// Saves one slot to a file. There is no separate read for a slot here: the device is read as for a
// backup and the wanted cabinet is picked from the archive.
int getCabinet(const Arguments& arguments, std::FILE*)
{
    int32_t slot = 0;
    if (!parseSlot(arguments.positional(0), slot))
        return failUsage("SLOT must be 0, 1 or 2");
    const juce::File target = fileFromArgument(arguments.positional(1));
    // Checked before the reading starts. The same file name later decides the format in
    // encodeCabinetExport.
    if (!isCabinetExportName(target.getFileName().toStdString()))
        return failUsage("FILE must end in .cab, .wav, .aif or .aiff");
    DeviceSession session;
    if (const int status = openDevice(session, arguments))
        return status;
    const auto archive = readWholeDevice(session, "reading",
                                         "interrupted: the device is unchanged and the file was not written");
    if (archive == nullptr)
        return exitFailure;
    for (const ArchiveCabinet& item : archive->cabinets)
    {
        // Matched by the slot stored in the entry and not by its position, so a missing or
        // reordered entry cannot yield the wrong cabinet.
        if (item.slot != slot)
            continue;
        // Encoded in memory, so that a cabinet which cannot be encoded leaves an existing file as
        // it was.
        std::vector<uint8_t> bytes;
        const Result encoded =
            encodeCabinetExport(item.cabinet, slot, target.getFileName().toStdString(), bytes);
        if (!encoded.ok)
            return fail(std::string("cannot write the cabinet: ") + encoded.message);
        return writeOutputFile(target, bytes) ? 0 : exitFailure;
    }
    // Reached when no entry carries the wanted slot; nothing has been written then.
    return fail("the device gave no cabinet " + std::to_string(slot));
}

// The image to send: the file's, or the built-in one, which is made for the simulated device; none
// after printing why.
std::optional<LowrigArchive> loadFirmware(const Arguments& arguments, bool simulated)
{
    // No FILE on the command line selects the built-in image.
    const bool builtIn = arguments.positionalCount() == 0;
    const juce::File file = builtIn ? juce::File() : fileFromArgument(arguments.positional(0));
    SourcedFirmware sourced =
        builtIn ? Commands::FirmwareSource::builtIn(simulated) : Commands::FirmwareSource::fromFile(file);
    // Names the image for the messages that can concern either source; those about opening a file
    // name its path instead.
    const std::string what = builtIn ? std::string("the built-in firmware image")
                                     : "firmware file " + file.getFullPathName().toStdString();
    switch (sourced.problem)
    {
    case SourcedFirmware::None:
        // Moved explicitly, as a member of a local variable is not moved out by a plain return.
        return std::move(sourced.archive);
    case SourcedFirmware::SimulatedDeviceOnly:
        fail("the built-in firmware image is for the simulated device only: give the maker's .ldr file");
        break;
    case SourcedFirmware::NoSuchFile:
        fail("cannot open " + file.getFullPathName().toStdString() + ": no such file");
        break;
    case SourcedFirmware::CannotOpen:
        fail("cannot open " + file.getFullPathName().toStdString() +
             (file.isDirectory() ? ": it is a folder" : ": it cannot be read"));
        break;
    case SourcedFirmware::Unreadable:
    case SourcedFirmware::NotAnImage:
        fail("cannot read " + what + ": " + sourced.result.message);
        break;
    case SourcedFirmware::Empty:
        fail("cannot read " + what + ": it holds no image");
        break;
    }
    // Each failing case breaks to this line after printing its reason, so the caller returns
    // exitFailure without adding one.
    return std::nullopt;
}

// Why no safety backup could be saved before a firmware update; set on the worker thread before
// the update leaves UpdatingFirmware.
struct KeepFailure
{
    std::mutex lock;
    // Empty as long as no failure was reported; updateFirmware tests it in that sense.
    std::string reason;
};

// Sends an image and follows the device through its restart. The wait has two stages: the
// download, during which a first Ctrl-C is just answered with a warning, and the return of the
// device, during which an interruption does no harm to the firmware already sent.
int updateFirmware(const Arguments& arguments, std::FILE* out)
{
    DeviceSession session;
    // Any firmware is accepted, since a device whose firmware is too old for the editor is the one
    // that needs this command.
    if (const int status = openDevice(session, arguments, DeviceSession::Accepts::AnyFirmware))
        return status;
    // Comes after the opening, unlike in the other commands, because the session has to tell
    // whether the device is simulated before the built-in image can be allowed.
    const auto archive = loadFirmware(arguments, session.isSimulated());
    if (!archive)
        return exitFailure;
    LowrigEditorService& service = session.getService();
    auto progress = std::make_shared<ProgressDisplay>("firmware");
    auto keepFailure = std::make_shared<KeepFailure>();
    // Stays empty with --no-safety-backup, and the update then gets no function for keeping a
    // backup.
    LowrigEditorService::KeepBackupFunction keepBackup;
    if (!arguments.has("no-safety-backup"))
        keepBackup = Commands::SafeRestore::safetyBackupKeeper(
            safetyBackupsFolder(), sayWhereTheSafetyBackupWent,
            [keepFailure](const Result& result)
            {
                // Just stores the reason; it is printed after the wait, once the progress line has
                // been finished.
                std::lock_guard<std::mutex> guard(keepFailure->lock);
                keepFailure->reason = result.message;
            });
    if (!service
             .beginFirmwareUpdate(
                 *archive, [progress](double fraction) { progress->show(fraction); }, keepBackup)
             .ok)
        return fail("the device is busy");

    // Stopping while the image is sent would leave the device without working DSP firmware, so the
    // first Ctrl-C only says so; a second one stops at once.
    bool warned = false;
    const auto downloading = [&service]
    {
        return service.getState() == LowrigEditorService::UpdatingFirmware;
    };
    // waitUntil returns false for each interruption, and the body runs once for each: the first
    // time it warns and waits on, the second time it closes the session and gives up.
    while (!session.waitUntil([&] { return !downloading(); }))
    {
        if (warned)
        {
            session.close();
            progress->finishLine();
            return fail("interrupted during the download: the device has no complete DSP firmware; run "
                        "'lowrig-tool device firmware' again");
        }
        progress->finishLine();
        std::fprintf(stderr, "lowrig-tool: stopping now would leave the device without working DSP firmware; "
                             "the update goes on (Ctrl-C again to stop anyway)\n");
        warned = true;
    }
    progress->finishLine();
    {
        // Asked before the state is, because an update stopped by a failed backup does not reach
        // AwaitingReconnect either and would get the more general message below.
        std::lock_guard<std::mutex> guard(keepFailure->lock);
        if (!keepFailure->reason.empty())
            return fail("cannot save the safety backup (" + keepFailure->reason +
                        "): nothing was sent to the device; --no-safety-backup updates without one");
    }
    // This state means that the image was sent in full; any other end of the download is a
    // failure.
    if (service.getState() != LowrigEditorService::AwaitingReconnect)
        return failFromService(session, "firmware update failed");
    std::fprintf(stderr, "lowrig-tool: firmware sent; waiting for the device to restart\n");
    // After the restart the device may appear under another path, which the session would
    // otherwise not accept as the same one. The final message therefore asks the session for the
    // path again.
    session.acceptReturnElsewhere();
    const auto settled = [&service]
    {
        const State state = service.getState();
        return state == LowrigEditorService::Idle || state == LowrigEditorService::ErrorState;
    };
    // First the device has to return, then the service has to come to rest in Idle or ErrorState;
    // states in between do not end the second wait. An interrupted first wait skips the second.
    bool cameBack =
        session.waitUntil([&] { return service.getState() != LowrigEditorService::AwaitingReconnect; }) &&
        session.waitUntil(settled);
    // A refresh may have begun since Idle was seen; it is waited for, so that the result below is
    // not judged halfway through it.
    if (cameBack && service.getState() == LowrigEditorService::Idle)
        cameBack = session.waitUntil([&] { return service.getState() != LowrigEditorService::Refreshing; });
    if (!cameBack)
        return fail("interrupted: the firmware was sent completely; the device restarts on its own");
    // The device came back, but the service did not end in Idle, so the update is not reported as
    // done.
    if (service.getState() != LowrigEditorService::Idle)
        return failFromService(session, "the firmware update failed");
    std::fprintf(out, "firmware updated; the device is at %s\n", session.getPath().c_str());
    return 0;
}

// Shared by the help texts of the commands that take --device, and so worded once.
const char* const deviceOption =
    "  --device PATH  the device to use when more than one is attached (see: device list)\n";
} // namespace

std::vector<ToolCommand> deviceCommands()
{
    const std::string device = deviceOption;
    // This and the help texts below are static because the table keeps pointers from c_str(),
    // which must stay valid after the return. They are built once, at the first call.
    static const std::string infoDetails =
        "Prints the system and DSP firmware versions and subtype, the nine parameters as the window\n"
        "shows them, and the three cabinet names.\n" +
        device + "  --json         one JSON object instead";
    static const std::string getDetails =
        "Prints the value of a parameter as the window shows it. PARAM is one of percent-a,\n"
        "percent-b, level, output, stage-a, stage-b, amp-1, amp-2, amp-3, or its id (512 to 520).\n" +
        device + "  --json         a JSON object with name, id, value and shown text instead";
    static const std::string setDetails =
        "Sends a value as the window's control does and reads the device back to check it. VALUE\n"
        "is in the window's scale: percent for percent-a and percent-b (\"50\"), dB for level\n"
        "(\"-3.5\"), a choice by its text for the others (\"TUBE AMP\"). Values out of range are refused\n"
        "with the range.\n" +
        device;
    static const std::string backupDetails =
        "Reads the globals and the three cabinets and writes them as a backup bundle. The file is\n"
        "written only when everything was read; Ctrl-C leaves it untouched.\n" +
        device;
    static const std::string restoreDetails =
        "Writes a backup bundle's globals and cabinets to the device. First it saves the device's\n"
        "state as a safety backup in the window's \"Backups\" folder beside its settings file (the\n"
        "last ten are kept) and says where; if that fails, nothing is written. Ctrl-C stops after the\n"
        "block being sent; a restore that stops says what reached the device and how to put the\n"
        "safety backup back.\n"
        "  --no-safety-backup  write without saving the device's state first\n" +
        device;
    static const std::string cabSendDetails =
        "Imports FILE as the window does (a .cab file as it is, WAV or AIFF converted to 48 kHz and\n"
        "fitted by the steps given) and writes it to cabinet slot SLOT (0, 1 or 2).\n"
        "  --name NAME    the cabinet's name (default: from the file)\n" +
        std::string(fittingHelp) + device;
    static const std::string cabGetDetails =
        "Reads cabinet slot SLOT (0, 1 or 2) and writes it, by FILE's extension, as a cabinet file\n"
        "(.cab), or as the 1024 samples the device plays: a mono 32-bit float file at 48 kHz, WAV\n"
        "(.wav) or AIFF (.aif, .aiff; in its AIFF-C form, the one that holds floats). An existing\n"
        "file is replaced only when the whole file was written.\n" +
        device;
    static const std::string firmwareDetails =
        "Sends the DSP firmware image of FILE.ldr, then waits for the device to restart and reads it\n"
        "again; the update succeeds only when the device comes back with the image's DSP version.\n"
        "Without FILE, the image built into the editor, which only the simulated device takes. A file\n"
        "that is not a whole firmware image (header, size and checksum) is refused before anything is\n"
        "sent. A device that can be read is first saved as a safety backup in the window's \"Backups\"\n"
        "folder, as before a restore, and the tool says where; if that fails, nothing is sent.\n"
        "Ctrl-C during the download is refused once: stopping would leave the device without working\n"
        "firmware.\n"
        "  --no-safety-backup  update without saving the device's state first\n" +
        device;
    // The option names and argument counts have to fit what each function reads: setParameter
    // takes positionals 0 and 1 and so asks for 2. For firmware the count is 0 with a further 1 at
    // the end, as its FILE may be left out, which loadFirmware tests with positionalCount().
    return {
        {"device",
         "list",
         "[--json]",
         "list the Lowrig devices attached",
         "Prints each accepted device with its path, product id (0x003F normal, 0x003C) and whether\n"
         "this user may open it, with the fix when not, and the program using it, if any.\n"
         "  --json         a JSON array instead",
         {},
         {"json"},
         0,
         listDevices},
        {"device",
         "info",
         "[--device PATH] [--json]",
         "show the device's firmware, parameters and cabinets",
         infoDetails.c_str(),
         {"device"},
         {"json"},
         0,
         showInfo},
        {"device",
         "get",
         "PARAM [--device PATH] [--json]",
         "show one parameter of the device",
         getDetails.c_str(),
         {"device"},
         {"json"},
         1,
         getParameter},
        {"device",
         "set",
         "PARAM VALUE [--device PATH]",
         "change one parameter of the device",
         setDetails.c_str(),
         {"device"},
         {},
         2,
         setParameter},
        {"device",
         "backup",
         "FILE.bbu [--device PATH]",
         "save the device's globals and cabinets to a bundle",
         backupDetails.c_str(),
         {"device"},
         {},
         1,
         backupDevice},
        {"device",
         "restore",
         "FILE.bbu [--no-safety-backup] [--device PATH]",
         "write a bundle's globals and cabinets to the device",
         restoreDetails.c_str(),
         {"device"},
         {"no-safety-backup"},
         1,
         restoreDevice},
        {"device", "cab send", "SLOT FILE [--name NAME] [fitting steps] [--device PATH]",
         "import a cabinet into a slot", cabSendDetails.c_str(),
         withFitting({"device", "name"}, fittingValueOptions), fittingFlags, 2, sendCabinet},
        {"device",
         "cab get",
         "SLOT FILE.cab|FILE.wav|FILE.aiff [--device PATH]",
         "save a slot's cabinet as a cabinet file or as audio",
         cabGetDetails.c_str(),
         {"device"},
         {},
         2,
         getCabinet},
        {"device",
         "firmware",
         "[FILE.ldr] [--no-safety-backup] [--device PATH]",
         "update the device's DSP firmware",
         firmwareDetails.c_str(),
         {"device"},
         {"no-safety-backup"},
         0,
         updateFirmware,
         1},
    };
}
