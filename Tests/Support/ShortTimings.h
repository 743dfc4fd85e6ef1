#pragma once

#include "Launch/DeviceStack.h"

// The device stack's waits shortened so that no test sits out a shipped one; every rig starts
// from these.
inline Lowrig::DeviceTimings shortTimings()
{
    Lowrig::DeviceTimings timings;
    timings.pollIntervalMs = 10;
    timings.connection.readTimeoutMs = 20;
    timings.connection.protocolTimeouts.transactionMs = 2000;
    timings.connection.protocolTimeouts.pingMs = 1000;
    timings.service.settleMs = 10;
    timings.service.reconnectPollMs = 10;
    timings.service.reconnectPolls = 1000;
    timings.service.readyWaitMs = 10;
    return timings;
}
