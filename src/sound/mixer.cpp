/*
 * Sums a fixed set of voices into clamped 16-bit output, counting frames in m_frame. play, move,
 * drop, setGain, delayWaiting, stopAll and fadeOutAll change voices, while mix() advances them. A
 * voice is live while position is below end, and it is still waiting to start while position is 0.
 * Voices are named by the serial that play returns; id 0 matches none of them.
 */
#include "sound/mixer.h"

#include <algorithm>
#include <cmath>

std::uint64_t Mixer::play(Sound sound, std::uint64_t startFrame, double gain)
{
    if (!sound)
        return 0;
    // Trailing samples that do not fill a whole frame are cut off: with two channels, 5 samples
    // give an end of 4.
    const std::size_t end = sound->size() - sound->size() % channels;
    if (end == 0)
        return 0;

    // The first finished voice is reused; if none is finished, the live voice with the lowest
    // serial, the oldest, is taken over.
    Voice *slot = &m_voices.front();
    for (Voice &voice : m_voices) {
        if (voice.position >= voice.end) {
            slot = &voice;
            break;
        }
        if (voice.serial < slot->serial)
            slot = &voice;
    }
    // Assigning may free the previous buffer; that happens here, on the
    // caller's thread, never in mix().
    slot->sound = std::move(sound);
    slot->position = 0;
    slot->end = end;
    slot->start = startFrame;
    slot->serial = ++m_serial;
    slot->fadeLeft = 0;
    // Gain is clamped to 0 through 2 and stored in fixed point, so 0.5 becomes half of kUnity.
    slot->gain = std::int32_t(std::lround(std::clamp(gain, 0.0, 2.0) * kUnity));
    return slot->serial;
}

void Mixer::mix(int16_t *out, int frames)
{
    while (frames > 0) {
        const int n = std::min(frames, chunkFrames);
        const std::size_t samples = static_cast<std::size_t>(n) * channels;
        std::fill_n(m_sum.begin(), samples, 0);

        for (Voice &voice : m_voices) {
            if (voice.position >= voice.end)
                continue;
            // A voice due inside this chunk starts wait frames into it; one due later is skipped
            // until a later chunk.
            const std::uint64_t wait = voice.start > m_frame ? voice.start - m_frame : 0;
            if (wait >= std::uint64_t(n))
                continue;
            mixVoice(voice, std::size_t(wait) * channels, samples);
        }

        for (std::size_t i = 0; i < samples; ++i)
            out[i] = static_cast<int16_t>(std::clamp<int32_t>(m_sum[i], INT16_MIN, INT16_MAX));
        out += samples;
        frames -= n;
        m_frame += std::uint64_t(n);
    }
}

void Mixer::mixVoice(Voice &voice, std::size_t skip, std::size_t samples)
{
    const int16_t *data = voice.sound->data() + voice.position;
    // Bounded both by what is left of the chunk and by what is left of the voice.
    std::size_t take = std::min(samples - skip, voice.end - voice.position);
    if (voice.fadeLeft == 0 && voice.gain == kUnity) {
        for (std::size_t i = 0; i < take; ++i)
            m_sum[skip + i] += data[i];
        voice.position += take;
        return;
    }
    if (voice.fadeLeft == 0) {
        for (std::size_t i = 0; i < take; ++i)
            m_sum[skip + i] += int32_t((std::int64_t(data[i]) * voice.gain) >> 15);
        voice.position += take;
        return;
    }
    // A fade is a linear ramp: with fadeFrames 4, the frames get 4/4, 3/4, 2/4 and 1/4.
    take = std::min(take, std::size_t(voice.fadeLeft) * channels);
    for (std::size_t i = 0; i < take; ++i) {
        const int left = voice.fadeLeft - int(i / channels);
        m_sum[skip + i] += int32_t(((std::int64_t(data[i]) * voice.gain) >> 15) * left / voice.fadeFrames);
    }
    voice.fadeLeft -= int(take / channels);
    // When the fade runs out, the voice ends even if samples remain.
    voice.position = voice.fadeLeft == 0 ? voice.end : voice.position + take;
}

int Mixer::activeVoices() const
{
    return static_cast<int>(
        std::count_if(m_voices.begin(), m_voices.end(), [](const Voice &v) { return v.position < v.end; }));
}

std::uint64_t Mixer::endOfAll() const
{
    std::uint64_t end = m_frame;
    for (const Voice &voice : m_voices) {
        if (voice.position >= voice.end)
            continue;
        std::uint64_t last;
        // A fading voice ends with its fade, an unstarted one after its full length from its
        // start, and a playing one after what is left.
        if (voice.fadeLeft > 0)
            last = m_frame + std::uint64_t(voice.fadeLeft);
        else if (voice.position == 0)
            last = std::max(voice.start, m_frame) + voice.end / channels;
        else
            last = m_frame + (voice.end - voice.position) / channels;
        end = std::max(end, last);
    }
    return end;
}

void Mixer::stopAll()
{
    for (Voice &voice : m_voices)
        voice.position = voice.end;
}

void Mixer::fadeOutAll(int fadeFrames)
{
    for (Voice &voice : m_voices) {
        if (voice.position >= voice.end)
            continue;
        // Voices not yet started are cut at once rather than faded.
        if (voice.position == 0) { // not started yet
            voice.position = voice.end;
            continue;
        }
        // A fade already running that is shorter than the new one is kept.
        if (voice.fadeLeft == 0 || voice.fadeLeft > fadeFrames) {
            voice.fadeLeft = std::max(1, fadeFrames);
            voice.fadeFrames = voice.fadeLeft;
        }
    }
}

void Mixer::delayWaiting(std::uint64_t frames)
{
    for (Voice &voice : m_voices) {
        // Only voices not yet started shift; end > 0 leaves out slots that never held a sound.
        if (voice.position == 0 && voice.end > 0)
            voice.start += frames;
    }
}

void Mixer::drop(std::uint64_t id)
{
    for (Voice &voice : m_voices) {
        // Drop and move only touch a voice that has not started yet.
        if (id != 0 && voice.serial == id && voice.position == 0)
            voice.position = voice.end;
    }
}

void Mixer::setGain(std::uint64_t id, double gain)
{
    for (Voice &voice : m_voices) {
        // Unlike drop, setGain also changes a voice that is already playing.
        if (id != 0 && voice.serial == id && voice.sound)
            voice.gain = std::int32_t(std::lround(std::clamp(gain, 0.0, 2.0) * kUnity));
    }
}

void Mixer::move(std::uint64_t id, std::uint64_t startFrame)
{
    for (Voice &voice : m_voices) {
        if (id != 0 && voice.serial == id && voice.position == 0)
            voice.start = startFrame;
    }
}
