#pragma once

#include "window/clipplayer.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QSlider;

// The host view's clips: the clip of the question or answer on the board,
// its length and how far it has played, "again" and "countdown now", the
// clips' volume, and the clips that cannot be played. Hidden for a round
// without clips.
class ClipPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ClipPanel(QWidget *parent = nullptr);

    // hasClips: the loaded round has any clip at all.
    void showClip(const ClipPlayer::HostState &clip, const QStringList &problems, bool hasClips,
                  double volume);

    QLabel *clipLabel() const { return m_clip; }
    QSlider *volumeSlider() const { return m_volume; }

signals:
    void replayRequested();
    void cutRequested();
    void volumeChanged(double volume);

private:
    QLabel *m_clip;
    QProgressBar *m_progress;
    QSlider *m_volume;
    QLabel *m_problems;
};
