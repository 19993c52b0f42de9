// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/platform.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace kelvor {

// The speaker tone as a square wave on an ALSA playback device (which reaches
// PulseAudio or PipeWire through ALSA's default device on a desktop).
//
// A thread of its own opens the device and plays, so setTone() and beep() only note
// what to play and never wait. Without a usable device the tone is silently absent;
// the thread tries again at most every kRetryAfter.
class AlsaSound final : public SoundOutput {
public:
    struct Options {
        // The ALSA device name.
        std::string device = "default";
        unsigned sampleRate = 48000;
        // beep() first tries the desktop's own bell sound (canberra-gtk-play, when it
        // is installed and a desktop session runs); otherwise it plays kBeepHz for
        // kBeepLength.
        bool desktopBell = true;
    };

    static constexpr double kBeepHz = 880.0;
    static constexpr std::chrono::milliseconds kBeepLength{120};
    static constexpr std::chrono::seconds kRetryAfter{5};
    // Tones above this are not played: neither a speaker nor an ear follows them, and
    // the samples could not carry them.
    static constexpr double kHighestHz = 20000.0;

    AlsaSound();
    explicit AlsaSound(Options options);
    ~AlsaSound() override;
    AlsaSound(const AlsaSound&) = delete;
    AlsaSound& operator=(const AlsaSound&) = delete;

    void setTone(uint16_t divisor) override;
    void beep() override;

    // The frequency that setTone() asked for last; 0 for silence.
    double toneHz() const;

private:
    using Time = std::chrono::steady_clock::time_point;

    void run();
    bool ringDesktopBell();

    Options m_options;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    double m_toneHz = 0.0;
    uint64_t m_beepFrames = 0;  // samples of the beep still to play
    Time m_lastBell{};
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace kelvor
