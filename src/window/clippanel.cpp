/*
 * Builds the host view's clip strip in a grid: the clip line and a progress bar, then the replay
 * and cut buttons, then the clips' volume slider, then a red list of clips that cannot be played.
 * The buttons only re-emit as replayRequested and cutRequested, and the slider emits volumeChanged
 * scaled to 0 to 1. showClip can be called again and again, because it rewrites every widget from
 * its arguments and the panel keeps no state of its own.
 */
#include "window/clippanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

// Whole seconds as m:ss, with the fraction dropped. For example, 75.9 becomes 75, which gives
// "1:15". Minutes never roll into hours, so 3725 seconds gives "62:05".
QString minutes(double seconds)
{
    const int s = int(seconds);
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QPushButton *button(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    // Never the default button, so Enter in the host view does not press it.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus); // the keys stay the host's
    return b;
}

} // namespace

ClipPanel::ClipPanel(QWidget *parent)
    : QWidget(parent), m_clip(new QLabel(this)), m_progress(new QProgressBar(this)),
      m_volume(new QSlider(Qt::Horizontal, this)), m_problems(new QLabel(this))
{
    // The clip and how far it has played, its buttons under it: the host
    // view may be a narrow strip beside the board.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_clip->setTextFormat(Qt::PlainText);
    m_clip->setWordWrap(true);
    grid->addWidget(m_clip, 0, 0, 1, 2);
    m_progress->setTextVisible(false);
    // A range of 0 to 1000 shows the played fraction in thousandths, as showClip sets it.
    m_progress->setRange(0, 1000);
    grid->addWidget(m_progress, 0, 2);
    QPushButton *again = button(QStringLiteral("Сначала (F7)"), this);
    connect(again, &QPushButton::clicked, this, &ClipPanel::replayRequested);
    grid->addWidget(again, 1, 0);
    QPushButton *cut = button(QStringLiteral("Сразу отсчёт (F8)"), this);
    connect(cut, &QPushButton::clicked, this, &ClipPanel::cutRequested);
    grid->addWidget(cut, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Громкость отрывков:"), this), 2, 0, 1, 2);
    m_volume->setRange(0, 100);
    m_volume->setFocusPolicy(Qt::NoFocus);
    // The slider's 0 to 100 becomes 0 to 1 for the player, so 37 is sent as 0.37.
    connect(m_volume, &QSlider::valueChanged, this, [this](int value) { emit volumeChanged(value / 100.0); });
    grid->addWidget(m_volume, 2, 2);
    m_problems->setTextFormat(Qt::PlainText);
    m_problems->setWordWrap(true);
    m_problems->setStyleSheet(QStringLiteral("color: #FF0000"));
    grid->addWidget(m_problems, 3, 0, 1, 3);
    grid->setColumnStretch(2, 1);
}

void ClipPanel::showClip(const ClipPlayer::HostState &clip, const QStringList &problems, bool hasClips,
                         double volume)
{
    // A round without clips hides the whole panel and leaves the old texts in place; the next call
    // with clips rewrites them all.
    setVisible(hasClips);
    if (!hasClips)
        return;
    QString line;
    // Checked in this order: no clip at this place, then a clip that cannot be played, then one
    // still being decoded, and only then the played time against the length.
    if (clip.fileName.isEmpty())
        line = QStringLiteral("Отрывок: нет");
    else if (!clip.problem.isEmpty())
        line = QStringLiteral("Отрывок %1: не играет").arg(clip.fileName);
    else if (clip.waiting)
        line = QStringLiteral("Отрывок %1: читается…").arg(clip.fileName);
    else
        line = QStringLiteral("Отрывок %1: %2 из %3")
                   .arg(clip.fileName, minutes(clip.played), minutes(clip.seconds));
    m_clip->setText(line);
    // For example, 12.5 s played of 50 s gives 250. A length of 0, before the decode is done,
    // gives 0 instead of a division by zero.
    m_progress->setValue(clip.seconds > 0 ? int(1000 * clip.played / clip.seconds) : 0);
    {
        // The blocker stops this programmatic set from emitting volumeChanged, so a refresh is not
        // sent back as a change by the host. Rounding to the nearest step turns 0.375 into 38.
        const QSignalBlocker quiet(m_volume);
        m_volume->setValue(int(volume * 100 + 0.5));
    }
    m_problems->setText(problems.join(QLatin1Char('\n')));
    // With no problems the label is hidden and takes no room.
    m_problems->setVisible(!problems.isEmpty());
}
