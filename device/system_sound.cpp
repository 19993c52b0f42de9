#include "system_sound.h"

// FIXME: placeholder until the tone reaches the sound device.
namespace kelvor {
namespace {
class SilentSound final : public SoundOutput {
public:
    void setTone(uint16_t) override {}
    void beep() override {}
};
}  // namespace
std::unique_ptr<SoundOutput> createSystemSound()
{
    return std::make_unique<SilentSound>();
}
}  // namespace kelvor
