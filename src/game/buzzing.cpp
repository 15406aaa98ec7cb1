/*
 * Decides who won a question's buzzer race. open() and close() reset the round; press() moves Open
 * to Won, and while the first press is within kSettleMs of being read, a press stamped earlier
 * takes the win or one within kTieMs makes a Tie. reopen() locks out a wrong winner. Teams 1 and 2
 * are also the bits of lockedOut, so 3 means both teams are locked out. Presses that change
 * nothing are logged with a reason.
 */
#include "game/buzzing.h"

#include <cstdlib>

void Buzzing::open()
{
    state = State::Open;
    winner = 0;
    lockedOut = 0;
    at = 0;
}

void Buzzing::close()
{
    state = State::Closed;
    winner = 0;
    lockedOut = 0;
}

void Buzzing::ignore(int team, qint64 pressAt, const QString &why)
{
    ignored.push_back({team, pressAt, why});
    // Only the newest kIgnoredKept presses are kept; the oldest is dropped from the front.
    if (ignored.size() > size_t(kIgnoredKept))
        ignored.erase(ignored.begin());
}

Buzzing::Press Buzzing::press(int team, qint64 pressAt, qint64 now)
{
    // Other team numbers are dropped without being logged.
    if (team != 1 && team != 2)
        return Press::Ignored;
    switch (state) {
    case State::Closed:
        ignore(team, pressAt, QStringLiteral("вопроса нет или время вышло"));
        return Press::Ignored;
    case State::Open:
        if (lockedOut & team) {
            ignore(team, pressAt, QStringLiteral("команда уже ответила"));
            return Press::Ignored;
        }
        state = State::Won;
        winner = team;
        at = pressAt;
        readAt = now;
        settled = false;
        return Press::Won;
    case State::Won:
        if (team == winner)
            return Press::Ignored; // its own button again: it has the question already
        // A team that answered wrong has had its turn, however close its press.
        if (lockedOut & team) {
            ignore(team, pressAt, QStringLiteral("команда уже ответила"));
            return Press::Ignored;
        }
        // Example: the first press is at 1000 and read at 5000. A press at 999 read at 5050 is a
        // tie (gap 1); one at 990 read then wins with Earlier; either read at 5200 is ignored.
        // settled turns this window off.
        if (!settled && now - readAt <= kSettleMs) {
            if (std::llabs(pressAt - at) <= kTieMs) {
                state = State::Tie;
                winner = 0;
                return Press::Tie;
            }
            if (pressAt < at) {
                // readAt is left alone, so the window is still measured from the first press's
                // read.
                winner = team; // read later, pressed first
                at = pressAt;
                return Press::Earlier;
            }
        }
        ignore(team, pressAt, QStringLiteral("позже другой команды"));
        return Press::Ignored;
    case State::Tie:
        return Press::Ignored;
    }
    return Press::Ignored;
}

bool Buzzing::reopen()
{
    if (state != State::Won && state != State::Tie)
        return false;
    if (state == State::Won)
        lockedOut |= winner;
    // A tie reopens without locking either team out.
    state = lockedOut == 3 ? State::Closed : State::Open;
    winner = 0;
    return true;
}

bool Buzzing::guardsRevealAt(qint64 now) const
{
    // now >= at keeps a press stamped in the future from guarding for longer than kRevealGuardMs.
    return (state == State::Won || state == State::Tie) && now >= at && now - at < kRevealGuardMs;
}
