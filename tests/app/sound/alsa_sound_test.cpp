// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker tone through ALSA, with no sound card: the test's own HOME holds an
// ALSA configuration whose default device writes the raw samples into a file.

#include "app/sound/alsa_sound.h"
#include "app/sound/system_sound.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace kelvor {
namespace {

using std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

constexpr unsigned kRate = 48000;
constexpr auto kPatience = std::chrono::seconds(5);

// ALSA reads its configuration once per process, so one HOME serves every test;
// each test starts with no sample file.
class AlsaSoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home = new QTemporaryDir();
        samplesPath = home->filePath(QStringLiteral("samples.raw"));
        QFile config(home->filePath(QStringLiteral(".asoundrc")));
        config.open(QIODevice::WriteOnly);
        config.write(QStringLiteral("pcm.!default {\n"
                                    "    type file\n"
                                    "    slave.pcm \"null\"\n"
                                    "    file \"%1\"\n"
                                    "    format \"raw\"\n"
                                    "}\n")
                         .arg(samplesPath)
                         .toUtf8());
        config.close();
        qputenv("HOME", home->path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home->path().toLocal8Bit());
    }
    static void TearDownTestSuite()
    {
        delete home;
        home = nullptr;
    }

    void SetUp() override
    {
        QFile::remove(samplesPath);
        snd_pcm_t* pcm = nullptr;
        if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
            GTEST_SKIP() << "ALSA cannot be loaded with a file device here";
        snd_pcm_close(pcm);
        QFile::remove(samplesPath);
    }

    static AlsaSound::Options options()
    {
        AlsaSound::Options options;
        options.desktopBell = false;
        options.sampleRate = kRate;
        return options;
    }

    // Waits until the file holds at least [count] samples.
    static bool waitForSamples(qint64 count)
    {
        const auto limit = SteadyClock::now() + kPatience;
        while (QFileInfo(samplesPath).size() < count * 2) {
            if (SteadyClock::now() > limit)
                return false;
            std::this_thread::sleep_for(milliseconds(5));
        }
        return true;
    }

    static std::vector<int16_t> samples()
    {
        QFile file(samplesPath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        std::vector<int16_t> result(size_t(bytes.size()) / 2);
        std::memcpy(result.data(), bytes.constData(), result.size() * 2);
        return result;
    }

    // The frequency of the square wave in [samples] from [begin] to [end], from its
    // sign changes.
    static double frequency(const std::vector<int16_t>& samples, size_t begin, size_t end)
    {
        size_t first = 0;
        size_t last = 0;
        int changes = 0;
        for (size_t n = begin + 1; n < end; ++n) {
            if ((samples[n] > 0) != (samples[n - 1] > 0)) {
                if (changes == 0)
                    first = n;
                last = n;
                ++changes;
            }
        }
        if (changes < 3)
            return 0.0;
        return (changes - 1) / 2.0 * kRate / double(last - first);
    }

    static QTemporaryDir* home;
    static QString samplesPath;
};

QTemporaryDir* AlsaSoundTest::home = nullptr;
QString AlsaSoundTest::samplesPath;

TEST_F(AlsaSoundTest, PlaysTheDivisorsPitchUntilSwitchedOffAndChangesIt)
{
    const qint64 segment = kRate / 4;  // a quarter of a second of each tone
    // Samples of the first tone may still follow the change: the output runs ahead of
    // the time played by at most about 70 ms.
    const qint64 margin = kRate / 10;
    qint64 atChange = 0;
    {
        AlsaSound sound(options());
        const auto start = SteadyClock::now();
        sound.setTone(1193);  // 1000.15 Hz
        sound.setTone(1193);  // the same again changes nothing
        EXPECT_LT(SteadyClock::now() - start, std::chrono::seconds(1)) << "setTone must not wait for the device";
        ASSERT_TRUE(waitForSamples(segment));
        atChange = QFileInfo(samplesPath).size() / 2;
        sound.setTone(597);  // 1998.6 Hz
        ASSERT_TRUE(waitForSamples(atChange + margin + segment));
        sound.setTone(0);
        EXPECT_EQ(sound.toneHz(), 0.0);
        const qint64 atOff = QFileInfo(samplesPath).size();
        std::this_thread::sleep_for(milliseconds(100));
        EXPECT_LE(QFileInfo(samplesPath).size() - atOff, 2 * margin) << "no tone goes on after the switch-off";
    }
    const std::vector<int16_t> wave = samples();
    ASSERT_GE(wave.size(), size_t(atChange + margin + segment));
    EXPECT_NEAR(frequency(wave, 0, size_t(atChange)), 1000.15, 2.0);
    EXPECT_NEAR(frequency(wave, size_t(atChange + margin), wave.size()), 1998.6, 4.0);
    EXPECT_EQ(*std::max_element(wave.begin(), wave.end()), 6500);
    EXPECT_EQ(*std::min_element(wave.begin(), wave.end()), -6500);
}

TEST_F(AlsaSoundTest, LowestPitchAndInaudibleDivisors)
{
    AlsaSound sound(options());
    sound.setTone(1);  // 1.19 MHz: nothing a speaker could play
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_FALSE(QFile::exists(samplesPath) && QFileInfo(samplesPath).size() > 0);
    sound.setTone(65535);  // 18.2 Hz
    ASSERT_TRUE(waitForSamples(kRate / 2));
    sound.setTone(0);
    const std::vector<int16_t> wave = samples();
    EXPECT_NEAR(frequency(wave, 0, kRate / 2), 18.2, 0.2);
}

TEST_F(AlsaSoundTest, BeepWithoutDesktopBellIsAShortTone)
{
    {
        AlsaSound sound(options());
        sound.beep();
        ASSERT_TRUE(waitForSamples(qint64(kRate) * 250 / 1000)) << "the beep and its silent tail";
    }
    const std::vector<int16_t> wave = samples();
    const auto lastSound = std::find_if(wave.rbegin(), wave.rend(), [](int16_t s) { return s != 0; });
    const size_t length = size_t(wave.rend() - lastSound);
    EXPECT_NEAR(double(length), kRate * 0.12, kRate * 0.01);
    EXPECT_NEAR(frequency(wave, 0, length), AlsaSound::kBeepHz, 2.0);
}

TEST(AlsaSoundWithoutDevice, IsSilentAndNeverWaits)
{
    AlsaSound::Options options;
    options.device = "kelvor_no_such_device";
    options.desktopBell = false;
    const auto start = SteadyClock::now();
    {
        AlsaSound sound(options);
        for (uint16_t divisor : {1193, 0, 597, 2000})
            sound.setTone(divisor);
        sound.beep();
        EXPECT_NEAR(sound.toneHz(), 1193182.0 / 2000, 0.01);
        std::this_thread::sleep_for(milliseconds(20));
    }
    EXPECT_LT(SteadyClock::now() - start, std::chrono::seconds(2));
    auto system = createSystemSound();
    ASSERT_TRUE(system);
}

}  // namespace
}  // namespace kelvor
