/*
 * Wraps SDL's audio subsystem behind AudioBackend. start calls quietAlsa and then brings up the
 * subsystem, and stop takes it down. open asks for one stream in the shared audioformat and hands
 * SDL the fill callback with its userdata; close, pause and stopped then act on the id that open
 * returned. start must succeed before open is called.
 */
#include "audio/alsaquiet.h"
#include "audio/audiobackend.h"
#include "sound/audioformat.h"

#include <SDL.h>

AudioBackend::~AudioBackend() = default;

Done SdlBackend::start()
{
    quietAlsa();
    if (SDL_Init(SDL_INIT_AUDIO) != 0)
        return Done::failure(QString::fromUtf8(SDL_GetError()));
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
    // SDL returns 0 when the open fails, so a returned id is never 0.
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
