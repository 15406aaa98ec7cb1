#pragma once

#include "clips/roundclips.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <array>

class ClipLibrary;
class QTimer;
class SoundInterface;

// The loaded round's clips as the board plays them: one at a time, through
// the sound side, at the one volume the host sets for clips. A clip asked for
// while it is still being decoded starts once it is ready; one that cannot
// be played is over at once, so the question goes on without it. over() is
// told when a clip ends by itself (or cannot be played), never when it is
// stopped.
class ClipPlayer : public QObject
{
    Q_OBJECT

public:
    // sound is not owned; setSound() swaps it.
    ClipPlayer(SoundInterface *sound, int rate, QObject *parent = nullptr);
    ~ClipPlayer() override;

    void setSound(SoundInterface *sound) { m_sound = sound; }
    void roundLoaded(const QString &roundName);
    // Which places of the loaded round have a clip.
    std::array<bool, 12> places(clips::Side side) const;
    // Whether the loaded round has any clip, playable or not.
    bool hasClips() const;

    // With countdownAfter, the sound side places the question's countdown
    // after the clip as it starts it.
    void play(clips::Key key, bool countdownAfter = false);
    // Ends what plays; the sound side is told only when a clip sounds.
    void stop();
    // The sound side has already cut everything (a buzz): only forget it.
    void forget();

    // The clips' volume, 0 to 1, the host's.
    double volume() const { return m_volume; }
    void setVolume(double volume);

    // What the host view says of the clip the game is at.
    struct HostState
    {
        clips::Key key;     // number 0: none
        QString fileName;   // empty: this place has no clip
        double seconds = 0; // its length, once decoded
        double played = 0;  // how far it has played
        bool playing = false;
        bool waiting = false; // asked for, still being decoded
        QString problem;      // why it cannot be played
    };
    HostState hostState() const;
    // Every clip of the round that cannot be played, for the host.
    QStringList problems() const;
    ClipLibrary *library() const { return m_library; }

signals:
    // The clip that was asked for is over (or cannot be played).
    void over();
    // What hostState() says may have changed.
    void changed();

private:
    void start();
    void finish();

    SoundInterface *m_sound;
    ClipLibrary *m_library;
    QTimer *m_end;
    QTimer *m_progress; // the host view follows a clip as it plays
    QElapsedTimer m_started;
    clips::Key m_key;       // the place asked for; number 0: none
    bool m_pending = false; // asked for, waiting for its decode
    bool m_playing = false;
    bool m_countdownAfter = false;
    double m_seconds = 0;
    double m_volume = 1.0;
};
