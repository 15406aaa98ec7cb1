// The game's rules without a window: what a pick, the beats, "ОТВЕТ", a
// point, Ctrl+Z, a load and a kept game do to what the host and the room see.

#include "game/game.h"
#include "game/teamnames.h"
#include "support/gamesteps.h"
#include "support/testfiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using Team = Game::Team;

namespace {

// Builds a round whose twelve slots read prefix + "Вопрос k" and prefix + "Ответ k", slot k
// holding number k+1, so that the expected texts below name the number that was picked. For
// example, prefix "7: " puts "7: Вопрос 3" in slot 2, which is what pick 3 shows after "load 7".
rounds::Round numberedRound(const QString &prefix = QStringLiteral(""))
{
    rounds::Round round;
    // Twelve slots, one for each number on the board; the loop never touches any other index.
    for (int k = 0; k < 12; ++k) {
        round.questions[size_t(k)] = prefix + QStringLiteral("Вопрос %1").arg(k + 1);
        round.answers[size_t(k)] = prefix + QStringLiteral("Ответ %1").arg(k + 1);
    }
    return round;
}

// A loaded game with number n picked and its countdown run to STOP.
void pickToStop(Game &game, int number)
{
    // A pick followed by five ticks: the tests below expect four beeps and then Stop on the fifth,
    // so the countdown reads "STOP" and «ОТВЕТ» is offered when this returns.
    game.pick(number);
    for (int beat = 0; beat < 5; ++beat)
        game.tick();
}

// The host's steps (support/gamesteps.h) on game, where round NAME asks
// "NAME: Вопрос k"; returns what the beats sounded.
QString play(Game &game, const QString &steps)
{
    // Filled through the pointer handed to stepsOnGame, one letter per beat: "b" for a beep and
    // "S" for the stop.
    QString beats;
    // Every "load NAME" step loads a numbered round prefixed with "NAME: ", so after "load 9; pick
    // 4" the question reads "9: Вопрос 4", and the expected row shows which load a question came
    // from.
    const auto load = [&game](const QString &name) {
        game.loadRound(name, numberedRound(name + QStringLiteral(": ")));
    };
    QString unknown;
    // playSteps reports a step it cannot read by returning false and writing that step into
    // unknown. qFatal then ends the whole run rather than failing a single row, so a mistyped step
    // in the data cannot pass unnoticed.
    if (!playSteps(steps, stepsOnGame(game, load, &beats), &unknown))
        qFatal("unknown step %s", qPrintable(unknown));
    return beats;
}

// What the room sees: "[countdown] counting | question | answer held or
// shown | «ОТВЕТ» offered or not | «score 1» «score 2» | numbers off the board".
QString seen(const Game &game)
{
    // Shows an empty question or answer as "-", so an empty text stays visible in the expected
    // strings.
    const auto orDash = [](const QString &text) { return text.isEmpty() ? QStringLiteral("-") : text; };
    QStringList off;
    // Collects the numbers that are off the board in ascending order, whatever order they were
    // picked in: the all-twelve row picks 12, 1, 11 and so on, yet it expects "off 1 2 3 … 12".
    for (int number = 1; number <= 12; ++number) {
        if (!game.numberLeft(number))
            off << QString::number(number);
    }
    // The parts are always joined with " | " in a fixed order. The countdown goes inside brackets
    // exactly as the game returns it, so "[]" means an empty countdown and "[ 1]" keeps its
    // leading space. Scores likewise keep the leading space the game puts on them after a point («
    // 1»), while the starting "0" has none.
    return QStringList{
        QStringLiteral("[%1]%2").arg(game.countdown(),
                                     game.counting() ? QStringLiteral(" counting") : QString()),
        orDash(game.question()),
        orDash(game.answer()) + (game.answerShown() ? QStringLiteral(" shown") : QStringLiteral(" held")),
        game.answerOffered() ? QStringLiteral("ОТВЕТ") : QStringLiteral("no ОТВЕТ"),
        QStringLiteral("«%1» «%2»").arg(game.score(Team::One), game.score(Team::Two)),
        QStringLiteral("off ") + (off.isEmpty() ? QStringLiteral("-") : off.join(u' ')),
    }
        .join(QStringLiteral(" | "));
}

} // namespace

// Plays the host's steps against a Game with no window, and checks what the room would see and
// what the countdown sounded.
class TestGame : public QObject
{
    Q_OBJECT

private slots:
    // What the host's steps leave on the board, and what the beats sounded:
    // "b" a beep, "S" the fifth with the stop sound.
    void theHostsSteps_data()
    {
        // One row per scenario: the steps, the beats they should sound, and the board as seen()
        // prints it.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("beats");
        QTest::addColumn<QString>("seen");
        // As these rows show, a pick step here sounds one beat by itself: the board reads "[ 1]
        // counting" after a lone pick, and pick 3 followed by beat 2 sounds three beats and reads
        // « 3».
        QTest::newRow("a pick before any round: no text, the countdown runs")
            << "pick 12"
            << "b"
            << "[ 1] counting | - | - held | no ОТВЕТ | «0» «0» | off 12";
        QTest::newRow("each number takes only itself off")
            << "pick 5; pick 7"
            << "bb"
            << "[ 1] counting | - | - held | no ОТВЕТ | «0» «0» | off 5 7";
        // Twelve picks sound twelve beats, because each pick starts the count over. The last pick
        // (6) decides the question shown, and every number is off the board.
        QTest::newRow("all twelve, each pick starting the countdown again")
            << "load 7; pick 12; pick 1; pick 11; pick 2; pick 10; pick 3; pick 9; pick 4; pick 8; "
               "pick 5; pick 7; pick 6"
            << "bbbbbbbbbbbb"
            << "[ 1] counting | 7: Вопрос 6 | 7: Ответ 6 held | no ОТВЕТ | «0» «0» | off 1 2 3 4 5 6 7 8 9 "
               "10 11 12";
        // Twelve team-one points with no load and no pick: no beats sound, the countdown stays
        // empty, and the score reads « 12» with its leading space.
        QTest::newRow("points need no round and no question")
            << QStringLiteral("1; ").repeated(12) << ""
            << "[] | - | - held | no ОТВЕТ | « 12» «0» | off -";
        QTest::newRow("three beats: « 3»")
            << "load 7; pick 3; beat 2"
            << "bbb"
            << "[ 3] counting | 7: Вопрос 3 | 7: Ответ 3 held | no ОТВЕТ | «0» «0» | off 3";
        // «ОТВЕТ» is offered only from the fifth beat on; at « 4» it is still absent.
        QTest::newRow("four beats: « 4», no «ОТВЕТ» yet")
            << "load 7; pick 3; beat 3"
            << "bbbb"
            << "[ 4] counting | 7: Вопрос 3 | 7: Ответ 3 held | no ОТВЕТ | «0» «0» | off 3";
        // Worked example: pick 1 and beat 2 sound "bbb", pick 2 sounds "b" and starts the count
        // again, and beat 4 sounds "bbbS". That makes eight beats in all, with S coming on the
        // fifth beat after pick 2, not on the fifth beat overall.
        QTest::newRow("a pick during a countdown: five beats from the pick")
            << "load 7; pick 1; beat 2; pick 2; beat 4"
            << "bbbbbbbS"
            << "[STOP] | 7: Вопрос 2 | 7: Ответ 2 held | ОТВЕТ | «0» «0» | off 1 2";
        // The room never sees an answer as its question is asked, even when
        // the last one was left shown.
        QTest::newRow("an answer left shown: the next one is held")
            << "load 7; pick 1; beat 4; reveal; pick 4"
            << "bbbbSb"
            << "[ 1] counting | 7: Вопрос 4 | 7: Ответ 4 held | ОТВЕТ | «0» «0» | off 1 4";
        // Even after a full countdown to STOP, the answer revealed for number 1 does not carry
        // over to number 4.
        QTest::newRow("an answer left shown: the next one held past its STOP")
            << "load 7; pick 1; beat 4; reveal; pick 4; beat 4"
            << "bbbbSbbbbS"
            << "[STOP] | 7: Вопрос 4 | 7: Ответ 4 held | ОТВЕТ | «0» «0» | off 1 4";
        // The load between the reveal and the pick leaves the answer shown (see
        // aLoadStartsTheRoundAndKeepsTheRest), so it is the pick that holds the answer back. The
        // load also puts every number back, which is why only 4 is off.
        QTest::newRow("an answer left shown, the round loaded again: the next one held")
            << "load 7; pick 1; beat 4; reveal; load 9; pick 4; beat 4"
            << "bbbbSbbbbS"
            << "[STOP] | 9: Вопрос 4 | 9: Ответ 4 held | ОТВЕТ | «0» «0» | off 4";
        // A point clears the question and the answer, but the countdown goes on: one more beat
        // after the pick reads [ 2].
        QTest::newRow("a point during the countdown leaves it running")
            << "load 7; pick 9; beat; 1"
            << "bb"
            << "[ 2] counting | - | - held | no ОТВЕТ | « 1» «0» | off 9";
        // Beats: the pick sounds b, beat sounds b, and beat 3 sounds bbS, five in all. At STOP,
        // «ОТВЕТ» marks the answer shown, but the point has already emptied its text, so "-" is
        // shown.
        QTest::newRow("a point during the countdown: «ОТВЕТ» at its STOP shows nothing")
            << "load 7; pick 9; beat; 1; beat 3; reveal"
            << "bbbbS"
            << "[STOP] | - | - shown | ОТВЕТ | « 1» «0» | off 9";
        // The points go 1:0, 1:1, 2:1. The pick is not a point, so Ctrl+Z removes team one's last
        // point and leaves the question on the board.
        QTest::newRow("Ctrl+Z takes back the last point, not the pick")
            << "load 7; 1; 2; 1; pick 4; z"
            << "b"
            << "[ 1] counting | 7: Вопрос 4 | 7: Ответ 4 held | no ОТВЕТ | « 1» « 1» | off 4";
        QTest::newRow("Ctrl+Z twice: the other team's point next")
            << "load 7; 1; 2; 1; pick 4; z; z"
            << "b"
            << "[ 1] counting | 7: Вопрос 4 | 7: Ответ 4 held | no ОТВЕТ | « 1» «0» | off 4";
        // Three points and four Ctrl+Z: the fourth finds nothing to take back and leaves 0:0.
        QTest::newRow("Ctrl+Z once more than there are points")
            << "load 7; 1; 2; 1; pick 4; z; z; z; z"
            << "b"
            << "[ 1] counting | 7: Вопрос 4 | 7: Ответ 4 held | no ОТВЕТ | «0» «0» | off 4";
        // The score is 2:0 before load 9. The expected «0» «0» shows both that the load set the
        // scores back and that the second Ctrl+Z could not reach the points scored before it.
        QTest::newRow("Ctrl+Z goes no further back than a load")
            << "load 7; 1; 1; load 9; 2; z; z"
            << ""
            << "[] | - | - held | no ОТВЕТ | «0» «0» | off -";
    }
    // A fresh Game for each row, so nothing carries over from one row to the next.
    void theHostsSteps()
    {
        QFETCH(QString, steps);
        Game game;
        // QTEST compares against the column of that name, in the same row as steps.
        QTEST(play(game, steps), "beats");
        QTEST(seen(game), "seen");
    }

    // Walks one question through its whole life with direct calls, without the step language,
    // checking each accessor along the way.
    void aQuestionFromPickToPoint()
    {
        Game game;
        // Counts Game::changed emissions, so the test can require at least one per state-changing
        // call at the end.
        QSignalSpy changes(&game, &Game::changed);
        game.loadRound(QStringLiteral("7"), numberedRound());
        game.pick(3);
        QCOMPARE(game.question(), QStringLiteral("Вопрос 3"));
        QCOMPARE(game.answer(), QStringLiteral("Ответ 3"));
        QVERIFY(!game.answerShown());
        QVERIFY(!game.numberLeft(3));
        // Picking takes exactly one number off, leaving 11 of 12.
        QCOMPARE(game.numbersLeftCount(), 11);

        QList<Game::Beat> beats;
        // The first tick shows " 1", and «ОТВЕТ» stays off through the first four ticks.
        for (int i = 0; i < 5; ++i) {
            beats << game.tick();
            if (i == 0)
                QCOMPARE(game.countdown(), QStringLiteral(" 1"));
            if (i < 4)
                QVERIFY(!game.answerOffered());
        }
        QCOMPARE(beats, (QList<Game::Beat>{Game::Beat::Beep, Game::Beat::Beep, Game::Beat::Beep,
                                           Game::Beat::Beep, Game::Beat::Stop}));
        QCOMPARE(game.countdown(), QStringLiteral("STOP"));
        QVERIFY(!game.counting());
        QVERIFY(game.answerOffered());

        game.revealAnswer();
        QVERIFY(game.answerShown());
        // A point empties the question and answer, takes the answer off the screen and scores " 1"
        // for team two; team one keeps its unspaced "0".
        game.awardPoint(Team::Two);
        QCOMPARE(game.score(Team::Two), QStringLiteral(" 1"));
        QCOMPARE(game.score(Team::One), QStringLiteral("0"));
        QVERIFY(game.question().isEmpty());
        QVERIFY(game.answer().isEmpty());
        QVERIFY(!game.answerShown());
        QVERIFY(game.answerOffered()); // "ОТВЕТ" stays after the first STOP
        // The load, the pick, five ticks, the reveal and the point make nine calls, so at least
        // nine signals are expected; the check allows more.
        QVERIFY(changes.count() >= 9);
    }

    // The counter is reset by the second pick itself, before any tick: question 2 then starts at "
    // 1", not where question 1 had got to.
    void aPickDuringACountdownStartsItAgain()
    {
        Game game;
        game.loadRound(QStringLiteral("7"), numberedRound());
        game.pick(1);
        game.tick();
        game.tick();
        game.pick(2);
        // tickCounter is checked as a std::int16_t, its exact type, so that QCOMPARE compares like
        // types.
        QCOMPARE(game.tickCounter(), std::int16_t(0));
        QCOMPARE(game.tick(), Game::Beat::Beep);
        QCOMPARE(game.countdown(), QStringLiteral(" 1"));
        QCOMPARE(game.question(), QStringLiteral("Вопрос 2"));
    }

    // The score counts on from what it reads, whatever a kept game's
    // caption says, and stays where a point would no longer be a number.
    void scores_data()
    {
        // Each row gives a caption put in through a kept game, and what one point makes of it.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("start of round") << "0"
                                        << " 1";
        // " 9" counts on to " 10", with the same leading space the game writes.
        QTest::newRow("nine") << " 9"
                              << " 10";
        // An empty caption, or one that is not a number, counts as 0, so one point gives " 1".
        QTest::newRow("empty") << ""
                               << " 1";
        QTest::newRow("not a number") << "ноль"
                                      << " 1";
        // A fraction is read as a number and gets 1 added: "2.5" becomes " 3.5".
        QTest::newRow("fraction") << "2.5"
                                  << " 3.5";
    }
    void scores()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        Game game;
        // Snapshot a fresh game and overwrite both scores before restoring: that is how a caption
        // gets into a Game without any points being scored.
        GameSnapshot kept = game.snapshot();
        kept.score1 = kept.score2 = before;
        game.restore(kept);
        QCOMPARE(game.score(Team::One), before);
        game.awardPoint(Team::One);
        QCOMPARE(game.score(Team::One), after);
        // Team one's point leaves team two's caption exactly as it was read.
        QCOMPARE(game.score(Team::Two), before);
        game.awardPoint(Team::Two);
        QCOMPARE(game.score(Team::Two), after);
        // Ctrl+Z gives back the caption as it read.
        QVERIFY(game.takeBackPoint());
        QVERIFY(game.takeBackPoint());
        QCOMPARE(game.score(Team::One), before);
        QCOMPARE(game.score(Team::Two), before);
        QVERIFY(!game.takeBackPoint());
    }

    // After a pick run to STOP and a reveal, loading round 8 puts all twelve numbers back, resets
    // the score, empties the question and answer, clears the take-back history and unmarks the
    // pick.
    void aLoadStartsTheRoundAndKeepsTheRest()
    {
        Game game;
        game.loadRound(QStringLiteral("7"), numberedRound());
        pickToStop(game, 5);
        game.revealAnswer();
        game.loadRound(QStringLiteral("8"), numberedRound(QStringLiteral("8: ")));
        QCOMPARE(game.numbersLeftCount(), 12);
        QCOMPARE(game.score(Team::One), QStringLiteral("0"));
        QVERIFY(game.question().isEmpty());
        QVERIFY(game.answer().isEmpty());
        QVERIFY(!game.canTakeBack());
        QVERIFY(!game.picked());
        // Untouched by a load: the answer's place, "ОТВЕТ" and the countdown.
        QVERIFY(game.answerShown());
        QVERIFY(game.answerOffered());
        QCOMPARE(game.countdown(), QStringLiteral("STOP"));

        // A failed load keeps round 8 and its questions in place, and records only the error text.
        game.loadFailed(QStringLiteral("нет файла 9.txt"));
        QCOMPARE(game.round(), QStringLiteral("8"));
        QCOMPARE(game.questionSlot(1), rounds::QuestionValue(QStringLiteral("8: Вопрос 1")));
        QCOMPARE(game.loadError(), QStringLiteral("нет файла 9.txt"));
    }

    void aKeptGameComesBackStopped_data()
    {
        // Each row sets how many ticks run before the game is kept, then what the restored
        // countdown and «ОТВЕТ» should be.
        QTest::addColumn<int>("beats");
        QTest::addColumn<QString>("countdown");
        QTest::addColumn<bool>("offered");
        // A game kept mid-countdown comes back at STOP with «ОТВЕТ» offered, as if its time had
        // run out.
        QTest::newRow("mid-countdown") << 2 << "STOP" << true;
        QTest::newRow("at STOP") << 5 << "STOP" << true;
        // With zero beats no pick is made, so the countdown stays empty and «ОТВЕТ» is never
        // offered.
        QTest::newRow("before any pick") << 0 << "" << false;
    }
    void aKeptGameComesBackStopped()
    {
        QFETCH(int, beats);
        Game game;
        game.loadRound(QStringLiteral("7"), numberedRound());
        // Only rows with beats pick, so the zero row is kept with no question asked.
        if (beats > 0) {
            game.pick(4);
            for (int i = 0; i < beats; ++i)
                game.tick();
        }
        // A point before keeping, so that the take-back history travels in the snapshot; the
        // take-back at the end checks it.
        game.awardPoint(Team::One);
        const GameSnapshot kept = game.snapshot();

        Game back;
        back.restore(kept);
        QTEST(back.countdown(), "countdown");
        QTEST(back.answerOffered(), "offered");
        QVERIFY(!back.counting());
        QCOMPARE(back.score(Team::One), QStringLiteral(" 1"));
        // The snapshot reports the same count of numbers left as the restored game.
        QCOMPARE(back.numbersLeftCount(), kept.numbersLeftCount());
        // The same game, a countdown cut short aside.
        if (beats == 0 || beats == 5)
            QVERIFY(back.snapshot().sameGame(kept));
        QVERIFY(back.takeBackPoint());
        QCOMPARE(back.score(Team::One), QStringLiteral("0"));
    }
};

// Reads the team names file, which holds two names on its first two lines, under the same rules as
// a round file.
class TestTeamNames : public QObject
{
    Q_OBJECT

private slots:
    // The names file is written as a round file is.
    void theNamesFileReadsAsARoundFileDoes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Two names in a Windows-1251 file with CR LF line ends; the comment gives the text they
        // spell.
        const QByteArray cp1251("\xd1\xee\xe2\xfb\r\n\xc5\xe6\xe8\xea\xe8\r\n"); // Совы, Ежики
        QTest::newRow("Windows-1251, CR LF") << cp1251 << "Совы"
                                             << "Ежики";
        // A UTF-8 byte order mark is dropped, so it does not become part of the first name.
        QTest::newRow("UTF-8 with a mark")
            << QByteArray("\xef\xbb\xbf") + QString("Совы\nЁжики\n").toUtf8() << "Совы"
            << "Ёжики";
        // Runs of spaces and tabs collapse to one space and the ends are trimmed. The blank line
        // after the first name gives an empty second name.
        QTest::newRow("blanks and a tab") << QString("  Совы \t и  ёжики \r\n\r\n").toUtf8() << "Совы и ёжики"
                                          << "";
        QTest::newRow("one line, no end") << QByteArray("Team A") << "Team A"
                                          << "";
        // An empty first line is kept as an empty first name, not skipped, so "B" stays the second
        // name.
        QTest::newRow("an empty first line") << QByteArray("\r\nB") << ""
                                             << "B";
        // The first name is cut back to the last word end that fits: "…команды из" is 33
        // characters, and adding " далёкого" would pass the limit.
        QTest::newRow("cut at a word's end")
            << QString("Очень длинное название команды из далёкого города\nБ").toUtf8()
            << "Очень длинное название команды из"
            << "Б";
        // The expected name is exactly 40 characters and ends on a word, so it is kept whole and
        // only the words after it are dropped.
        QTest::newRow("the limit at a word's end")
            << QString("Сорок знаков ровно, и ещё слово: вот оно лишнее\n").toUtf8()
            << "Сорок знаков ровно, и ещё слово: вот оно"
            << "";
        // 39 letters, then an emoji (two UTF-16 units) across the limit.
        QTest::newRow("one long word cut between letters")
            << (QString(39, u'я') + QString::fromUtf8("\xf0\x9f\xa6\x89") + QStringLiteral("ещё")).toUtf8()
            << QString(39, u'я') << "";
        // The control byte inside the first line becomes a space; the rest of the line stays.
        QTest::newRow("a control character") << QByteArray("A\x1b[2JB\nC") << "A [2JB"
                                             << "C";
    }
    void theNamesFileReadsAsARoundFileDoes()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        // A fresh temporary folder for each row, so every read sees only that row's bytes under
        // the real file name.
        const QString path = dir.filePath(teams::kFileName);
        QVERIFY(writeFile(path, bytes));
        const Outcome<teams::Names> read = teams::readNames(path);
        QVERIFY2(read, qPrintable(read.error));
        QTEST(read.value->first, "first");
        QTEST(read.value->second, "second");
        // Whatever the row, the first name never passes the length limit.
        QVERIFY(read.value->first.size() <= teams::kMaxNameLength);
    }

    // A missing file is not an error: the read succeeds and gives empty names.
    void noFileIsNoNamesAndABadOneSaysWhy()
    {
        QTemporaryDir dir;
        const Outcome<teams::Names> none = teams::readNames(dir.filePath(teams::kFileName));
        QVERIFY(none);
        QVERIFY(none.value->isEmpty());

        // A folder under the file's name cannot be read as a file, so the read fails, and its
        // error names the file.
        QVERIFY(QDir(dir.path()).mkdir(teams::kFileName)); // a folder of that name
        const Outcome<teams::Names> folder = teams::readNames(dir.filePath(teams::kFileName));
        QVERIFY(!folder);
        QVERIFY(folder.error.contains(teams::kFileName));
    }
};

// The evening across rounds: what points, Ctrl+Z, loads and the host's
// corrections leave in its rows.
class TestEvening : public QObject
{
    Q_OBJECT

    // Runs the host's steps, separated by ";": "load A", "fail" (a load that
    // failed), "1" or "2" (a point), "z" (Ctrl+Z), "del N", "fix N a b",
    // "new" (a new evening), "wait H" (hours pass), "look" (the scoreboard
    // or the host view shown).
    static void play(Game &game, const QString &steps, QDateTime &now)
    {
        // Steps are split on ";" with empty pieces skipped, then each is trimmed and split on
        // spaces. The first word picks the action and the words after it are its arguments.
        for (const QString &step : steps.split(u';', Qt::SkipEmptyParts)) {
            const QStringList w = step.trimmed().split(u' ');
            if (w[0] == u"load")
                game.loadRound(w[1], numberedRound());
            else if (w[0] == u"fail")
                game.loadFailed(QStringLiteral("Нет файла"));
            else if (w[0] == u"1" || w[0] == u"2")
                game.awardPoint(w[0] == u"1" ? Team::One : Team::Two);
            else if (w[0] == u"z")
                game.takeBackPoint();
            else if (w[0] == u"del")
                game.deleteEveningRow(w[1].toInt());
            else if (w[0] == u"fix")
                game.correctEveningRow(w[1].toInt(), w[2].toDouble(), w[3].toDouble());
            else if (w[0] == u"new")
                game.beginEvening();
            else if (w[0] == u"wait")
                now = now.addSecs(w[1].toInt() * 3600);
            else if (w[0] == u"look")
                game.endStaleEvening();
            else
                QFAIL(qPrintable(step));
        }
    }
    // One "round p1:p2" entry per row, joined by " | ". A row with an empty round name prints as "
    // 1:0", which is where the double space in aResumedRoundGoesOnInItsRow comes from.
    static QString rows(const Evening &e)
    {
        QStringList out;
        for (const Evening::Row &row : e.rows)
            out << QStringLiteral("%1 %2:%3")
                       .arg(row.round, evening::points(row.points1), evening::points(row.points2));
        return out.join(QStringLiteral(" | "));
    }

private slots:
    void rowsFollowTheRounds_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("rows");
        // Team one scores 2 and team two scores 1, then Ctrl+Z removes team two's point: A 2:0.
        QTest::newRow("points and a Ctrl+Z") << "load A; 1; 1; 2; z"
                                             << "A 2:0";
        // Once every point in a row is taken back, the row itself goes.
        QTest::newRow("every point taken back: no row") << "load A; 1; z"
                                                        << "";
        QTest::newRow("a load keeps the row before") << "load A; 1; load B; 2; 2"
                                                     << "A 1:0 | B 0:2";
        // Round B got no point, so it leaves no row; C's point lands in C's own row.
        QTest::newRow("a round loaded with no point is no row") << "load A; 1; load B; load C; 2"
                                                                << "A 1:0 | C 0:1";
        // Loading A again opens a second row, even with the same name.
        QTest::newRow("the same round again is a new row") << "load A; 1; load A; 2"
                                                           << "A 1:0 | A 0:1";
        // Ctrl+Z after a load does not reach back into A's row.
        QTest::newRow("Ctrl+Z after a load leaves the row before") << "load A; 1; load B; z"
                                                                   << "A 1:0";
        // A failed load keeps the current round, so the next point goes on in A's row.
        QTest::newRow("a load that failed goes on in the row") << "load A; 1; fail; 1"
                                                               << "A 2:0";
        // The correction sets A to 5:3, and later points count on from it: team two's point makes
        // 5:4, Ctrl+Z makes 5:3, and the next point makes 5:4 again.
        QTest::newRow("a correction stays through later points") << "load A; 1; fix 0 5 3; 2; z; 2"
                                                                 << "A 5:4";
        // After its row is deleted, the round's next point starts a new row at 1:0.
        QTest::newRow("a deleted row: the next point starts one") << "load A; 1; 1; del 0; 1"
                                                                  << "A 1:0";
        QTest::newRow("a row before deleted") << "load A; 1; load B; 2; del 0; 2"
                                              << "B 0:2";
        // A new evening keeps only the points scored after it began.
        QTest::newRow("a new evening: the round's next points only") << "load A; 1; new; 1"
                                                                     << "A 1:0";
        // Eleven hours apart still count as one evening, so B gets its row beside A's.
        QTest::newRow("eleven hours are one evening") << "load A; 1; wait 11; load B; 1"
                                                      << "A 1:0 | B 1:0";
        // After thirteen hours, the next point starts a new evening, so only that point remains.
        QTest::newRow("thirteen hours: the point starts the new evening") << "load A; 1; wait 13; 1"
                                                                          << "A 1:0";
        // After thirteen hours, showing the scoreboard alone is enough to end the old evening.
        QTest::newRow("thirteen hours, then the scoreboard: a new evening") << "load A; 1; wait 13; look"
                                                                            << "";
        QTest::newRow("eleven hours, then the scoreboard: the same") << "load A; 1; wait 11; look; 1"
                                                                     << "A 2:0";
        QTest::newRow("Ctrl+Z after a new evening: no row") << "load A; 1; 1; new; z"
                                                            << "";
        // Ctrl+Z after the deletion does not bring the row back, and team two's next point starts
        // a fresh A row.
        QTest::newRow("Ctrl+Z after the round's row deleted: no row") << "load A; 1; 1; del 0; z; 2"
                                                                      << "A 0:1";
        QTest::newRow("Ctrl+Z after thirteen hours: no row") << "load A; 1; wait 13; z"
                                                             << "";
    }
    // The clock is fixed at a start time, and now is captured by reference, so "wait" steps move
    // the time the Game reads.
    void rowsFollowTheRounds()
    {
        QFETCH(QString, steps);
        Game game;
        QDateTime now(QDate(2026, 12, 10), QTime(19, 0), Qt::UTC);
        game.setClock([&now] { return now; });
        play(game, steps, now);
        QTEST(rows(game.evening()), "rows");
        // The evening's totals must equal the sums of its rows, whatever the steps did to them.
        double sum1 = 0, sum2 = 0;
        for (const Evening::Row &row : game.evening().rows) {
            sum1 += row.points1;
            sum2 += row.points2;
        }
        QCOMPARE(game.evening().total1(), sum1);
        QCOMPARE(game.evening().total2(), sum2);
    }

    // A new evening is told by its serial alone (the keeper keeps the one
    // before beside the journal): rows emptied are not a new evening.
    void anEveningIsNewOnlyWhenItBegins_data()
    {
        // Each row gives the steps and the evening serial they should leave, counting from 0.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("serial");
        QTest::newRow("the only point taken back") << "load A; 1; z" << 0;
        QTest::newRow("the only row deleted") << "load A; 1; del 0; 1" << 0;
        QTest::newRow("a new evening") << "load A; 1; new" << 1;
        QTest::newRow("thirteen hours, then a point") << "load A; 1; wait 13; 2" << 1;
        // Showing the scoreboard a second time does not begin yet another evening: the serial
        // stays 1.
        QTest::newRow("thirteen hours, then the scoreboard") << "load A; 1; wait 13; look; look" << 1;
    }
    void anEveningIsNewOnlyWhenItBegins()
    {
        QFETCH(QString, steps);
        Game game;
        QDateTime now(QDate(2026, 12, 10), QTime(19, 0), Qt::UTC);
        game.setClock([&now] { return now; });
        play(game, steps, now);
        QTEST(game.evening().serial, "serial");
    }

    // After a restart the evening is put back first, then the interrupted
    // game; its points go on into its own row, not a new one.
    void aResumedRoundGoesOnInItsRow()
    {
        // A game with two rows, the second one still open; its snapshot carries both the game and
        // the evening.
        QDateTime now(QDate(2026, 12, 10), QTime(19, 0), Qt::UTC);
        Game before;
        before.setClock([&now] { return now; });
        play(before, QStringLiteral("load A; 1; load B; 2; 1"), now);
        const GameSnapshot kept = before.snapshot();

        Game after;
        after.setClock([&now] { return now; });
        // The evening goes in before the game, as after a restart.
        after.setEvening(kept.evening);
        QCOMPARE(rows(after.evening()), QStringLiteral("A 1:0 | B 1:1"));
        // This point comes before the game is resumed, so it belongs to no round and appears as a
        // row with an empty name.
        after.awardPoint(Team::One); // a point before the resume: no round's row
        after.restore(kept);
        // After restore, team two's point goes on in B's row, 1:1 becoming 1:2, rather than
        // starting a new row.
        after.awardPoint(Team::Two);
        QCOMPARE(rows(after.evening()), QStringLiteral("A 1:0 | B 1:2 |  1:0"));

        Game stale;
        // Thirteen hours later, putting back the kept evening starts a new one instead: no rows,
        // the serial one higher, and the same team names.
        now = now.addSecs(13 * 3600);
        stale.setClock([&now] { return now; });
        stale.setEvening(kept.evening);
        QVERIFY(stale.evening().isEmpty());
        QCOMPARE(stale.evening().serial, kept.evening.serial + 1); // kept beside the journal
        QCOMPARE(stale.evening().names, kept.evening.names);
    }
};

// Buzzers: which team pressed first, by the presses' own times.
class TestBuzzing : public QObject
{
    Q_OBJECT

    // "pick N", "beat" (one tick), "stop" (ticks to STOP), "1@T" or "2@T" (a
    // press at T ms), "wait N" (N ms go by before the next press is read),
    // "wrong" (the host reopens), "point", "load", "resume" (the game kept
    // and put back).
    static void play(Game &game, const QString &steps)
    {
        // The time each press is read, in ms. It starts at 0 and only "wait" moves it; the press
        // time comes from the step.
        qint64 now = 0;
        for (const QString &step : steps.split(u';', Qt::SkipEmptyParts)) {
            const QString s = step.trimmed();
            if (s.startsWith(u"pick"))
                game.pick(s.mid(5).toInt());
            else if (s == u"beat")
                game.tick();
            else if (s == u"stop")
                while (game.tick() == Game::Beat::Beep) {
                }
            else if (s.contains(u'@'))
                game.buzz(s.front() == u'1' ? Team::One : Team::Two, s.mid(2).toLongLong(), now);
            else if (s.startsWith(u"wait"))
                now += s.mid(5).toLongLong();
            else if (s == u"resume")
                game.restore(game.snapshot());
            else if (s == u"wrong")
                game.reopenBuzzing();
            else if (s == u"point")
                game.awardPoint(Team::One);
            else if (s == u"load")
                game.loadRound(QStringLiteral("7"), numberedRound());
            else
                QFAIL(qPrintable(s));
        }
    }
    static QString seen(const Game &game)
    {
        const Buzzing &b = game.buzzing();
        QString marks = b.marks(1) ? QStringLiteral("1") : QString();
        if (b.marks(2))
            marks += QStringLiteral("2");
        // Looks up the state by its enum value, in the order closed, open, won, tie.
        const char *states[] = {"closed", "open", "won", "tie"};
        return QStringLiteral("%1 %2 ignored %3")
            .arg(QLatin1String(states[int(b.state)]), marks.isEmpty() ? QStringLiteral("-") : marks)
            .arg(b.ignored.size());
    }

private slots:
    void theFirstPressWins_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("seen");
        QTest::newRow("no press") << "load; pick 3; beat"
                                  << "open - ignored 0";
        // The first press after a pick wins for that team.
        QTest::newRow("the first press") << "load; pick 3; beat; 2@1000"
                                         << "won 2 ignored 0";
        // A press 3 ms after the winner is not a tie; it is counted as ignored.
        QTest::newRow("the other team later") << "load; pick 3; 1@1000; 2@1003"
                                              << "won 1 ignored 1";
        // Two presses 2 ms apart are a tie, and both teams are marked.
        QTest::newRow("within 2 ms: a tie") << "load; pick 3; 1@1000; 2@1002"
                                            << "tie 12 ignored 0";
        // The press read second but pressed first wins instead, and the earlier winner is not
        // counted as ignored.
        QTest::newRow("read later, pressed first") << "load; pick 3; 1@1000; 2@990"
                                                   << "won 2 ignored 0";
        // The winning team's own repeated presses are not counted as ignored.
        QTest::newRow("held: its own button again") << "load; pick 3; 1@1000; 1@1001; 1@1400"
                                                    << "won 1 ignored 0";
        // Before any pick, buzzing is closed and a press is only counted as ignored.
        QTest::newRow("before any question") << "load; 1@5"
                                             << "closed - ignored 1";
        QTest::newRow("after time is up") << "load; pick 3; stop; 1@9000"
                                          << "closed - ignored 1";
        QTest::newRow("after a point") << "load; pick 3; 1@100; point; 2@200"
                                       << "closed - ignored 1";
        QTest::newRow("a reload closes") << "load; pick 3; load; 2@200"
                                         << "closed - ignored 1";
        // After "wrong", the team that answered cannot buzz again (its press at 300 is ignored);
        // the other team's press wins.
        QTest::newRow("wrong: the other team may") << "load; pick 3; 1@100; wrong; 1@300; 2@400"
                                                   << "won 2 ignored 1";
        // Once both teams have answered wrong, buzzing closes.
        QTest::newRow("wrong twice: nobody left") << "load; pick 3; 1@100; wrong; 2@400; wrong; 1@500"
                                                  << "closed - ignored 1";
        // A new pick opens buzzing for both teams and empties the ignored presses.
        QTest::newRow("the next pick opens for both") << "load; pick 3; 1@100; wrong; pick 4; 1@900"
                                                      << "won 1 ignored 0";
        QTest::newRow("wrong without a buzz does nothing") << "load; pick 3; wrong; 2@100"
                                                           << "won 2 ignored 0";
        // After "wrong", a press 1 ms behind the other team's press is no tie for the team that
        // already answered.
        QTest::newRow("wrong: no tie for the team that answered")
            << "load; pick 3; 1@100; wrong; 2@400; 1@401"
            << "won 2 ignored 1";
        QTest::newRow("wrong: no earlier press either") << "load; pick 3; 1@100; wrong; 2@400; 1@390"
                                                        << "won 2 ignored 1";
        // An earlier press still takes the win when it is read within 100 ms of the winner being
        // read; at 101 ms it is ignored, as the next row shows.
        QTest::newRow("pressed first, read 100 ms later") << "load; pick 3; 1@1000; wait 100; 2@990"
                                                          << "won 2 ignored 0";
        QTest::newRow("pressed first, read 101 ms later") << "load; pick 3; 1@1000; wait 101; 2@990"
                                                          << "won 1 ignored 1";
        // Two presses within a tie's 2 ms still make no tie when the second is read 150 ms after
        // the first.
        QTest::newRow("a tie read too late") << "load; pick 3; 1@1000; wait 150; 2@1001"
                                             << "won 1 ignored 1";
        // After a resume, the kept winner stands, and an earlier press read later is ignored.
        QTest::newRow("a resumed buzz is settled") << "load; pick 3; 1@1000; resume; 2@999"
                                                   << "won 1 ignored 1";
        // A game kept mid-countdown comes back at STOP, so buzzing is closed.
        QTest::newRow("resumed: time is up") << "load; pick 3; beat; resume; 1@500"
                                             << "closed - ignored 1";
        // The resume keeps the fact that team one answered wrong, so team two may still win.
        QTest::newRow("resumed: the other team's turn") << "load; pick 3; beat; 1@100; wrong; resume; 2@600"
                                                        << "won 2 ignored 0";
    }
    void theFirstPressWins()
    {
        // Here a pick does not tick by itself; only "beat" and "stop" do.
        QFETCH(QString, steps);
        Game game;
        play(game, steps);
        QTEST(seen(game), "seen");
    }

    // A buzz stops the countdown where it is and offers "ОТВЕТ"; it comes
    // back with a kept game.
    void aBuzzStopsTheCountdown()
    {
        Game game;
        play(game, QStringLiteral("load; pick 3; beat; beat"));
        // Two beats have run, so the countdown stops at " 2" and later ticks return None.
        QCOMPARE(game.buzz(Team::Two, 50, 50), Buzzing::Press::Won);
        QVERIFY(!game.counting());
        QVERIFY(game.answerOffered());
        QVERIFY(!game.answerShown());
        QCOMPARE(game.tick(), Game::Beat::None);
        QCOMPARE(game.countdown(), QStringLiteral(" 2"));
        // The reveal is guarded from the press's read time (50) up to, but not including, 50 plus
        // kRevealGuardMs.
        QVERIFY(game.buzzing().guardsRevealAt(50 + Buzzing::kRevealGuardMs - 1));
        QVERIFY(!game.buzzing().guardsRevealAt(50 + Buzzing::kRevealGuardMs));

        Game back;
        back.restore(game.snapshot());
        // The winning team's mark comes back with the kept game.
        QVERIFY(back.buzzing().marks(2));
        QVERIFY(back.snapshot().sameGame(game.snapshot()));
    }
};

// A round with clips: question 3 and its answer, and answer 4 alone.
class TestClips : public QObject
{
    Q_OBJECT

    static void load(Game &game)
    {
        // Clip places are given per slot, with slot index = number − 1, so 3's question and answer
        // and 4's answer have clips. Value-initialised arrays leave every other slot without a
        // clip.
        game.loadRound(QStringLiteral("7"), numberedRound());
        std::array<bool, 12> questions{}, answers{};
        questions[2] = answers[2] = answers[3] = true;
        game.setClipPlaces(questions, answers);
    }
    // "pick N", "beat", "stop", "over" (the clip ended), "again", "reveal",
    // "point", "load", "buzz"; what each clipOver() said is kept.
    static QString play(Game &game, const QString &steps)
    {
        // One entry per "over" step: "countdown" when clipOver() says the countdown should start,
        // "-" otherwise.
        QStringList said;
        for (const QString &step : steps.split(u';', Qt::SkipEmptyParts)) {
            const QString s = step.trimmed();
            if (s.startsWith(u"pick"))
                game.pick(s.mid(5).toInt());
            else if (s == u"beat")
                game.tick();
            else if (s == u"stop")
                while (game.tick() == Game::Beat::Beep) {
                }
            else if (s == u"over")
                said << (game.clipOver() ? QStringLiteral("countdown") : QStringLiteral("-"));
            else if (s == u"again")
                game.replayClip();
            else if (s == u"reveal")
                game.revealAnswer();
            else if (s == u"point")
                game.awardPoint(Team::One);
            else if (s == u"load")
                load(game);
            else if (s == u"buzz")
                game.buzz(Team::Two, 100, 100);
            else
                qFatal("unknown step %s", qPrintable(s));
        }
        return said.join(u' ');
    }
    static QString seen(const Game &game)
    {
        // The clip by its enum value (none, question, answer), then whether a countdown waits for
        // the clip to end, then the countdown in brackets.
        const char *clips[] = {"none", "question", "answer"};
        return QStringLiteral("%1%2 [%3]")
            .arg(QLatin1String(clips[int(game.clip())]),
                 game.countdownAfterClip() ? QStringLiteral(" then countdown") : QString(), game.countdown());
    }

private slots:
    void theCountdownWaitsForTheClip_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("seen");
        // Number 5 has no clip, so its countdown starts at once.
        QTest::newRow("a question without a clip") << "pick 5; beat"
                                                   << ""
                                                   << "none [ 1]";
        // While the question's clip plays, ticks do nothing: the countdown stays empty and waits
        // for the clip to end.
        QTest::newRow("the clip plays, no beat under it") << "pick 3; beat; beat"
                                                          << ""
                                                          << "question then countdown []";
        QTest::newRow("the clip over: the countdown") << "pick 3; over; beat"
                                                      << "countdown"
                                                      << "none [ 1]";
        // Replaying while the time runs starts the clip over, clears the countdown and makes it
        // wait again.
        QTest::newRow("again while the time runs: from the start") << "pick 3; over; beat; beat; again"
                                                                   << "countdown"
                                                                   << "question then countdown []";
        // Replaying after STOP plays the clip, but when it ends there is no second countdown, so
        // "over" says "-".
        QTest::newRow("again after STOP: no second countdown") << "pick 3; over; stop; again; over"
                                                               << "countdown -"
                                                               << "none [STOP]";
        QTest::newRow("«ОТВЕТ» plays the answer's clip") << "pick 3; over; stop; reveal"
                                                         << "countdown"
                                                         << "answer [STOP]";
        QTest::newRow("an answer's clip alone") << "pick 4; stop; reveal"
                                                << ""
                                                << "answer [STOP]";
        // After «ОТВЕТ», replaying gives the answer's clip, not the question's.
        QTest::newRow("again after «ОТВЕТ»: the answer's") << "pick 3; over; stop; reveal; over; again"
                                                           << "countdown -"
                                                           << "answer [STOP]";
        // A point stops the clip and the countdown it was waiting for.
        QTest::newRow("a point stops it") << "pick 3; point"
                                          << ""
                                          << "none []";
        QTest::newRow("another pick stops it") << "pick 3; pick 5; beat"
                                               << ""
                                               << "none [ 1]";
        // Picking a number with a clip during a countdown clears the countdown and waits for the
        // clip.
        QTest::newRow("a pick of a clip during a countdown") << "pick 5; beat; beat; pick 3"
                                                             << ""
                                                             << "question then countdown []";
        QTest::newRow("a reload stops it") << "pick 3; load"
                                           << ""
                                           << "none []";
        // A buzz ends the wait, so the replay that follows plays the question's clip with no
        // countdown after it.
        QTest::newRow("a buzz stops it; again: no countdown") << "pick 3; buzz; again"
                                                              << ""
                                                              << "question []";
        // Ending a clip when none is playing starts nothing.
        QTest::newRow("over with nothing playing") << "pick 5; over"
                                                   << "-"
                                                   << "none []";
    }
    void theCountdownWaitsForTheClip()
    {
        QFETCH(QString, steps);
        Game game;
        // Both the game and its clip places are set up before the steps run.
        load(game);
        QTEST(play(game, steps), "said");
        QTEST(seen(game), "seen");
    }

    // A game cut short while its question's clip played comes back as one
    // cut short in its countdown: STOP, "ОТВЕТ" offered, nothing playing.
    void aKeptGameDuringAClipComesBackStopped()
    {
        Game game;
        load(game);
        play(game, QStringLiteral("pick 3"));
        Game back;
        load(back);
        // The clip places are set on back before the restore, so number 3 has its clip there too.
        back.restore(game.snapshot());
        QCOMPARE(back.countdown(), QStringLiteral("STOP"));
        QVERIFY(back.answerOffered());
        QCOMPARE(back.clip(), Game::Clip::None);
    }
};

// Runs the five test objects in turn. Bitwise OR does not short-circuit, so every object runs, and
// the exit code is nonzero whenever any of them failed.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestGame game;
    TestTeamNames names;
    TestEvening evening;
    TestBuzzing buzzing;
    TestClips clips;
    return QTest::qExec(&game, argc, argv) | QTest::qExec(&names, argc, argv) |
           QTest::qExec(&evening, argc, argv) | QTest::qExec(&buzzing, argc, argv) |
           QTest::qExec(&clips, argc, argv);
}
#include "tst_game.moc"
