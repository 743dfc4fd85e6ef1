#pragma once

#include "SimulatedDevice/DeviceMemory.h"
#include "SimulatedDevice/SimulatedHIDBus.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Simulation
{

// Which host messages the device answers: a board that shares the device's USB ids, or a
// device whose firmware has hung, answers none, or only the version request and ping.
enum class Answers
{
    All,
    VersionOnly,
    None,
};

struct SimulatedLowrigConfig
{
    // The versions of a device that starts without a state file.
    FirmwareVersion systemVersion{1, 4, 0};
    FirmwareVersion dspVersion{1, 2, 0};
    // The four bytes FIRMWARE_START must carry after the DSP number. The real value is not known,
    // so whoever builds the device gives the one the host was configured with.
    std::array<uint8_t, 4> firmwareGuard{};
    // Where the device keeps its memory across runs (see DeviceStateFile.h); empty for none.
    // Loaded at construction, written after every change the device accepts.
    std::string stateFile;
    // Sent as byte 7 of the version reply when set (any value, so that odd ones can be tried).
    std::optional<uint8_t> subtype;
    uint16_t vendorID = 0x04D8;
    uint16_t productId = 0x003F;
    // Path of the first attachment; each restart attaches under path + "#<restart count>".
    std::string path = "sim:lowrig";
    // Time between acknowledging the last firmware chunk and leaving the bus, so that the
    // acknowledgement is read first.
    int detachAfterFirmwareMs = 50;
    // Time off the bus during a restart.
    int restartDelayMs = 100;
    // Delay per direction: a reply becomes readable 2 x replyLatencyMs after the host's write.
    int replyLatencyMs = 0;
    // Writes a Debug line for every parameter the device receives, so a user trying the editor
    // without hardware sees what a real device would have been sent.
    bool logsParameters = false;
    // The block read (READ_REQUEST) and the block write (TRANSFER_START) the device refuses with
    // NACK, counted from 1 over its life, once each; 0 refuses none.
    unsigned refusedRead = 0;
    unsigned refusedWrite = 0;
    Answers answers = Answers::All;
};

// What the device does instead of its normal reply to a chosen host message.
enum class FaultAction
{
    Nack,           // answer NACK and drop any transfer in progress
    DropReply,      // act on the message but send nothing
    DelayReply,     // send the reply delayMs later
    ShortPacket,    // send a 1-byte packet instead of the reply
    GarbagePacket,  // send 64 bytes of noise framed as a message of unknown type instead
    OverlongPacket, // send a report longer than 64 bytes whose length byte exceeds what arrives
    Detach,         // leave the bus instead of answering (the device stays off until reattach)
};

// One SET_PARAMETER message as the host sent it.
struct ReceivedParameter
{
    uint16_t address;
    float value;
};

// A strict stand-in for a Lowrig device on a simulated HID bus. It answers every exchange of
// the device protocol from its own byte layouts, keeps globals, three cabinet slots and firmware
// versions (in a state file, if configured), injects faults on demand and restarts after a good
// firmware download.
//
// Every public function may be called from any thread. The device answers on the thread that
// writes to the bus. The bus must outlive the device; the destructor detaches the device and
// joins the device's own thread.
class SimulatedLowrigDevice
{
public:
    explicit SimulatedLowrigDevice(SimulatedLowrigConfig config = {});
    ~SimulatedLowrigDevice();
    SimulatedLowrigDevice(const SimulatedLowrigDevice&) = delete;
    SimulatedLowrigDevice& operator=(const SimulatedLowrigDevice&) = delete;

    // Attaches to bus under the configured path; returns the DeviceID. Call once.
    DeviceID attach(SimulatedHIDBus& bus);
    // Attaches again under a new path after a Detach fault or detach(); returns the new id.
    DeviceID reattach();
    // Leaves the bus now.
    void detach();
    // The id of the current attachment, or -1 while off the bus.
    DeviceID currentDeviceID() const;
    std::string currentPath() const;

    // State, as the device holds it.
    GlobalsMap globals() const;
    void setGlobals(const GlobalsMap& map);
    CabinetSamples cabinetSamples(unsigned slot) const;
    void setCabinetSamples(unsigned slot, const CabinetSamples& samples);
    std::string cabinetName(unsigned slot) const;
    void setCabinetName(unsigned slot, const std::string& name);
    FirmwareVersion dspVersion() const;
    // An extra block (at most 4096 bytes) that reads and writes of (type, index) use instead of
    // the device's own; writes of any size up to 4096 bytes replace it.
    void defineBlock(uint8_t type, uint16_t index, const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> definedBlock(uint8_t type, uint16_t index) const;

    // What the host did.
    int notifyCount() const;
    std::vector<ReceivedParameter> receivedParameters() const;
    int restartCount() const;

    // A control on the device turned to value: the globals entry of that key takes it (when the
    // globals hold the key) and the host is sent PARAMETER_CHANGED.
    void turnKnob(uint16_t address, float value);
    // A NOTIFY message from the device, payload cut to 62 bytes.
    void sendNotify(const std::vector<uint8_t>& payload = {});

    // Faults. injectFault acts on the occurrence-th host message of messageType from now on
    // (1 = the next one), once.
    void injectFault(uint8_t messageType, FaultAction action, unsigned occurrence = 1, int delayMs = 0);
    void clearFaults();
    // Reads of every handle fail with -1 while set; the device stays attached.
    void setReadsFail(bool fail);
    void setReplyLatencyMs(int latencyMs);

private:
    class Core;
    std::shared_ptr<Core> core;
    std::thread restartThread;
};

} // namespace Simulation
