// The evening on a real window: the room's scoreboard (F9), the host view's
// table of rounds and its buzzers, on the offscreen platform.

#include "game/game.h"
#include "input/joysticks.h"
#include "support/gamewindow.h"
#include "support/testfiles.h"
#include "window/buzzerinput.h"
#include "window/buzzerpanel.h"
#include "window/eveningpanel.h"
#include "window/hostview.h"
#include "window/optionbutton.h"
#include "window/scoreboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

class TestScoreboard : public QObject, protected GameUnderTest
{
    Q_OBJECT

private:
    QTemporaryDir dir;

    void load(const QString &round)
    {
        const QString base = dir.filePath(round);
        mustWriteRound(base, numberedLines(kQuestionCp1251), numberedLines(kAnswerCp1251));
        form->Text1->setText(base);
        QVERIFY2(form->LoadError->text().isEmpty(), qPrintable(form->LoadError->text()));
    }
    // A pick, its countdown to the end, and the point.
    void pointFor(int number, int team)
    {
        form->numberButton(number)->click();
        runToStop();
        form->pressTeamButton(team);
    }
    void key(int qtKey, quint32 evdev, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent down(QEvent::KeyPress, qtKey, modifiers, evdev + 8, 0, 0, QString());
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : form, &down);
        QKeyEvent up(QEvent::KeyRelease, qtKey, modifiers, evdev + 8, 0, 0, QString());
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : form, &up);
    }
    HostView *openHostView()
    {
        key(Qt::Key_F12, 88);
        return showing->hostView();
    }
    bool onTop(QWidget *w) const { return form->childAt(form->width() / 2, form->height() / 2) == w; }

private slots:
    void init()
    {
        start();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QApplication::setActiveWindow(form);
        form->setTeamNames({QStringLiteral("Совы"), QStringLiteral("Ёжики")});
        load(QStringLiteral("1"));
        pointFor(1, 1);
        pointFor(2, 2);
        load(QStringLiteral("2"));
        pointFor(3, 2);
    }
    void cleanup() { stop(); }

    // F9 covers the board with the totals, B blanks it, F9 again brings the
    // board back; a pick while it shows returns the room to the question.
    void f9ShowsTheEveningOverTheBoard()
    {
        const Evening &evening = form->game().evening();
        QCOMPARE(int(evening.rows.size()), 2);
        QCOMPARE(evening.total1(), 1.0);
        QCOMPARE(evening.total2(), 2.0);

        Scoreboard *board = showing->scoreboard();
        key(Qt::Key_F9, 67);
        QVERIFY(showing->showsScoreboard());
        QCOMPARE(board->geometry(), form->rect());
        QVERIFY(onTop(board));
        board->grab();
        QCOMPARE(board->roundsShown(), 2);

        pointFor(4, 1);                       // the host may give a point from the host view meanwhile
        QVERIFY(!showing->showsScoreboard()); // ...but the pick brought the board back
        key(Qt::Key_F9, 67);
        QVERIFY(onTop(board));
        QCOMPARE(form->game().evening().total1(), 2.0);

        key(Qt::Key_B, 48);
        QVERIFY(showing->isBlanked());
        QVERIFY(!onTop(board));
        key(Qt::Key_B, 48);
        QVERIFY(onTop(board));

        key(Qt::Key_F9, 67);
        QVERIFY(!showing->showsScoreboard());
        QVERIFY(!board->isVisible());
        QCOMPARE(form->numberButton(5)->isVisible(), true);
    }

    // However many rounds and however long the names, the rounds drawn are
    // the latest that fit, at any size of the window.
    void manyRoundsAtAnySize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("small window") << QSize(400, 300);
        QTest::newRow("768-px screen") << QSize(1366, 768);
        QTest::newRow("full HD") << QSize(1920, 1080);
    }
    void manyRoundsAtAnySize()
    {
        QFETCH(QSize, size);
        Evening evening;
        evening.names = {QStringLiteral("Превысокомногорассмотрительствующие"), QStringLiteral("Я")};
        for (int i = 1; i <= 40; ++i)
            evening.rows.push_back(
                {QStringLiteral("раунд номер %1 с длинным именем").arg(i), double(i), 0.5});
        Scoreboard board(nullptr);
        board.resize(size);
        board.showEvening(evening);
        board.grab();
        QVERIFY2(board.roundsShown() >= 1 && board.roundsShown() < 40,
                 qPrintable(QString::number(board.roundsShown())));
        // Taller shows no fewer rows.
        const int shown = board.roundsShown();
        board.resize(size.width(), size.height() * 2);
        board.grab();
        QVERIFY(board.roundsShown() >= shown);
    }

    // The host view's table: a round deleted, a cell corrected, a new
    // evening only once the host confirms it.
    void theHostCorrectsTheEvening()
    {
        HostView *host = openHostView();
        QVERIFY(host);
        EveningPanel *panel = host->eveningPanel();
        QTableWidget *table = panel->table();
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Совы"));
        QVERIFY(panel->totalsLabel()->text().contains(QStringLiteral("1 : 2")));

        table->item(0, 2)->setText(QStringLiteral("3,5"));
        QCOMPARE(form->game().evening().rows[0].points2, 3.5);
        QVERIFY(panel->totalsLabel()->text().contains(QStringLiteral("4,5")));
        table->item(0, 1)->setText(QStringLiteral("много")); // not a number: the row as it was
        QCOMPARE(form->game().evening().rows[0].points1, 1.0);
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("1"));

        table->setCurrentCell(0, 0);
        const auto buttons = panel->findChildren<QPushButton *>();
        bool sureToDelete = false;
        panel->setConfirm([&] { return sureToDelete; });
        const auto deleteRow = [&] {
            for (QPushButton *b : buttons)
                if (b->text() == QStringLiteral("Удалить тур"))
                    b->click();
        };
        deleteRow(); // the host thought better of it
        QCOMPARE(int(form->game().evening().rows.size()), 2);
        sureToDelete = true;
        deleteRow();
        QCOMPARE(int(form->game().evening().rows.size()), 1);
        QCOMPARE(table->rowCount(), 1);
        QVERIFY(form->game().evening().rows[0].round.endsWith(QStringLiteral("/2")));

        bool asked = false;
        auto newEvening = [&](bool sure) {
            panel->setConfirm([&] {
                asked = true;
                return sure;
            });
            for (QPushButton *b : buttons)
                if (b->text() == QStringLiteral("Новый вечер…"))
                    b->click();
        };
        newEvening(false);
        QVERIFY(asked);
        QCOMPARE(int(form->game().evening().rows.size()), 1);
        newEvening(true);
        QVERIFY(form->game().evening().isEmpty());
        QCOMPARE(table->rowCount(), 0);

        panel->scoreboardButton()->click();
        QVERIFY(showing->showsScoreboard());
        QCOMPARE(panel->scoreboardButton()->text(), QStringLiteral("Поле залу (F9)"));
    }

    // A team's button bound from the host view, pressed during a countdown:
    // the host view names the team, and Ctrl+N's button lets the other buzz.
    void buzzersBoundAndShownInTheHostView()
    {
        BuzzerInput input(dir.filePath(QStringLiteral("buzzers.conf")));
        connect(&input, &BuzzerInput::pressed, form, &Form1::buzz);
        console->setBuzzers(&input);
        HostView *host = openHostView();
        QVERIFY(host);
        BuzzerPanel *panel = host->buzzerPanel();
        QVERIFY(panel->bindButton(1)->isEnabled());
        panel->bindButton(1)->click();
        QCOMPARE(input.learning(), 1);
        QApplication::setActiveWindow(form);
        form->setFocus();
        key(Qt::Key_Q, 16);
        QCOMPARE(input.learning(), 0);
        QCOMPARE(int(input.bindings().size()), 1);
        QVERIFY(panel->testLine()->text().contains(QStringLiteral("Совы")));

        form->numberButton(6)->click();
        QVERIFY(panel->stateLabel()->text().contains(QStringLiteral("открыты")));
        key(Qt::Key_Q, 16);
        QCOMPARE(form->game().buzzing().state, Buzzing::State::Won);
        QVERIFY(panel->stateLabel()->text().contains(QStringLiteral("Совы")));
        const auto buttons = panel->findChildren<QPushButton *>();
        for (QPushButton *b : buttons)
            if (b->text().contains(QStringLiteral("Ctrl+N")))
                b->click();
        QCOMPARE(form->game().buzzing().state, Buzzing::State::Open);
        QVERIFY(panel->stateLabel()->text().contains(QStringLiteral("другой")));
    }
};

QTEST_MAIN(TestScoreboard)
#include "tst_scoreboard.moc"
