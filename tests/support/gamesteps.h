#pragma once

// The host's steps in one round, as the tests write them, separated by ";":
//   load NAME   round NAME typed in the round box
//   pick N      number N clicked: its pick and the countdown's first beat
//   beat [K]    K more beats of the countdown (one without K)
//   reveal      «ОТВЕТ»
//   1, 2        a point for team 1 or team 2
//   z           Ctrl+Z
// The game's tests play them on a Game, the board's on a Form1 and on a
// Game beside it, so both say what the same steps do.

#include "game/game.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

struct GameSteps
{
    std::function<void(const QString &)> load;
    std::function<void(int)> pick;
    std::function<void()> beat;
    std::function<void()> reveal;
    std::function<void(Game::Team)> point;
    std::function<void()> takeBack;
};

// False at the first step it does not know, which is then in *unknown.
inline bool playSteps(const QString &steps, const GameSteps &to, QString *unknown = nullptr)
{
    for (const QString &step : steps.split(u';', Qt::SkipEmptyParts)) {
        const QStringList w = step.simplified().split(u' ');
        if (w[0].isEmpty())
            continue;
        const int n = w.size() > 1 ? w[1].toInt() : 1;
        if (w[0] == u"load" && w.size() == 2) {
            to.load(w[1]);
        } else if (w[0] == u"pick" && w.size() == 2 && n >= 1 && n <= 12) {
            to.pick(n);
        } else if (w[0] == u"beat") {
            for (int i = 0; i < n; ++i)
                to.beat();
        } else if (w[0] == u"reveal") {
            to.reveal();
        } else if (w[0] == u"1" || w[0] == u"2") {
            to.point(w[0] == u"1" ? Game::Team::One : Game::Team::Two);
        } else if (w[0] == u"z") {
            to.takeBack();
        } else {
            if (unknown)
                *unknown = step;
            return false;
        }
    }
    return true;
}

// The steps on a bare Game, called as Form1's handlers call it for a round
// without clips. `load` loads a round by its name, or fails to. Each beat
// adds to *beats what it sounded: "b" a beep, "S" the fifth beep with the
// stop sound, "-" nothing.
inline GameSteps stepsOnGame(Game &game, std::function<void(const QString &)> load, QString *beats)
{
    Game *const g = &game;
    const auto beat = [g, beats] {
        switch (g->tick()) {
        case Game::Beat::None:
            *beats += u'-';
            break;
        case Game::Beat::Beep:
            *beats += u'b';
            break;
        case Game::Beat::Stop:
            *beats += u'S';
            break;
        }
    };
    return {
        std::move(load),
        [g, beat](int number) {
            g->pick(number);
            beat();
        },
        beat,
        [g] { g->revealAnswer(); },
        [g](Game::Team team) { g->awardPoint(team); },
        [g] { g->takeBackPoint(); },
    };
}
