#include "window/clipplayer.h"

#include "clips/cliplibrary.h"
#include "sound/soundinterface.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

ClipPlayer::ClipPlayer(SoundInterface *sound, int rate, QObject *parent)
    : QObject(parent), m_sound(sound), m_library(new ClipLibrary(rate, ClipLibrary::budgetHere(), this)),
      m_end(new QTimer(this)), m_progress(new QTimer(this))
{
    m_progress->setInterval(250);
    connect(m_progress, &QTimer::timeout, this, &ClipPlayer::changed);
    // The clip's end on the event thread's most exact timer: the countdown
    // that follows it is one second a beat from here on.
    m_end->setSingleShot(true);
    m_end->setTimerType(Qt::PreciseTimer);
    connect(m_end, &QTimer::timeout, this, &ClipPlayer::finish);
    connect(m_library, &ClipLibrary::changed, this, [this](int index) {
        if (m_pending && index == m_key.index())
            start();
        emit changed();
    });
}

ClipPlayer::~ClipPlayer() = default;

void ClipPlayer::roundLoaded(const QString &roundName)
{
    stop();
    m_key = {};
    m_library->roundLoaded(roundName);
    emit changed();
}

std::array<bool, 12> ClipPlayer::places(clips::Side side) const
{
    std::array<bool, 12> has{};
    for (int number = 1; number <= 12; ++number)
        has[size_t(number - 1)] = !m_library->listing().at({number, side}).fileName.isEmpty();
    return has;
}

bool ClipPlayer::hasClips() const
{
    return m_library->listing().any() || !m_library->listing().strays.empty();
}

void ClipPlayer::play(clips::Key key, bool countdownAfter)
{
    // A question's clip ends whatever sounds now, also while it is still
    // being decoded: the beats of an earlier countdown must not go on under
    // it. Any other clip ends the one playing and follows what else sounds.
    if (countdownAfter || m_playing)
        m_sound->stopClip();
    forget();
    m_key = key;
    m_countdownAfter = countdownAfter;
    m_pending = true;
    m_library->want(key);
    start();
}

// The clip asked for, if it is ready; over at once if it cannot be played.
void ClipPlayer::start()
{
    const ClipLibrary::Entry entry = m_library->entry(m_key);
    if (entry.state == ClipLibrary::Entry::State::Waiting) {
        emit changed();
        return; // started when its decode is done
    }
    m_pending = false;
    if (entry.state != ClipLibrary::Entry::State::Ready || entry.clip->frames == 0) {
        // Told after the caller's own step, as a clip's end would be.
        QTimer::singleShot(0, this, [this] { emit over(); });
        emit changed();
        return;
    }
    // The samples stay with the sound side as long as it plays them.
    auto samples = std::shared_ptr<const std::vector<std::int16_t>>(entry.clip, &entry.clip->samples);
    m_sound->playClip(samples, m_volume, m_countdownAfter);
    m_seconds = entry.clip->seconds();
    m_playing = true;
    m_started.start();
    m_end->start(int(std::ceil(m_seconds * 1000)));
    m_progress->start();
    emit changed();
}

void ClipPlayer::finish()
{
    m_playing = false;
    m_progress->stop();
    emit over();
    emit changed();
}

void ClipPlayer::stop()
{
    if (m_playing)
        m_sound->stopClip();
    forget();
}

void ClipPlayer::forget()
{
    const bool was = m_playing || m_pending;
    m_end->stop();
    m_progress->stop();
    m_playing = false;
    m_pending = false;
    if (was)
        emit changed();
}

void ClipPlayer::setVolume(double volume)
{
    m_volume = std::clamp(volume, 0.0, 1.0);
    if (m_playing)
        m_sound->setClipVolume(m_volume); // the host hears the change at once
}

ClipPlayer::HostState ClipPlayer::hostState() const
{
    HostState state;
    state.key = m_key;
    if (m_key.number == 0)
        return state;
    const ClipLibrary::Entry entry = m_library->entry(m_key);
    state.fileName = entry.fileName;
    state.problem = entry.problem;
    state.waiting = m_pending;
    state.playing = m_playing;
    if (entry.clip)
        state.seconds = entry.clip->seconds();
    state.played = m_playing ? std::min(m_seconds, m_started.elapsed() / 1000.0) : 0;
    return state;
}

QStringList ClipPlayer::problems() const
{
    QStringList lines;
    for (int i = 0; i < pictures::kSlots; ++i) {
        const ClipLibrary::Entry entry = m_library->entry(clips::Key::fromIndex(i));
        if (entry.state == ClipLibrary::Entry::State::Failed)
            lines << entry.problem;
    }
    return lines;
}
