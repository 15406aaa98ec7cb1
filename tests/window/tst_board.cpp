// The board's controls on a real window: what they show of the game after the
// host's steps, the keys and the focus, and the design.

#include "design/designtable.h"
#include "game/game.h"
#include "rounds/roundfile.h"
#include "support/gamesteps.h"
#include "support/gamewindow.h"
#include "support/testfiles.h"
#include "window/form1.h"
#include "window/optionbutton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVariant>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Writes a round whose question k is "Вопрос k" and answer k "Ответ k".
QString writeRound(const QTemporaryDir &dir, const QString &name)
{
    // The round goes into the test's temporary directory under the given name, and the returned
    // path is what stepsOnBoard types into Text1.
    const QString base = dir.filePath(name);
    mustWriteRound(base, numberedLines(kQuestionCp1251), numberedLines(kAnswerCp1251));
    return base;
}

// Captures what is written to stderr while it lives.
class StderrCapture
{
public:
    // Flushing first keeps anything stdio still buffers out of the capture. dup(2) keeps the real
    // stderr so it can be put back, and dup2 then points descriptor 2 at the temporary file.
    StderrCapture() : m_file(std::tmpfile())
    {
        std::fflush(stderr);
        m_saved = dup(2);
        dup2(fileno(m_file), 2);
    }
    ~StderrCapture()
    {
        // The real stderr comes back before the capture file is closed, whether or not text()
        // already restored it.
        restore();
        std::fclose(m_file);
    }
    // Reading ends the capture: restore runs first, so later writes go to the real stderr again. A
    // second call still reads the whole file, because restore does nothing once m_saved is -1.
    QString text()
    {
        restore();
        // The file position sits at the end of what was written, so it is rewound before reading.
        std::rewind(m_file);
        QByteArray all;
        char buf[512];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, m_file)) > 0)
            all.append(buf, static_cast<qsizetype>(n));
        // Decoded as UTF-8 so the Russian messages compare as text.
        return QString::fromUtf8(all);
    }

private:
    void restore()
    {
        // -1 means already restored, which keeps restore safe to call from both text() and the
        // destructor.
        if (m_saved < 0)
            return;
        // Anything still in stdio's buffer is flushed into the capture file before descriptor 2 is
        // switched back.
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        m_saved = -1;
    }
    FILE *m_file;
    // Holds the saved copy of descriptor 2 while capturing, and -1 once it has been given back.
    int m_saved = -1;
};

} // namespace

// Form1's handler for number button N.
using NumberHandler = void (Form1::*)(int);
// Takes a number in 1..12; for example number 5 gives handlers[4], Option5_Click. tst_board calls
// the handler directly through this pointer rather than through a click.
NumberHandler kNumberHandler(int number)
{
    static const NumberHandler handlers[] = {
        &Form1::Option1_Click, &Form1::Option2_Click,  &Form1::Option3_Click,  &Form1::Option4_Click,
        &Form1::Option5_Click, &Form1::Option6_Click,  &Form1::Option7_Click,  &Form1::Option8_Click,
        &Form1::Option9_Click, &Form1::Option10_Click, &Form1::Option11_Click, &Form1::Option12_Click,
    };
    return handlers[number - 1];
}

// Each test function gets a fresh window from start() in init() and loses it in stop() in
// cleanup(); form, sound and tick come from GameUnderTest.
class TestBoard : public QObject, protected GameUnderTest
{
    Q_OBJECT

private:
    // One directory for the whole test object, so a round written by one test function is still
    // there for the next.
    QTemporaryDir dir;

    // A click the host can make: on a control that shows.
    void click(QAbstractButton *button)
    {
        // QAbstractButton::click() also fires on a hidden button, so visibility relative to the
        // form is checked first. This works even when the window was never shown, and a hidden
        // button fails the test with its name.
        QVERIFY2(button->isVisibleTo(form), qPrintable(button->objectName() + QStringLiteral(" is hidden")));
        button->click();
    }
    // The host's steps (support/gamesteps.h) through the window's controls.
    // A round named by a number is written first; any other name is missing.
    GameSteps stepsOnBoard()
    {
        // The members follow GameSteps' order: load, pick, beat, reveal, point, takeBack.
        return {
            [this](const QString &name) {
                bool exists = false;
                // Only whether the name parses as a number matters: "7" gets a written round,
                // while "нет" becomes the path of a file that does not exist, so its load fails.
                name.toInt(&exists);
                form->Text1->setText(exists ? writeRound(dir, name) : dir.filePath(name));
            },
            [this](int number) { click(form->numberButton(number)); },
            [this] { tick(); },
            [this] { click(form->Command3); },
            [this](Game::Team team) { click(team == Game::Team::One ? form->Command1 : form->Command2); },
            [this] { form->takeBackPoint(); },
        };
    }
    // Where the window differs from what game says, and from what its beats
    // sounded and its picks started ("b" a beep, "S" the fifth with the stop
    // sound); empty when it shows just that.
    QString differences(const Game &game, const QString &beats, int picks) const
    {
        // Collects one message per control that disagrees with the game, and joins them with "; ".
        QStringList wrong;
        const auto check = [&wrong](const QString &what, const QVariant &shown, const QVariant &said) {
            // Compared as QVariant, so a label's text must equal what the game returns, including
            // its spacing.
            if (shown != said)
                wrong << QStringLiteral("%1 is «%2», not «%3»").arg(what, shown.toString(), said.toString());
        };
        check(QStringLiteral("Label1"), form->Label1->text(), game.question());
        check(QStringLiteral("Label7"), form->Label7->text(), game.answer());
        check(QStringLiteral("Label7 shown"), form->Label7->isVisibleTo(form), game.answerShown());
        check(QStringLiteral("Label2"), form->Label2->text(), game.score(Game::Team::One));
        check(QStringLiteral("Label3"), form->Label3->text(), game.score(Game::Team::Two));
        check(QStringLiteral("Label5"), form->Label5->text(), game.countdown());
        check(QStringLiteral("Command3 shown"), form->Command3->isVisibleTo(form), game.answerOffered());
        check(QStringLiteral("LoadError"), form->LoadError->text(), game.loadError());
        for (int number = 1; number <= 12; ++number)
            check(QStringLiteral("Option%1 shown").arg(number), form->numberButton(number)->isVisibleTo(form),
                  game.numberLeft(number));
        // However the host got there, no number button may stay checked, and the neutral Option20
        // is always the selected one.
        check(QStringLiteral("a number selected"), anyNumberSelected(), false);
        check(QStringLiteral("Option20 selected"), form->Option20->isChecked(), true);
        check(QStringLiteral("Timer1 running"), form->Timer1->isActive(), game.counting());
        // A stop beat is also a beep. Beats "bbbbS" give 5 beeps and 1 stop sound.
        check(QStringLiteral("beeps"), sound->beeps, int(beats.count(u'b') + beats.count(u'S')));
        check(QStringLiteral("stop sounds"), sound->stopSounds, int(beats.count(u'S')));
        // Every pick starts one countdown on the sound side; picks is counted by the wrapper in
        // theControlsShowTheGame.
        check(QStringLiteral("countdowns"), sound->countdowns, picks);
        return wrong.join(QStringLiteral("; "));
    }
    int numbersShown() const
    {
        int n = 0;
        for (int k = 1; k <= 12; ++k)
            n += form->numberButton(k)->isVisibleTo(form);
        return n;
    }
    bool anyNumberSelected() const
    {
        for (int k = 1; k <= 12; ++k) {
            if (form->numberButton(k)->isChecked())
                return true;
        }
        return false;
    }

private slots:
    void init() { start(); }
    void cleanup() { stop(); }

    void startState()
    {
        QVERIFY(form->Option20->isChecked());
        QVERIFY(!anyNumberSelected());
        QCOMPARE(numbersShown(), 12);
        QVERIFY(!form->Timer1->isActive());
        // Interval in milliseconds: one countdown beat per second.
        QCOMPARE(form->Timer1->interval(), 1000);
        QCOMPARE(form->tickCounter(), std::int16_t(0));
        QCOMPARE(form->Label2->text(), QStringLiteral("0"));
        QCOMPARE(form->Label3->text(), QStringLiteral("0"));
        QVERIFY(form->Label5->text().isEmpty());
        QVERIFY(!form->Label7->isVisibleTo(form));
        QVERIFY(!form->Command3->isVisibleTo(form));
        QCOMPARE(sound->beeps, 0);
    }

    // The host's steps through the controls, and the same steps on a Game
    // beside the window: after each step every control shows what that game
    // says, the clock runs while it counts, and the sound side was asked for
    // what its beats sounded. The rules themselves are tst_game's.
    void theControlsShowTheGame_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::newRow("a question from pick to point") << "load 7; pick 3; beat 4; reveal; 2";
        QTest::newRow("a pick before any round") << "pick 12; beat";
        QTest::newRow("every number, each by its own button")
            << "pick 1; pick 2; pick 3; pick 4; pick 5; pick 6; pick 7; pick 8; pick 9; pick 10; pick 11; "
               "pick 12";
        QTest::newRow("a pick during a countdown") << "load 7; pick 1; beat 2; pick 2; beat 4";
        QTest::newRow("an answer left shown, then the next question")
            << "load 7; pick 1; beat 4; reveal; pick 4; beat 4; reveal";
        QTest::newRow("an answer left shown, the round loaded again")
            << "load 7; pick 1; beat 4; reveal; load 9; pick 4; beat 4; reveal";
        QTest::newRow("a point during the countdown") << "load 7; pick 9; beat; 1; beat 3; reveal";
        // Twelve points for team 1, then one for team 2.
        QTest::newRow("points with no question") << QStringLiteral("1; ").repeated(12) + QStringLiteral("2");
        QTest::newRow("Ctrl+Z") << "load 7; 1; 2; 1; pick 4; z; z; z; z";
        QTest::newRow("Ctrl+Z after a load") << "load 7; 1; 1; load 9; 2; z; z";
        // "нет" is not a number, so the board gets a missing file and the game gets the same read
        // error.
        QTest::newRow("a load that fails, then one that does not")
            << "load 7; pick 2; beat 4; reveal; 1; load нет; load 8";
    }
    void theControlsShowTheGame()
    {
        QFETCH(QString, steps);
        const GameSteps onBoard = stepsOnBoard();
        Game game;
        QString beats;
        int picks = 0;
        // The game side reads the same path the board loaded, so its round or error matches what
        // Text1_Change got.
        GameSteps onGame = stepsOnGame(
            game,
            [this, &game](const QString &name) { // as Text1_Change reads it
                const QString round = dir.filePath(name);
                rounds::RoundRead read = rounds::readRound(round);
                if (read.value)
                    game.loadRound(round, std::move(*read.value));
                else
                    game.loadFailed(read.error);
            },
            &beats);
        // The old pick is captured by value before onGame.pick is replaced; the wrapper counts
        // each pick and then calls it, so it cannot call itself.
        onGame.pick = [pick = onGame.pick, &picks](int number) {
            ++picks;
            pick(number);
        };
        // Each step is played alone on both sides, so a difference is reported after the step that
        // caused it.
        for (const QString &step : steps.split(u';', Qt::SkipEmptyParts)) {
            // The board goes first: for a numbered name its load writes the round file that the
            // game side then reads.
            QVERIFY2(playSteps(step, onBoard), qPrintable(step));
            // A failed check inside click() returns only from click(), so the test stops here
            // instead of comparing a half-played step.
            if (QTest::currentTestFailed())
                return;
            playSteps(step, onGame);
            const QString wrong = differences(game, beats, picks);
            QVERIFY2(wrong.isEmpty(),
                     qPrintable(QStringLiteral("after «%1»: %2").arg(step.trimmed(), wrong)));
        }
    }

    void soundNoticeFollowsTheSoundSide()
    {
        QVERIFY(!form->SoundNotice->isVisibleTo(form));
        // The notice follows the sound side's reports both ways.
        sound->setAvailable(false);
        QVERIFY(form->SoundNotice->isVisibleTo(form));
        QCOMPARE(form->SoundNotice->text(), QStringLiteral("нет звука"));
        sound->setAvailable(true);
        QVERIFY(!form->SoundNotice->isVisibleTo(form));

        // A sound side already known to be silent shows at once when swapped in.
        FakeSound silent;
        silent.setAvailable(false);
        form->setSound(&silent);
        QVERIFY(form->SoundNotice->isVisibleTo(form));
        form->setSound(sound);
        QVERIFY(!form->SoundNotice->isVisibleTo(form));
    }

    void failingStopSoundDoesNotEndTheGame()
    {
        // Every stop sound fails; the countdown still reaches STOP and offers the answer each
        // time.
        sound->failStopSound = true;
        StderrCapture err;
        for (int question = 1; question <= 3; ++question) {
            form->numberButton(question)->click();
            tick(4);
            QCOMPARE(form->Label5->text(), QStringLiteral("STOP"));
            QVERIFY(form->Command3->isVisibleTo(form));
        }
        QCOMPARE(sound->stopSounds, 3);
        const QString said = err.text();
        // Three failures, but the message reaches stderr only once.
        QCOMPARE(said.count(QStringLiteral("нет звукового устройства")), 1);
    }

    void keyboardNeverPicksByItself()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QApplication::setActiveWindow(form);

        // Focus on a number button selects nothing.
        form->Option1->setFocus();
        QApplication::processEvents();
        QCOMPARE(sound->beeps, 0);

        // Arrow keys from the selected neutral option or a number move the
        // focus only.
        form->Option20->setFocus();
        // The keys go to whichever widget has the focus after each press, as the host's keyboard
        // would.
        for (auto key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right}) {
            QTest::keyClick(QApplication::focusWidget(), key);
        }
        form->Option6->setFocus();
        for (auto key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up})
            QTest::keyClick(QApplication::focusWidget(), key);
        // Tab all the way round.
        for (int i = 0; i < 30; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(sound->beeps, 0);
        QVERIFY(!anyNumberSelected());
        QVERIFY(form->Option20->isChecked());
        QCOMPARE(numbersShown(), 12);

        // Space on a number the host reached with Tab is a deliberate press;
        // hiding it moves the focus on without selecting the next one.
        form->Option2->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->Option2, Qt::Key_Space);
        QCOMPARE(sound->beeps, 1);
        QVERIFY(!form->Option2->isVisible());
        // Lets any queued focus change run; it must not pick the button the focus lands on.
        QApplication::processEvents();
        QCOMPARE(sound->beeps, 1);
        QCOMPARE(numbersShown(), 11);

        // Enter too.
        form->Option10->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->Option10, Qt::Key_Return);
        QCOMPARE(sound->beeps, 2);
        QVERIFY(!form->Option10->isVisible());
        QVERIFY(!anyNumberSelected());
    }

    void selectingNeutralOptionRunsNothing()
    {
        // Both a click and a direct setChecked select the neutral option, and neither may start
        // anything.
        form->Option20->click();
        form->Option20->setChecked(true);
        QCOMPARE(sound->beeps, 0);
        QCOMPARE(numbersShown(), 12);
    }

    void clickAnywhereOnTheFacePicks()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // The press lands away from the button's centre, still on its face.
        QTest::mouseClick(form->Option11, Qt::LeftButton, {}, QPoint(140, 120));
        QCOMPARE(sound->beeps, 1);
        QVERIFY(!form->Option11->isVisible());
    }

    void designSpotChecks()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("Квизория"));
        QCOMPARE(form->size(), QSize(819, 734));
        QCOMPARE(form->Option7->geometry(), QRect(304, 136, 153, 135));
        QCOMPARE(form->Option7->faceColour(), QColor(0xFF, 0x80, 0x80));
        // Numbers look like push buttons; the neutral option keeps its plain look.
        QVERIFY(form->Option7->hasPushButtonLook());
        QVERIFY(!form->Option20->hasPushButtonLook());
        QCOMPARE(form->Option20->geometry(), QRect(760, 0, 17, 17));
        QCOMPARE(form->Label7->geometry(), QRect(24, 664, 785, 113));
        QCOMPARE(form->Label5->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
        QCOMPARE(form->Label1->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
        QCOMPARE(form->Command3->palette().color(QPalette::Button), QColor(0xFF, 0x80, 0x80));
        QCOMPARE(form->Command1->text(), QStringLiteral("КОМАНДА 1"));
        QCOMPARE(form->Label1->font().pointSizeF(), 27.75);
        QVERIFY(form->Label1->wordWrap());
        QCOMPARE(form->Label1->textFormat(), Qt::PlainText);
        QCOMPARE(form->Label1->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    }

    void eachPickHidesItsDesignedMember()
    {
        // The control-array member each number's pick hides, as the design
        // numbers them: they do not follow the numbers and repeat.
        const int designedIndex[12] = {0, 1, 2, 3, 1, 4, 3, 2, 5, 6, 7, 8};
        for (int number = 1; number <= 12; ++number) {
            (form->*kNumberHandler(number))(99); // the click's own index is not used
            OptionButton *hidden = nullptr;
            // Several numbers share a design index (2 and 5 both have 1), so the hidden button is
            // found by its object name instead.
            for (OptionButton *b : form->findChildren<OptionButton *>()) {
                if (b->isHidden() && b->objectName() == QStringLiteral("Option%1").arg(number))
                    hidden = b;
            }
            QVERIFY2(hidden, qPrintable(QStringLiteral("number %1 stays on the board").arg(number)));
            QCOMPARE(hidden->Index(), designedIndex[number - 1]);
            // Hidden numbers stay hidden, so after number k only 12 - k remain.
            QCOMPARE(numbersShown(), 12 - number);
        }
    }

    void tabOrderFollowsDesign()
    {
        // The keyboard order skips labels; hidden Command3 keeps its place.
        auto next = [](QWidget *w) {
            do
                w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus));
            return w;
        };
        QCOMPARE(next(form->Option1), form->Option2);
        QCOMPARE(next(form->Option2), form->Option20);
        QCOMPARE(next(form->Option20), form->Option3);
        QCOMPARE(next(form->Option4), form->Option5);
        QCOMPARE(next(form->Option8), form->Option7);
        QCOMPARE(next(form->Option7), form->Option6);
        QCOMPARE(next(form->Command2), form->Text1);
        QCOMPARE(next(form->Text1), form->Command3);
    }

    void tabReachesEveryControlAfterAPick()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        form->Text1->setFocus();
        // Focus set first on Text1, then on Option1 with the Tab reason, so Space counts as a
        // deliberate press.
        form->Option1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->Option1, Qt::Key_Space); // picks 1, which leaves the board
        QCOMPARE(sound->beeps, 1);

        // Real Tab presses skip hidden widgets: picked Option1 and hidden Command3 never appear.
        form->Text1->setFocus();
        std::vector<QWidget *> visited;
        for (int i = 0; i < 16; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.push_back(QApplication::focusWidget());
        }
        const std::vector<QWidget *> expected = {
            form->Option2,  form->Option20, form->Option3, form->Option4,  form->Option5,  form->Option8,
            form->Option7,  form->Option6,  form->Option9, form->Option10, form->Option11, form->Option12,
            form->Command1, form->Command2, form->Text1,   form->Option2};
        // Fifteen stops, then the chain wraps from Text1 back to Option2.
        QCOMPARE(visited, expected);
        QCOMPARE(sound->beeps, 1); // moving the focus picked nothing
    }

    void roundNameHasNoLengthLimit()
    {
        // Longer than QLineEdit's default maximum length of 32767, so the text would be cut if
        // that limit still applied.
        const QString longName(40000, QLatin1Char('x'));
        form->Text1->setText(longName);
        QCOMPARE(form->Text1->text().size(), 40000);
    }

    void ctrlZWorksInTheRoundNameBox()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QApplication::setActiveWindow(form);
        const QString base = writeRound(dir, QStringLiteral("8"));
        form->Text1->setFocus();
        // The path is typed key by key; once it is complete the round loads without an error.
        QTest::keyClicks(form->Text1, base);
        QVERIFY(form->LoadError->text().isEmpty());
        // Two points for team 1, so that one can be taken back.
        form->Command1_Click();
        form->Command1_Click();

        // Ctrl+Z in the text box takes back a point rather than undoing the typing.
        QTest::keyClick(form->Text1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form->Label2->text(), QStringLiteral(" 1"));
        QCOMPARE(form->Text1->text(), base); // the text was not undone
        QVERIFY(form->LoadError->text().isEmpty());

        form->Option1->setFocus();
        // Ctrl+Z on a number button takes back the second point and picks nothing.
        QTest::keyClick(form->Option1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form->Label2->text(), QStringLiteral("0"));
        QCOMPARE(sound->beeps, 0);
    }

    void questionTextIsNeverMarkup()
    {
        form->Label1->setText(QStringLiteral("<b>жирный</b>"));
        // Plain text shows the tags literally instead of rendering them.
        QCOMPARE(form->Label1->textFormat(), Qt::PlainText);
    }
};

// QTEST_MAIN makes a full QApplication, which the widgets and focus tests need.
QTEST_MAIN(TestBoard)
#include "tst_board.moc"
