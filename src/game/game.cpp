#include "game/game.h"

#include "game/numberforms.h"
#include "rounds/questionvalue.h"
#include "sound/soundinterface.h"

#include <cmath>
#include <utility>

namespace {

constexpr std::int16_t kStopTick = 5;
// The sound side arms each beat of a countdown ahead of its tick.
static_assert(kStopTick == SoundInterface::countdownBeats);

} // namespace

Game::Game(QObject *parent) : QObject(parent)
{
    m_numbersLeft.fill(true); // the board as designed shows all twelve
}

void Game::loadRound(const QString &name, rounds::Round round)
{
    for (int k = 1; k <= rounds::kFieldCount; ++k) {
        m_questions[size_t(k)] = std::move(round.questions[size_t(k - 1)]);
        m_answers[size_t(k)] = std::move(round.answers[size_t(k - 1)]);
    }
    m_numbersLeft.fill(true);
    m_score1 = m_score2 = Score{};
    m_question.clear();
    m_answer.clear();
    m_givenPoints.clear();
    m_round = name;
    m_picked = false;
    m_questionNumber = 0;
    m_loadError.clear();
    m_evening.roundLoaded();
    m_buzzing.close();
    m_questionClips.fill(false);
    m_answerClips.fill(false);
    m_clip = Clip::None;
    m_countdownAfterClip = false;
    emit changed();
}

void Game::loadFailed(const QString &error)
{
    m_loadError = error;
    emit changed();
}

void Game::pick(int number)
{
    // The new answer is held until "ОТВЕТ", even when the last one was
    // revealed and no point followed.
    m_answerShown = false;
    m_question = rounds::questionText(m_questions[size_t(number)]);
    m_answer = m_answers[size_t(number)];
    m_numbersLeft[size_t(number - 1)] = false;
    m_picked = true;
    m_questionNumber = number;
    m_tickCounter = 0;
    m_buzzing.open();
    const bool withClip = m_questionClips[size_t(number - 1)];
    m_clip = withClip ? Clip::Question : Clip::None;
    m_countdownAfterClip = withClip;
    if (withClip)
        m_counting = false; // an earlier countdown gives way to the clip
    emit changed();
}

Game::Beat Game::tick()
{
    if (countdownAfterClip())
        return Beat::None; // the beats never sound over the question's clip
    if (m_buzzing.state == Buzzing::State::Won || m_buzzing.state == Buzzing::State::Tie) {
        m_counting = false; // a team buzzed: the countdown is over
        return Beat::None;
    }
    const auto next = numberforms::checkedIncrement(m_tickCounter);
    if (!next) {
        // Cannot happen: every pick sets the counter to 0 and the countdown
        // stops at 5. Stop rather than wrap round.
        m_counting = false;
        return Beat::None;
    }
    m_tickCounter = *next;
    m_counting = m_tickCounter != kStopTick;
    if (m_tickCounter == kStopTick) {
        m_answerOffered = true;
        if (m_buzzing.state == Buzzing::State::Open)
            m_buzzing.close(); // time is up
    }
    emit changed();
    return m_counting ? Beat::Beep : Beat::Stop;
}

void Game::revealAnswer()
{
    m_answerShown = true;
    if (m_questionNumber != 0 && m_answerClips[size_t(m_questionNumber - 1)]) {
        m_clip = Clip::Answer;
        m_countdownAfterClip = false;
    }
    emit changed();
}

void Game::setClipPlaces(const std::array<bool, 12> &questions, const std::array<bool, 12> &answers)
{
    m_questionClips = questions;
    m_answerClips = answers;
}

bool Game::hasClip(int number, Clip which) const
{
    if (number < 1 || number > 12 || which == Clip::None)
        return false;
    return (which == Clip::Question ? m_questionClips : m_answerClips)[size_t(number - 1)];
}

bool Game::clipOver()
{
    if (m_clip == Clip::None)
        return false;
    const bool countdown = countdownAfterClip();
    m_clip = Clip::None;
    m_countdownAfterClip = false;
    emit changed();
    return countdown;
}

Game::Clip Game::replayClip()
{
    const int number = m_questionNumber;
    if (number == 0)
        return Clip::None;
    const bool buzzed = m_buzzing.state == Buzzing::State::Won || m_buzzing.state == Buzzing::State::Tie;
    const bool timeLeft = m_tickCounter < kStopTick && !buzzed;
    if (m_answerShown && hasClip(number, Clip::Answer)) {
        m_clip = Clip::Answer;
        m_countdownAfterClip = false;
    } else if (hasClip(number, Clip::Question)) {
        m_clip = Clip::Question;
        // While the question's time runs, it starts over after the clip.
        m_countdownAfterClip = timeLeft;
        if (timeLeft) {
            m_tickCounter = 0;
            m_counting = false;
        }
    } else {
        return Clip::None;
    }
    emit changed();
    return m_clip;
}

void Game::awardPoint(Team team)
{
    m_question.clear();
    m_answer.clear();
    m_answerShown = false;
    m_questionNumber = 0;
    m_picked = true;
    m_buzzing.close();
    m_clip = Clip::None;
    m_countdownAfterClip = false;
    Score &score = scoreOf(team);
    const double sum = score.value + 1.0;
    if (std::isfinite(sum)) {
        m_givenPoints.push_back({team, score});
        score = {sum, numberforms::signPosition(sum)};
    }
    followScores();
    emit changed();
}

bool Game::takeBackPoint()
{
    if (m_givenPoints.empty())
        return false;
    const GivenPoint last = m_givenPoints.back();
    m_givenPoints.pop_back();
    scoreOf(last.team) = last.before;
    followScores();
    emit changed();
    return true;
}

Buzzing::Press Game::buzz(Team team, qint64 at, qint64 now)
{
    const std::vector<Buzzing::Ignored> ignoredBefore = m_buzzing.ignored;
    const Buzzing::Press press = m_buzzing.press(int(team), at, now);
    if (press != Buzzing::Press::Ignored) {
        m_counting = false;  // no beat after a buzz
        m_clip = Clip::None; // and the tune stops for the team to answer
        m_countdownAfterClip = false;
        m_answerOffered = true;
        m_picked = true;
    } else if (m_buzzing.ignored == ignoredBefore) {
        return press; // the winner's button again: nothing to tell
    }
    emit changed();
    return press;
}

bool Game::reopenBuzzing()
{
    if (!m_buzzing.reopen())
        return false;
    emit changed();
    return true;
}

void Game::setTeamNames(const teams::Names &names)
{
    const teams::Names clean{teams::cleanName(names.first), teams::cleanName(names.second)};
    if (clean == m_teamNames)
        return;
    m_teamNames = clean;
    m_evening.names = clean;
    emit changed();
}

int Game::numbersLeftCount() const
{
    int n = 0;
    for (bool left : m_numbersLeft)
        n += left ? 1 : 0;
    return n;
}

Game::Score Game::fromCaption(const QString &caption)
{
    return {numberforms::captionValue(caption), caption};
}

QString Game::score(Team team) const
{
    return scoreOf(team).caption;
}

QString Game::countdown() const
{
    if (m_tickCounter == 0)
        return QString();
    if (m_tickCounter >= kStopTick)
        return QStringLiteral("STOP");
    return numberforms::signPosition(m_tickCounter);
}

GameSnapshot Game::snapshot() const
{
    GameSnapshot game;
    game.round = m_round;
    game.loadError = m_loadError;
    for (int number = 1; number <= 12; ++number) {
        const size_t i = size_t(number - 1);
        game.questions[i] = m_questions[size_t(number)];
        game.answers[i] = m_answers[size_t(number)];
        game.numbersLeft[i] = m_numbersLeft[i];
    }
    game.score1 = score(Team::One);
    game.score2 = score(Team::Two);
    game.question = m_question;
    game.questionNumber = m_questionNumber;
    game.answer = m_answer;
    game.answerShown = m_answerShown;
    game.answerOffered = m_answerOffered;
    game.countdown = countdown();
    // A question's clip is its time running: a game cut short there comes
    // back at STOP, as one cut short in its countdown.
    game.counting = m_counting || countdownAfterClip();
    game.picked = m_picked;
    for (const GivenPoint &point : m_givenPoints)
        game.givenPoints.push_back({point.team, point.before.caption});
    game.at = QDateTime::currentDateTimeUtc();
    game.evening = m_evening;
    game.buzzing = m_buzzing;
    return game;
}

void Game::restore(const GameSnapshot &game)
{
    m_round = game.round;
    m_loadError = game.loadError;
    for (int number = 1; number <= 12; ++number) {
        const size_t i = size_t(number - 1);
        m_questions[size_t(number)] = game.questions[i];
        m_answers[size_t(number)] = game.answers[i];
        m_numbersLeft[i] = game.numbersLeft[i];
    }
    m_score1 = fromCaption(game.score1);
    m_score2 = fromCaption(game.score2);
    m_question = game.question;
    m_questionNumber = game.questionNumber;
    m_answer = game.answer;
    m_answerShown = game.answerShown;
    // A countdown cut short by the crash is over: STOP, and "ОТВЕТ" offered.
    // A countdown a buzz stopped stays where it was.
    const bool stopped = game.counting || game.countdown == QLatin1String("STOP");
    const int shown = game.countdown.trimmed().toInt();
    m_tickCounter = stopped ? kStopTick : std::int16_t(shown > 0 && shown < kStopTick ? shown : 0);
    m_counting = false;
    m_answerOffered = game.answerOffered || game.counting;
    m_givenPoints.clear();
    for (const GameSnapshot::GivenPoint &point : game.givenPoints)
        m_givenPoints.push_back({point.team, fromCaption(point.before)});
    m_picked = game.picked;
    m_buzzing = game.buzzing;
    // Time ran out with the game: no team may buzz into its STOP.
    if (m_tickCounter == kStopTick && m_buzzing.state == Buzzing::State::Open)
        m_buzzing.close();
    // Who buzzed was decided before the game was cut off.
    m_buzzing.settled = true;
    m_clip = Clip::None;
    m_countdownAfterClip = false;
    // The round's row, when the evening is the one it was played in.
    m_evening.current = m_evening.sameRow(game.evening, game.evening.current);
    m_evening.seen1 = m_score1.value;
    m_evening.seen2 = m_score2.value;
    emit changed();
}

void Game::followScores()
{
    const QDateTime now = m_now();
    // The point that finds the evening over is the new one's first: the
    // round's earlier points stay in the evening they were given in.
    if (m_evening.staleAt(now))
        rollOver();
    m_evening.follow(m_round, m_score1.value, m_score2.value, now);
}

// A new evening; the round's scores so far belong to the one before.
void Game::rollOver()
{
    Evening next = m_evening.next();
    next.seen1 = m_evening.seen1;
    next.seen2 = m_evening.seen2;
    m_evening = next;
}

bool Game::endStaleEvening()
{
    if (!m_evening.staleAt(m_now()))
        return false;
    rollOver();
    emit changed();
    return true;
}

void Game::setEvening(const Evening &evening)
{
    m_evening = evening;
    if (m_evening.staleAt(m_now())) {
        m_evening = evening.next();
        m_evening.names = {}; // twelve hours on, the teams are others
    }
    m_evening.current = -1;
    m_evening.seen1 = m_score1.value;
    m_evening.seen2 = m_score2.value;
    // Names typed in the last run come back with its evening; a names
    // file read at start is the host's choice for tonight.
    if (m_teamNames.isEmpty())
        m_teamNames = m_evening.names;
    else
        m_evening.names = m_teamNames;
    emit changed();
}

bool Game::deleteEveningRow(int index)
{
    if (!m_evening.deleteRow(index))
        return false;
    m_evening.changed = m_now();
    emit changed();
    return true;
}

bool Game::correctEveningRow(int index, double points1, double points2)
{
    if (!m_evening.correctRow(index, points1, points2, m_now()))
        return false;
    emit changed();
    return true;
}

void Game::beginEvening()
{
    Evening next = m_evening.next();
    next.names = m_teamNames;
    next.seen1 = m_score1.value;
    next.seen2 = m_score2.value;
    m_evening = next;
    emit changed();
}
