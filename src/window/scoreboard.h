#pragma once

#include "game/evening.h"

#include <QWidget>

// The evening's scoreboard for the room, over the board in its window at any
// size: the teams' names and totals, large enough to read from the back of a
// room, and below them the rounds, the latest that fit. It shows nothing of
// a question or an answer.
class Scoreboard : public QWidget
{
    Q_OBJECT

public:
    explicit Scoreboard(QWidget *parent);

    void showEvening(const Evening &evening);
    // The rounds drawn at the present size (the latest ones that fit).
    int roundsShown() const { return m_roundsShown; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Evening m_evening;
    int m_roundsShown = 0;
};
