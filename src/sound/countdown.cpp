/*
 * Carries out the countdown plan on the mixer's frame clock. begin plays beat 1 and arms beat 2,
 * each accepted tick arms the next beat, follow shifts the waiting beat when the stream lags, and
 * end drops whatever is waiting. m_armed holds the state: 0 means no plan, a beat number means
 * that beat is waiting, and beats + 1 means only the stop sound is left for takeStop.
 */
#include "sound/countdown.h"

#include "sound/audioformat.h"

#include <algorithm>

namespace {

// One second counted in frames, the unit of every start position here.
constexpr std::uint64_t kSecond = audioformat::sampleRate;

} // namespace

void Countdown::begin(Mixer &mixer, std::uint64_t first, const Mixer::Sound &beep, const Mixer::Sound &stop,
                      First how)
{
    // The waiting sounds of any earlier plan are dropped first.
    end(mixer);
    m_ahead = how == First::Ahead;
    m_beep = beep;
    m_stop = stop;
    m_first = first;
    m_start = first;
    m_stopId = 0;
    mixer.play(m_beep, first);
    arm(mixer, 2, 0);
}

bool Countdown::tick(Mixer &mixer, int index, std::uint64_t callFrame, std::int64_t lag)
{
    if (m_armed == 0 || index != m_armed || callFrame + kSecond / 2 < m_start) {
        end(mixer);
        return false;
    }
    if (index < beats)
        arm(mixer, index + 1, lag);
    else
        m_armed = beats + 1; // only the stop sound is left to confirm
    return true;
}

void Countdown::follow(Mixer &mixer, std::int64_t lag)
{
    // Before beat 1's tick the lag is the clip's, which beat 1 already
    // waits out at the clip's end.
    if (m_armed == 0 || m_ahead || m_armed > beats || m_start < mixer.framesMixed())
        return;
    const std::uint64_t start = startFor(mixer, m_armed, lag);
    const std::uint64_t moved = start > m_start ? start - m_start : m_start - start;
    // Shifts smaller than lagFrames are ignored, so small jitter does not keep moving the beat.
    if (moved < std::uint64_t(lagFrames))
        return;
    mixer.move(m_beatId, start);
    // On the last beat the stop sound was armed at the same frame, so it moves with the beat.
    if (m_armed == beats)
        mixer.move(m_stopId, start);
    m_start = start;
}

bool Countdown::takeStop()
{
    // The plan ends whether or not the stop was armed.
    const bool armed = m_armed == beats + 1 && m_stopId != 0;
    m_armed = 0;
    return armed;
}

void Countdown::end(Mixer &mixer)
{
    if (m_armed != 0) {
        mixer.drop(m_beatId);
        mixer.drop(m_stopId);
    }
    m_armed = 0;
}

void Countdown::arm(Mixer &mixer, int index, std::int64_t lag)
{
    m_prevStart = m_start;
    m_start = startFor(mixer, index, lag);
    m_beatId = mixer.play(m_beep, m_start);
    if (index == beats)
        m_stopId = mixer.play(m_stop, m_start);
    m_armed = index;
}

std::uint64_t Countdown::startFor(const Mixer &mixer, int index, std::int64_t lag) const
{
    // For beat 3, due is first plus two seconds. A lag of at least lagFrames pulls it earlier by
    // that lag, clamped so that due cannot wrap below frame 0.
    std::uint64_t due = m_first + std::uint64_t(index - 1) * kSecond;
    if (lag >= lagFrames)
        due -= std::min(std::uint64_t(lag), due);
    // A frame already mixed cannot be played at, and a beat never starts within half a second of
    // the one before it.
    return std::max({due, mixer.framesMixed(), m_prevStart + kSecond / 2});
}
