// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "alsa_sound.h"

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

#include <alsa/asoundlib.h>

#include <cerrno>
#include <vector>

namespace kelvor {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int16_t kAmplitude = 6500;  // a fifth of full scale: loud enough, not harsh
constexpr unsigned kDeviceLatencyUs = 50000;
// How far the samples written may run ahead of the time played. Real devices hold
// the writer back themselves; sinks without a clock (a file) would not.
constexpr std::chrono::milliseconds kLead{60};
// Silence played after a beep before the device stops, so that stopping does not
// cut off the beep's samples still in the device's buffer.
constexpr std::chrono::milliseconds kBeepTail{150};
constexpr int kWaitTries = 20;  // of 100 ms each, before a stuck device is given up

// ALSA reports on standard error by default; a missing sound device is no error here.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

snd_pcm_t* openDevice(const std::string& name, unsigned rate)
{
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(quietAlsa); });
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return nullptr;
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, rate, 1, kDeviceLatencyUs)
        < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    return pcm;
}

// Writes all of [samples]; false when the device failed for good.
bool writeAll(snd_pcm_t* pcm, const std::vector<int16_t>& samples)
{
    const int16_t* next = samples.data();
    snd_pcm_uframes_t left = samples.size();
    int waits = 0;
    while (left > 0) {
        const snd_pcm_sframes_t written = snd_pcm_writei(pcm, next, left);
        if (written >= 0) {
            next += written;
            left -= snd_pcm_uframes_t(written);
            continue;
        }
        if (written == -EAGAIN) {
            if (++waits > kWaitTries)
                return false;
            const int ready = snd_pcm_wait(pcm, 100);
            if (ready < 0 && snd_pcm_recover(pcm, ready, 1) < 0)
                return false;
            continue;
        }
        if (snd_pcm_recover(pcm, int(written), 1) < 0)
            return false;
    }
    return true;
}

}  // namespace

AlsaSound::AlsaSound()
    : AlsaSound(Options())
{
}

AlsaSound::AlsaSound(Options options)
    : m_options(std::move(options))
{
    m_thread = std::thread(&AlsaSound::run, this);
}

AlsaSound::~AlsaSound()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void AlsaSound::setTone(uint16_t divisor)
{
    {
        std::lock_guard lock(m_mutex);
        m_toneHz = divisor == 0 ? 0.0 : kToneClockHz / divisor;
    }
    m_changed.notify_all();
}

void AlsaSound::beep()
{
    if (ringDesktopBell())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_beepFrames = uint64_t(m_options.sampleRate) * uint64_t(kBeepLength.count()) / 1000;
    }
    m_changed.notify_all();
}

double AlsaSound::toneHz() const
{
    std::lock_guard lock(m_mutex);
    return m_toneHz;
}

bool AlsaSound::ringDesktopBell()
{
    if (!m_options.desktopBell)
        return false;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    static const QString tool = QStandardPaths::findExecutable(QStringLiteral("canberra-gtk-play"));
    if (tool.isEmpty())
        return false;
    // A program that beeps in a tight loop must not start a process per beep.
    const Time now = SteadyClock::now();
    {
        std::lock_guard lock(m_mutex);
        if (now - m_lastBell < kBeepLength)
            return true;
        m_lastBell = now;
    }
    return QProcess::startDetached(tool, {QStringLiteral("--id=bell"), QStringLiteral("--description=Kelvor")});
}

void AlsaSound::run()
{
    const unsigned rate = m_options.sampleRate;
    const uint64_t periodFrames = rate / 100;  // 10 ms per write
    std::vector<int16_t> samples;
    snd_pcm_t* pcm = nullptr;
    bool playing = false;  // the device is prepared and takes samples
    Time retryAt{};
    Time streamStart{};
    uint64_t written = 0;
    uint64_t tailFrames = 0;
    double phase = 0.0;  // position within one wave, 0 to 1

    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        const Time now = SteadyClock::now();
        const double toneHz = m_toneHz > kHighestHz ? 0.0 : m_toneHz;
        const bool beeping = m_beepFrames > 0;
        if (!beeping && toneHz == 0.0 && tailFrames == 0) {
            if (playing) {
                snd_pcm_drop(pcm);  // off at once, as the speaker's gate bit
                playing = false;
            }
            m_changed.wait(lock);
            continue;
        }
        if (!pcm) {
            if (now < retryAt) {
                m_beepFrames = 0;  // a beep is now or never
                tailFrames = 0;
                m_changed.wait_until(lock, retryAt);
                continue;
            }
            lock.unlock();
            pcm = openDevice(m_options.device, rate);
            lock.lock();
            if (!pcm) {
                retryAt = now + kRetryAfter;
                continue;
            }
        }
        if (!playing) {
            if (snd_pcm_state(pcm) != SND_PCM_STATE_PREPARED)
                snd_pcm_prepare(pcm);
            playing = true;
            written = 0;
            streamStart = now;
        }
        const auto played = std::chrono::duration_cast<std::chrono::microseconds>(now - streamStart);
        const auto ahead = std::chrono::microseconds(written * 1'000'000 / rate) - played;
        if (ahead > kLead) {
            m_changed.wait_for(lock, ahead - kLead);
            continue;
        }

        const double hz = beeping ? kBeepHz : toneHz;
        const uint64_t frames = beeping ? std::min(periodFrames, m_beepFrames) : periodFrames;
        if (beeping) {
            m_beepFrames -= frames;
            if (m_beepFrames == 0 && toneHz == 0.0)
                tailFrames = uint64_t(rate) * uint64_t(kBeepTail.count()) / 1000;
        } else if (toneHz == 0.0) {
            tailFrames -= std::min<uint64_t>(tailFrames, frames);
        } else {
            tailFrames = 0;
        }
        lock.unlock();

        samples.resize(frames);
        for (int16_t& sample : samples) {
            if (hz == 0.0) {
                sample = 0;
                continue;
            }
            sample = phase < 0.5 ? kAmplitude : int16_t(-kAmplitude);
            phase += hz / rate;
            if (phase >= 1.0)
                phase -= 1.0;
        }
        const bool ok = writeAll(pcm, samples);
        lock.lock();
        if (ok) {
            written += frames;
        } else {
            snd_pcm_close(pcm);
            pcm = nullptr;
            playing = false;
            retryAt = SteadyClock::now() + kRetryAfter;
        }
    }
    if (pcm) {
        snd_pcm_drop(pcm);
        snd_pcm_close(pcm);
    }
}

}  // namespace kelvor
