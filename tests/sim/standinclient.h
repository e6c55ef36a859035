#pragma once
// Test helper: the driver stand-in loaded with dlopen and driven the way the
// measuring program drives the instrument.

#include "hs4standin.h"
#include "simprocess.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// What the program asks of the instrument before each pulse.
struct Acquisition {
    std::uint32_t sampleRate = 50000000;
    std::uint32_t sampleTimeNs = 10000000;
    int triggerOffset = 10;
    std::array<double, 3> sensitivity = {20, 8, 8};
    std::uint8_t resolution = 16;
};

// What the instrument armed with.
struct Armed {
    std::uint32_t recordLength = 0;
    std::uint32_t preTrigger = 0;
    std::uint32_t sampleRate = 0;
    bool started = false;
};

class StandInClient {
public:
    StandInClient();
    ~StandInClient();
    StandInClient(const StandInClient &) = delete;
    StandInClient &operator=(const StandInClient &) = delete;

    bool loaded() const { return m_library != nullptr; }
    void *Symbol(const char *name) const;
    template <typename F> F *Fn(const char *name) const { return reinterpret_cast<F *>(Symbol(name)); }

    // The program's arming order: abort, trigger, channels, sample frequency,
    // record length and post samples from the sample time and trigger offset,
    // resolution, start.
    Armed Arm(const Acquisition &a) const;
    // Polls until the record is ready; false when the time is up.
    bool WaitReady(int timeoutMs = BenchSafetyNetMs) const;
    // One channel of the record; stops the test run when the stand-in writes past it.
    std::vector<std::uint16_t> Read(std::uint16_t channel, std::uint32_t length) const;

private:
    void *m_library = nullptr;
};

// Calls a driver function by its name through the client's look-up.
#define HS4CALL(client, name) (*(client).Fn<decltype(::name)>(#name))

double Mean(const std::vector<std::uint16_t> &v, std::size_t from, std::size_t to);
double StdDev(const std::vector<std::uint16_t> &v, std::size_t from, std::size_t to);
// Index of a time in µs after the trigger.
std::size_t IndexAt(const Armed &a, double us);
