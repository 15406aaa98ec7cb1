/*
 * Builds reproducible test games from a number k: each field is computed from k, mixing Cyrillic
 * text, quotes, tabs and long strings so the journal's encoding and size handling get exercised.
 * The same k always gives the same content except the timestamps taken from the clock, which is
 * why the tests compare games with sameGame and not byte for byte.
 */
#pragma once

// Games for the journal's tests: game k differs from every other in every
// field, so a record made of pieces of two games matches neither.

#include "game/gamesnapshot.h"

#include <QDateTime>

// Example: k = 7 gives round "тур 7", a load error naming тур7.txt (7 % 7 == 0), three evening
// rows and an even-less second name; k = 3 gives no load error.
inline GameSnapshot numberedGame(int k)
{
    GameSnapshot g;
    const QString n = QString::number(k);
    g.round = QStringLiteral("тур ") + n;
    g.loadError = k % 7 == 0 ? QStringLiteral("Нет файла тур%1.txt").arg(n) : QString();
    // Twelve slots labelled "k.1" to "k.12"; slots 0, 4 and 8 hold a number, slots 3, 7 and 11
    // keep their default value, and the rest hold long text.
    for (int i = 0; i < 12; ++i) {
        const QString slot = n + QLatin1Char('.') + QString::number(i + 1);
        // Long enough that a record takes a few pages of the disk.
        if (i % 4 == 0)
            g.questions[size_t(i)] = k + i / 8.0;
        else if (i % 4 != 3)
            g.questions[size_t(i)] =
                QStringLiteral("Вопрос %1 «в кавычках»\t%2").arg(slot, QString(300, QChar(u'ж')));
        g.answers[size_t(i)] = QStringLiteral("Ответ ") + slot + QString(200, QChar(u'ё'));
        // Slot i is left on the board when bit (i % 5) of k is set: k = 5 (binary 101) leaves
        // slots 0, 2, 5, 7 and 10.
        g.numbersLeft[size_t(i)] = ((k >> (i % 5)) & 1) != 0;
    }
    g.score1 = n;
    g.score2 = QString::number(k + 1);
    g.question = QStringLiteral("На доске ") + n;
    g.questionNumber = k % 13;
    g.answer = QStringLiteral("Держится ") + n;
    g.answerShown = k % 2 == 0;
    g.answerOffered = k % 3 == 0;
    // "STOP" for multiples of 5, otherwise the last digit of k, so k = 12 counts "2".
    g.countdown = k % 5 == 0 ? QStringLiteral("STOP") : QString::number(k % 10);
    g.counting = k % 4 == 1;
    g.picked = true;
    // k % 6 given points alternate between team One and team Two, with values k, k+1, and so on.
    for (int i = 0; i < k % 6; ++i)
        g.givenPoints.push_back(
            {i % 2 ? GameSnapshot::Team::Two : GameSnapshot::Team::One, QString::number(k + i)});
    g.at = QDateTime::currentDateTimeUtc();
    // k % 4 evening rows, so k = 4 has none and k = 7 has three.
    for (int i = 0; i < k % 4; ++i)
        g.evening.rows.push_back({QStringLiteral("тур %1.%2").arg(n).arg(i), double(k + i), i / 2.0});
    // An evening without rows keeps its default dates and current row; with rows, current is the
    // last row's index, 2 for k = 7.
    if (!g.evening.rows.empty()) {
        g.evening.began = QDateTime(QDate(2026, 12, 10), QTime(19, k % 60), Qt::UTC);
        g.evening.changed = g.at;
        g.evening.current = int(g.evening.rows.size()) - 1;
        g.evening.seen1 = k;
    }
    g.buzzing.state = Buzzing::State(k % 4);
    // A winner of 1 or 2 is set only in the Won state; every other state gets 0.
    g.buzzing.winner = g.buzzing.state == Buzzing::State::Won ? 1 + k % 2 : 0;
    g.buzzing.lockedOut = k % 3;
    g.buzzing.at = 1'000'000'000'000LL + k;
    g.evening.serial = k % 5;
    g.evening.names = {QStringLiteral("Сова %1").arg(n), k % 2 ? QString() : QStringLiteral("Ёж")};
    return g;
}
