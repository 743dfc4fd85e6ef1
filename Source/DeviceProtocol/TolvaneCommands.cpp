#include "DeviceData/ByteOrder.h"
#include "DeviceData/TolvaneData.h"
#include "DeviceProtocol/FirmwareGuard.h"
#include "DeviceProtocol/TolvaneMessages.h"
#include "DeviceProtocol/TolvaneProtocol.h"

#include <algorithm>

namespace Tolvane
{

using namespace TolvaneData;

Result TolvaneProtocol::getGlobals(GlobalsMap& map)
{
    std::lock_guard<std::mutex> command(commandLock);
    uint8_t block[globalsBlockSize] = {};
    size_t bytesRead = 0;
    const Result result = readData(globalsBlockType, 0, block, sizeof(block), bytesRead);
    if (!result.ok)
        return result;
    return decodeGlobals(block, std::min(bytesRead, sizeof(block)), map);
}

Result TolvaneProtocol::setGlobals(const GlobalsMap& map)
{
    std::lock_guard<std::mutex> command(commandLock);
    uint8_t block[globalsBlockSize];
    const Result encoded = encodeGlobals(map, block);
    if (!encoded.ok)
        return encoded;
    return sendData(globalsBlockType, 0, block, sizeof(block));
}

Result TolvaneProtocol::getCabinetName(uint32_t slot, std::string& name)
{
    std::lock_guard<std::mutex> command(commandLock);
    const CabinetNameForm form = cabinetNameFormFor(deviceType);
    uint8_t record[longCabinetNameRecordSize] = {};
    size_t bytesRead = 0;
    const Result result =
        readData(cabinetNameBlockType, slot, record, cabinetNameRecordSize(form), bytesRead);
    if (!result.ok)
        return result;
    return decodeCabinetName(record, form, name);
}

Result TolvaneProtocol::setCabinetName(uint32_t slot, const std::string& name)
{
    std::lock_guard<std::mutex> command(commandLock);
    const CabinetNameForm form = cabinetNameFormFor(deviceType);
    uint8_t record[longCabinetNameRecordSize];
    encodeCabinetName(name, form, record);
    return sendData(cabinetNameBlockType, slot, record, cabinetNameRecordSize(form));
}

Result TolvaneProtocol::getCabinetData(uint32_t slot, float* samples)
{
    std::lock_guard<std::mutex> command(commandLock);
    uint8_t block[cabinetBlockSize] = {};
    size_t bytesRead = 0;
    const Result result = readData(cabinetSamplesBlockType, slot, block, sizeof(block), bytesRead);
    if (!result.ok)
        return result;
    samplesFromDeviceBlock(block, samples);
    return Result::success;
}

Result TolvaneProtocol::setCabinetData(uint32_t slot, const float* samples)
{
    std::lock_guard<std::mutex> command(commandLock);
    uint8_t block[cabinetBlockSize];
    samplesToDeviceBlock(samples, block);
    return sendData(cabinetSamplesBlockType, slot, block, sizeof(block));
}

Result TolvaneProtocol::setParameter(uint32_t address, const float& value)
{
    std::lock_guard<std::mutex> command(commandLock);
    uint8_t payload[setParameterPayloadSize] = {};
    writeUInt16LE(payload, static_cast<uint16_t>(address));
    writeFloatLE(payload + 4, value);
    return sendMessage(SET_PARAMETER, payload, sizeof(payload));
}

Result TolvaneProtocol::sendNotify()
{
    return sendMessage(NOTIFY, nullptr, 0);
}

Result TolvaneProtocol::ping(bool& alive)
{
    std::lock_guard<std::mutex> command(commandLock);
    MessageBuffer reply;
    alive = false;
    bool received = false;
    const Result result = doPacketTransactionWithTimeout(
        reply, {ACK, NACK}, timeouts.pingMs, received, [this](int) { return sendMessage(PING, nullptr, 0); });
    if (!result.ok)
    {
        setErrorState();
        return result;
    }
    alive = received && reply.data[0] == ACK;
    return Result::success;
}

Result TolvaneProtocol::getFirmwareVersionInfo(FirmwareVersionInfo& info)
{
    std::lock_guard<std::mutex> command(commandLock);
    MessageBuffer reply;
    const Result result = doPacketTransaction(
        reply, {ACK, NACK}, [this](int) { return sendMessage(VERSION_REQUEST, nullptr, 0); });
    // A failed exchange leaves the link as it is.
    if (!result.ok)
        return result;
    const Result checked = checkReply(
        result, reply, {ACK}, [] { return TOLVANE_ERROR("Got NACK for version request"); },
        NackEffect::KeepsLink);
    if (!checked.ok)
        return checked;

    const size_t payloadLength = reply.data[1];
    const uint8_t* payload = reply.data + messageHeaderSize;
    if (payloadLength < versionReplyPayloadSize || payload[0] != VERSION_REQUEST)
        return TOLVANE_ERROR("Malformed version response");
    info.systemMajor = payload[1];
    info.systemMinor = payload[2];
    info.systemPatch = payload[3];
    info.reserved1 = 0;
    info.dspMajor = payload[4];
    info.dspMinor = payload[5];
    info.dspPatch = payload[6];
    info.reserved2 = 0;
    info.deviceSubtype = -1;
    if (payloadLength > versionReplyPayloadSize && payload[7] <= 2)
        info.deviceSubtype = payload[7];
    return Result::success;
}

Result TolvaneProtocol::sendFirmware(const std::vector<uint8_t>& image, const ProgressFunction& progress)
{
    return sendFirmwareForSingleDSP(0, image.data(), image.size(), progress);
}

Result TolvaneProtocol::sendFirmwareForSingleDSP(unsigned dsp, const uint8_t* data, size_t size,
                                                 const ProgressFunction& progress)
{
    std::lock_guard<std::mutex> command(commandLock);
    const TransferScope transfer(*this);
    MessageBuffer reply;
    Result result =
        doPacketTransaction(reply, {ACK, NACK},
                            [&](int)
                            {
                                uint8_t payload[firmwareStartPayloadSize];
                                payload[0] = static_cast<uint8_t>(dsp);
                                std::copy(firmwareGuard.begin(), firmwareGuard.end(), payload + 1);
                                return sendMessage(FIRMWARE_START, payload, sizeof(payload));
                            });
    result = checkReply(
        result, reply, {ACK}, [] { return TOLVANE_ERROR("Got NACK for firmware start"); },
        NackEffect::KeepsLink);
    if (!result.ok)
        return result;

    const uint8_t* position = data;
    size_t remainder = size;
    size_t sent = 0;
    do
    {
        result = doPacketTransaction(
            reply, {ACK, NACK},
            [&](int)
            {
                const size_t chunk = std::min(remainder, maxPayloadSize);
                const Result chunkSent = sendMessage(FIRMWARE_DATA, position, chunk);
                if (chunkSent.ok)
                {
                    position += chunk;
                    remainder -= chunk;
                    sent += chunk;
                    // An empty image is complete as soon as it is sent.
                    if (progress)
                        progress(size == 0 ? 1.0 : static_cast<double>(sent) / static_cast<double>(size));
                }
                return chunkSent;
            });
        result = checkReply(
            result, reply, {ACK}, [] { return TOLVANE_ERROR("Got NACK during write transfer"); },
            NackEffect::FailsLink);
        if (!result.ok)
            return result;
    } while (remainder > 0);
    return Result::success;
}

} // namespace Tolvane
