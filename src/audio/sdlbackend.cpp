#include "audio/alsaquiet.h"
#include "audio/audiobackend.h"
#include "sound/audioformat.h"

#include <SDL.h>
#include <SDL_system.h>

#include <unistd.h>

namespace {

// The event thread (the process's main thread) places every sound under the
// audio device's lock, which the stream's thread takes for each fill as
// well: preempted there by a busy machine, the event thread holds the stream
// up, and a beat is heard up to a tenth of a second late. It gets the
// priority a sound program's threads get (the stream's own thread asks for
// more): by setpriority() where the system allows it, else from RealtimeKit
// over D-Bus, which SDL reaches once it is started. That round trip is made
// on a thread of its own; where neither gives it, nothing changes.
void raiseTheEventThread()
{
    SDL_Thread *asking = SDL_CreateThread(
        [](void *) {
            SDL_LinuxSetThreadPriority(Sint64(::getpid()), -10);
            return 0;
        },
        "kvizor-priority", nullptr);
    if (asking)
        SDL_DetachThread(asking);
}

} // namespace

AudioBackend::~AudioBackend() = default;

Done SdlBackend::start()
{
    quietAlsa();
    if (SDL_Init(SDL_INIT_AUDIO) != 0)
        return Done::failure(QString::fromUtf8(SDL_GetError()));
    raiseTheEventThread();
    return {};
}

void SdlBackend::stop()
{
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Outcome<std::uint32_t> SdlBackend::open(Fill fill, void *userdata)
{
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = audioformat::sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = audioformat::channels;
    wanted.samples = audioformat::bufferFrames;
    wanted.callback = fill;
    wanted.userdata = userdata;
    // No changes allowed: SDL converts for the hardware, and the mixer can
    // rely on the format it was written for.
    const std::uint32_t id = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (id == 0)
        return Outcome<std::uint32_t>::failure(QString::fromUtf8(SDL_GetError()));
    return id;
}

void SdlBackend::close(std::uint32_t stream)
{
    SDL_CloseAudioDevice(stream);
}

void SdlBackend::pause(std::uint32_t stream, bool paused)
{
    SDL_PauseAudioDevice(stream, paused ? 1 : 0);
}

bool SdlBackend::stopped(std::uint32_t stream)
{
    return SDL_GetAudioDeviceStatus(stream) == SDL_AUDIO_STOPPED;
}
