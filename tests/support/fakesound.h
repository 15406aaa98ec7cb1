#pragma once

#include "sound/soundinterface.h"

// Counts what the countdown asked of the sound side, and can be told to fail.
class FakeSound final : public SoundInterface
{
public:
    void startCountdown() override { ++countdowns; }
    void beep() override { ++beeps; }
    Done activateStopSound() override
    {
        ++stopSounds;
        if (failStopSound)
            return Done::failure(QStringLiteral("нет звукового устройства"));
        return {};
    }

    void playClip(const Samples &, double, bool countdownAfter) override
    {
        ++clips;
        clipsWithCountdown += countdownAfter ? 1 : 0;
    }
    void stopClip() override { ++clipStops; }

    // Tells the window that sound went away or came back.
    void setAvailable(bool available) { reportAvailability(available); }

    int countdowns = 0;
    int beeps = 0;
    int stopSounds = 0;
    int clips = 0;
    int clipsWithCountdown = 0; // of clips, those with the countdown after them
    int clipStops = 0;
    bool failStopSound = false;
};
