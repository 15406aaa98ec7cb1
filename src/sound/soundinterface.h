#pragma once

#include "base/outcome.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// What the countdown needs from the sound side: a beep on every beat and the
// stop sound at "STOP". None of the calls waits for the sound.
//
// A countdown is startCountdown(), then countdownBeats calls of beep() a
// second apart, the first at once, and activateStopSound() right after the
// last. An output may play the beats on its own clock from the first one
// on; calls that do not fit that pattern are played as they come.
class SoundInterface
{
public:
    static constexpr int countdownBeats = 5;

    // Told whether sound can be heard, on the event thread, whenever that
    // changes (a sound server went away or came back).
    using AvailabilityHandler = std::function<void(bool available)>;

    virtual ~SoundInterface();

    // A countdown begins and its first beep follows at once: sounds left
    // from an earlier countdown end here.
    virtual void startCountdown() {}

    // One beat of the countdown.
    virtual void beep() = 0;

    // Starts the stop sound, or says why it cannot be started (no audio
    // device, for example).
    virtual Done activateStopSound() = 0;

    // A team pressed its buzzer first: what the countdown still has to sound
    // is dropped, and the team's buzz plays at once.
    virtual void buzz(int team) { (void)team; }

    // A question's or answer's clip: interleaved 16-bit stereo frames at the
    // output's rate, played from the start at volume (0 to 1); stopClip()
    // ends it (and anything else). With countdownAfter (a question's clip)
    // whatever played before ends, and an output that can places the
    // countdown that follows the clip at once, its first beat at the clip's
    // last sample; the calls of startCountdownAfterClip() and beep() confirm
    // it. Without, the clip starts once what still sounds (the stop sound, a
    // buzz) is over.
    using Samples = std::shared_ptr<const std::vector<std::int16_t>>;
    virtual void playClip(const Samples &samples, double volume, bool countdownAfter)
    {
        (void)samples;
        (void)volume;
        (void)countdownAfter;
    }
    virtual void stopClip() {}
    // The volume of the clip that plays, changed while it plays.
    virtual void setClipVolume(double volume) { (void)volume; }
    // A countdown that follows a clip: as startCountdown(), but the clip
    // plays to its end and the first beat comes after it.
    virtual void startCountdownAfterClip() { startCountdown(); }

    // Calls handler at once with the present state, then at every change.
    void setAvailabilityHandler(AvailabilityHandler handler);
    bool soundAvailable() const { return m_available; }

protected:
    // Call on the event thread; the handler hears only of changes.
    void reportAvailability(bool available);

private:
    AvailabilityHandler m_availabilityHandler;
    bool m_available = true; // nothing is known to be wrong until tried
};

// Plays nothing; stands in where no audio output exists.
class SilentSound final : public SoundInterface
{
public:
    void beep() override {}
    Done activateStopSound() override { return {}; }
};
