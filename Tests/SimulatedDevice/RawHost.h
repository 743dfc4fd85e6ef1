/*
 * Drives a simulated device over a simulated bus with hand-made messages. The constructor attaches
 * the device and opens it, and the other methods build on send and receive, which move single
 * reports. A message starts with its type and, in the ones built here, a payload length. Block
 * transfers run in lockstep: one message goes out and its reply is read before the next.
 */
#pragma once

#include "DeviceData/ByteOrder.h"
#include "DeviceProtocol/TolvaneMessages.h"
#include "SimulatedDevice/SimulatedHIDBus.h"
#include "SimulatedDevice/SimulatedLowrigDevice.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// The host's side written by hand, to reach the device with messages the protocol never sends.
class RawHost
{
public:
    explicit RawHost(Simulation::SimulatedLowrigConfig config = {}) : device(config)
    {
        // The device is attached first, and the path it then has is the one opened.
        device.attach(bus);
        handle = bus.openPath(device.currentPath().c_str());
    }
    ~RawHost() { bus.close(handle); }

    // Sends one message and returns the reply (or nothing when none comes within timeoutMs).
    std::vector<uint8_t> exchange(const std::vector<uint8_t>& message, int timeoutMs = 1000)
    {
        send(message);
        return receive(timeoutMs);
    }

    void send(const std::vector<uint8_t>& message)
    {
        // The leading 0 is the report ID that HID writes expect for a device without numbered
        // reports.
        std::vector<uint8_t> report{0};
        report.insert(report.end(), message.begin(), message.end());
        bus.write(handle, report.data(), report.size());
    }

    std::vector<uint8_t> receive(int timeoutMs)
    {
        uint8_t buffer[64];
        const int length = bus.readTimeout(handle, buffer, sizeof(buffer), timeoutMs);
        // A timeout (0) and an error (negative) both become an empty vector.
        return length > 0 ? std::vector<uint8_t>(buffer, buffer + length) : std::vector<uint8_t>{};
    }

    // Writes a whole block and returns the reply to its end message.
    uint8_t writeBlock(uint8_t type, uint16_t index, const std::vector<uint8_t>& bytes, uint16_t words,
                       uint16_t checksum)
    {
        exchange({Tolvane::TRANSFER_START, 0});
        // A 64-byte report less the type and length bytes leaves 62: a 1024-byte block goes out as
        // 16 chunks of 62 and one of 32.
        for (size_t offset = 0; offset < bytes.size(); offset += 62)
        {
            const size_t chunk = std::min<size_t>(62, bytes.size() - offset);
            std::vector<uint8_t> message{Tolvane::TRANSFER_DATA, static_cast<uint8_t>(chunk)};
            message.insert(message.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                           bytes.begin() + static_cast<std::ptrdiff_t>(offset + chunk));
            exchange(message);
        }
        // The 7 counts the payload: one byte of type and two each for index, words and checksum.
        std::vector<uint8_t> end{Tolvane::TRANSFER_END, 7, type, 0, 0, 0, 0, 0, 0};
        Tolvane::writeUInt16LE(end.data() + 3, index);
        Tolvane::writeUInt16LE(end.data() + 5, words);
        Tolvane::writeUInt16LE(end.data() + 7, checksum);
        // at(0) throws when no reply came, which fails the test instead of reading past the end.
        return exchange(end).at(0);
    }

    // Reads a whole block: the bytes of its TRANSFER_DATA messages, empty when refused.
    std::vector<uint8_t> readBlock(uint8_t type, uint16_t index)
    {
        std::vector<uint8_t> bytes;
        std::vector<uint8_t> reply = exchange({Tolvane::READ_REQUEST, 5, type, static_cast<uint8_t>(index),
                                               static_cast<uint8_t>(index >> 8), 0, 0});
        if (reply.empty() || reply[0] != Tolvane::TRANSFER_START)
            return bytes;
        // Each ACK asks for the next chunk; any other reply, or none, ends the loop. reply[1] is
        // the number of payload bytes after the two header bytes.
        for (reply = exchange({Tolvane::ACK, 0}); !reply.empty() && reply[0] == Tolvane::TRANSFER_DATA;
             reply = exchange({Tolvane::ACK, 0}))
            bytes.insert(bytes.end(), reply.begin() + 2, reply.begin() + 2 + reply[1]);
        return bytes;
    }

    // Sends one SET_PARAMETER message.
    void setParameter(uint16_t address, float value)
    {
        // Eight payload bytes: the address in two, two left at zero, then the float in four.
        std::vector<uint8_t> message{Tolvane::SET_PARAMETER, 8, 0, 0, 0, 0, 0, 0, 0, 0};
        Tolvane::writeUInt16LE(message.data() + 2, address);
        Tolvane::writeFloatLE(message.data() + 6, value);
        send(message);
    }

    // Declared before device, so it is built first and destroyed last.
    Simulation::SimulatedHIDBus bus;
    Simulation::SimulatedLowrigDevice device;
    hid_device* handle = nullptr;
};
