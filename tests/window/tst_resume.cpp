// A game closed or killed in the middle comes back with Ctrl+R exactly as it
// was, from the journal, on a real Form1.

#include "design/designtable.h"
#include "game/game.h"
#include "journal/journal.h"
#include "layout/picturecache.h"
#include "support/gamewindow.h"
#include "support/testpictures.h"
#include "window/gamekeeper.h"
#include "window/optionbutton.h"
#include "window/pictureshow.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// A window with its journal in folder, as the program makes them.
struct KeptWindow
{
    // The journal opens on the given folder with a default FaultHook, so every window built on the
    // same folder reads and writes the same journal.
    explicit KeptWindow(const QString &folder) : journal(folder, journal::FaultHook{}) {}
    GameWindow game;
    journal::Journal journal;
    // Members are built in declaration order, so keeper is built after game and journal and can be
    // handed their addresses; they are destroyed in reverse, so keeper goes first.
    GameKeeper keeper{&game.form, &game.console, &journal};
};

} // namespace

// Every test starts from an empty journal folder and a freshly written round 7. A closed game is
// simulated by letting a KeptWindow go out of scope and then building another one on the same
// folder.
class TestResume : public QObject
{
    Q_OBJECT

private:
    // This folder is shared by the windows a test opens one after another, so a later window reads
    // what an earlier one left in the journal.
    QTemporaryDir state;
    QTemporaryDir roundDir;
    QString round;

    // Round 7 loaded, number 3 asked, revealed, a point to team 1, number 5
    // counting " 2".
    GameSnapshot playAndClose()
    {
        // Destroying this window when the function returns is the close that the later window has
        // to recover from.
        KeptWindow first(state.path());
        Form1 &form = first.game.form;
        // init emptied the folder, so an offer here would mean the journal was not really cleared.
        if (first.keeper.offers())
            qFatal("an offer before any game");
        form.Text1->setText(round);
        form.Option3->click();
        // The countdown is stepped by hand rather than by the running timer, so it stands at a
        // known tick when the answer is revealed.
        for (int i = 0; i < 4; ++i)
            form.Timer1_Timer();
        form.Command3->click();
        form.Command1->click();
        form.Option5->click();
        // A single tick on number 5 leaves that countdown running when the window closes, which is
        // the case the resume test turns into STOP.
        form.Timer1_Timer();
        const GameSnapshot last = form.snapshot();
        // The snapshot is only worth comparing if the journal holds everything up to it before the
        // next window reads the folder.
        if (!first.journal.waitForDisk(10000))
            qFatal("the journal was not written");
        return last;
    }

private slots:
    void init()
    {
        QVERIFY(state.isValid());
        // The folder is a member that lives across tests, so init empties and recreates it to
        // leave no journal from an earlier test.
        QDir(state.path()).removeRecursively();
        QDir().mkpath(state.path());
        round = roundDir.filePath(QStringLiteral("7"));
        // The round is rewritten for each test, so a test that adds files to it still begins from
        // the same questions and answers.
        mustWriteRound(round, numberedLines(kQuestionCp1251), numberedLines(kAnswerCp1251));
    }

    void ctrlRBringsTheGameBackStoppedAndSilent()
    {
        GameSnapshot before = playAndClose();
        KeptWindow again(state.path());
        Form1 &form = again.game.form;
        QVERIFY(again.keeper.offers());
        QVERIFY(form.ResumeNotice->isVisibleTo(&form));
        QVERIFY2(form.ResumeNotice->text().contains(QStringLiteral("1 : 0")),
                 qPrintable(form.ResumeNotice->text()));
        QVERIFY(form.ResumeNotice->text().contains(QStringLiteral("номеров: 10")));
        QCOMPARE(form.Label2->text(), QStringLiteral("0")); // the designed start until the host asks

        // This is the action Ctrl+R triggers; the test calls it directly rather than sending the
        // key.
        again.game.console.act(hostkeys::Action::Resume);
        const GameSnapshot after = form.snapshot();
        // Bringing the game back must neither beep nor stop a sound.
        QCOMPARE(again.game.sound.beeps, 0);
        QCOMPARE(again.game.sound.stopSounds, 0);
        QVERIFY(!form.Timer1->isActive());
        // The countdown cut short comes back over: STOP, "ОТВЕТ" offered,
        // the buzzers closed.
        before.countdown = QStringLiteral("STOP");
        before.counting = false;
        before.answerOffered = true;
        // This check shows the closed game really had its buzzers open, so the close() below
        // changes the expected state.
        QCOMPARE(before.buzzing.state, Buzzing::State::Open);
        before.buzzing.close();
        // The restored snapshot is compared against what the closed game should look like after it
        // is stopped, not against its raw last state.
        QVERIFY(after.sameGame(before));
        QCOMPARE(form.Text1->text(), round);
        QVERIFY(form.LoadError->text().isEmpty());
        QVERIFY(!form.Label7->isVisibleTo(&form)); // answer 5 still held
        QVERIFY(!form.ResumeNotice->isVisibleTo(&form));

        // Ctrl+Z takes back the point given before the close.
        form.takeBackPoint();
        // The score falling back to 0 shows that the point given before the close was restored as
        // something Ctrl+Z can undo, not just as a number.
        QCOMPARE(form.Label2->text(), QStringLiteral("0"));
        form.Command3->click();
        // Revealing after the resume shows answer 5's text, so the pick of number 5 came back as
        // the current question.
        QCOMPARE(form.Label7->text(), QStringLiteral("Ответ 5"));
    }

    void theOfferGoesWhenTheHostStartsAnew_data()
    {
        QTest::addColumn<bool>("byPick");
        QTest::newRow("the round name edited") << false;
        QTest::newRow("a number picked") << true;
    }
    void theOfferGoesWhenTheHostStartsAnew()
    {
        QFETCH(bool, byPick);
        playAndClose();
        {
            KeptWindow again(state.path());
            Form1 &form = again.game.form;
            QVERIFY(again.keeper.offers());
            if (byPick) {
                // Option1 picks a number. The other branch types into the round name with a real
                // key press on the shown, focused window rather than calling setText.
                form.Option1->click();
            } else {
                form.show();
                form.Text1->setFocus();
                QTest::keyClick(form.Text1, Qt::Key_8);
            }
            QVERIFY(!again.keeper.offers());
            QVERIFY(!form.ResumeNotice->isVisibleTo(&form));
            again.game.console.act(hostkeys::Action::Resume); // nothing to bring back
            QCOMPARE(form.Label2->text(), QStringLiteral("0"));
            // The journal is written inside the block, so the third window opens only after this
            // one is gone.
            QVERIFY(again.journal.waitForDisk(10000));
        }
        // The new game replaced the old one on disk.
        KeptWindow third(state.path());
        // Only a pick leaves a new game worth offering, at 0 : 0. Editing the name alone leaves
        // nothing to offer.
        QCOMPARE(third.keeper.offers(), byPick);
        if (byPick)
            QVERIFY(third.keeper.offers() &&
                    third.game.form.ResumeNotice->text().contains(QStringLiteral("0 : 0")));
    }

    // The round's pictures come back with the game: the question's on the
    // board, the answer's once it was revealed, and every later pick's.
    void picturesComeBackWithTheGame_data()
    {
        QTest::addColumn<bool>("revealed");
        QTest::addColumn<bool>("pointGiven");
        QTest::addColumn<QString>("shown"); // empty: the numbers
        QTest::newRow("question 3 on the board") << false << false << QStringLiteral("3.png");
        QTest::newRow("answer 3 revealed") << true << false << QStringLiteral("3o.png");
        QTest::newRow("question 3 over") << true << true << QString();
    }
    void picturesComeBackWithTheGame()
    {
        QFETCH(bool, revealed);
        QFETCH(bool, pointGiven);
        QFETCH(QString, shown);
        QDir().mkpath(round);
        // Only the files named in the rows are written. 5.png is there so that the later pick of
        // number 5 has a picture too.
        for (const char *name : {"3.png", "3o.png", "5.png"})
            mustWritePicture(round + u'/' + QLatin1String(name), QSize(40, 30), Qt::red);
        {
            KeptWindow first(state.path());
            Form1 &form = first.game.form;
            form.Text1->setText(round);
            form.Option3->click();
            first.game.runToStop();
            if (revealed)
                form.Command3->click();
            if (pointGiven)
                form.Command1->click();
            QVERIFY(first.journal.waitForDisk(10000));
        }
        KeptWindow again(state.path());
        Form1 &form = again.game.form;
        form.show();
        PictureShow *pictures = form.pictures();
        // Pictures are decoded through the cache, so the lambda waits for it and lets the results
        // arrive before reading which file is shown. It returns an empty string when the picture
        // widget is hidden.
        const auto onTheBoard = [pictures] {
            pictures->cache()->waitForDone();
            QCoreApplication::processEvents(); // the decoded pictures arrive
            return pictures->isVisible() ? pictures->hostState().fileName : QString();
        };
        again.game.console.act(hostkeys::Action::Resume);
        QCOMPARE(onTheBoard(), shown);
        if (!revealed) {
            form.Command3->click();
            QCOMPARE(onTheBoard(), QStringLiteral("3o.png"));
        }
        form.Option5->click();
        QCOMPARE(onTheBoard(), QStringLiteral("5.png"));
    }

    // A second window keeps no game while another program holds the journal,
    // and says so in the sound notice's corner, both notices readable, until
    // a change finds the journal free.
    void aSecondWindowSaysItsGameIsNotKept()
    {
        // A second Journal on the same folder holds it first, so the window's own journal finds
        // the folder taken.
        auto holder = std::make_unique<journal::Journal>(state.path(), journal::FaultHook{});
        KeptWindow second(state.path());
        Form1 &form = second.game.form;
        QVERIFY(form.KeepNotice->isVisibleTo(&form));
        QCOMPARE(form.KeepNotice->text(), QStringLiteral("не сохраняется"));
        second.game.sound.setAvailable(false);
        QVERIFY(form.SoundNotice->isVisibleTo(&form));
        // With sound unavailable both notices are visible at once, so they must not overlap.
        QVERIFY(!form.SoundNotice->geometry().intersects(form.KeepNotice->geometry()));
        for (const QLabel *notice : {form.SoundNotice, form.KeepNotice}) {
            const QFontMetrics metrics(notice->font());
            // Each notice's text has to fit its label's width and height at the label's own font.
            QVERIFY2(metrics.horizontalAdvance(notice->text()) <= notice->width() &&
                         metrics.height() <= notice->height(),
                     qPrintable(notice->objectName()));
        }

        // Releasing the holder alone changes nothing. The change to the round name is what makes
        // the window try the journal again and find it free.
        holder.reset();
        form.Text1->setText(round);
        QVERIFY(second.journal.waitForDisk(10000));
        QTRY_VERIFY(form.KeepNotice->isHidden());
        // Once the keep notice is gone, the sound notice goes back to its designed place.
        QCOMPARE(form.SoundNotice->geometry(), design::pixelRect(design::soundNoticeLabel()));
    }

    // An evening is kept beside the journal when a new one begins, and
    // only then: the only point taken back empties it and begins nothing.
    void anEveningIsKeptBesideWhenANewOneBegins_data()
    {
        QTest::addColumn<bool>("takeBack");
        QTest::addColumn<bool>("newEvening");
        QTest::addColumn<bool>("kept");
        QTest::newRow("the only point taken back") << true << false << false;
        QTest::newRow("a new evening") << false << true << true;
        QTest::newRow("taken back, then a new evening") << true << true << false;
    }
    void anEveningIsKeptBesideWhenANewOneBegins()
    {
        QFETCH(bool, takeBack);
        QFETCH(bool, newEvening);
        QFETCH(bool, kept);
        {
            KeptWindow window(state.path());
            Form1 &form = window.game.form;
            form.Text1->setText(round);
            // A point given with no number picked still adds one row to the evening, as the count
            // below checks.
            form.Command1->click();
            QCOMPARE(form.game().evening().rows.size(), size_t(1));
            if (takeBack)
                form.takeBackPoint();
            if (newEvening)
                form.beginEvening();
            QVERIFY(window.journal.waitForDisk(10000));
        }
        // A kept evening is a file beside the journal whose name matches this pattern. Its absence
        // in the other rows shows nothing was kept.
        const QStringList files = QDir(state.path()).entryList({QStringLiteral("вечер-*.csv")}, QDir::Files);
        QCOMPARE(files.size(), kept ? 1 : 0);
        if (!kept)
            return;
        QFile file(QDir(state.path()).filePath(files.front()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        // The second line should be the round's row: 1 point for team 1 and 0 for team 2, as given
        // above.
        QCOMPARE(lines.value(1), round + QStringLiteral(";1;0"));
    }

    void withoutAnInterruptedGameTheWindowIsAsDesigned()
    {
        KeptWindow fresh(state.path());
        QVERIFY(!fresh.keeper.offers());
        QVERIFY(fresh.game.form.ResumeNotice->isHidden());
        // 819 by 734 is the size the test expects as the designed window.
        QCOMPARE(fresh.game.form.size(), QSize(819, 734));
    }
};

QTEST_MAIN(TestResume)
#include "tst_resume.moc"
