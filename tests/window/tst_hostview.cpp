// The host's keys, the full-screen showing and the host view, on a real
// Form1 on the offscreen platform.

#include "design/designtable.h"
#include "game/game.h"
#include "support/gamewindow.h"
#include "support/testfiles.h"
#include "window/form1.h"
#include "window/hostview.h"
#include "window/optionbutton.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Drives a real Form1 on the offscreen platform through clicks, key events and the host view, and
// checks what the board, the score labels, the sound counters and the showing state do in answer.
// init starts the game under test, loads round 7 with an overlong question 3 and makes the board
// the active, exposed window, so every test begins from a loaded round with no pick and no points.
// Most tests use press for plain keys. sendKey and the timed events build key events carrying a
// scan code, text, an auto-repeat flag or a timestamp, so keys that act by their place and held
// keys can be checked.
class TestHostView : public QObject, protected GameUnderTest
{
    Q_OBJECT

private:
    // Holds round 7 for the whole test object; pageUpTakesNothing and
    // hostViewShowsTheRoundLoadedNotTheBox compare the round box against its path.
    QTemporaryDir dir;

    // A round whose question 3 is far longer than Label1 shows.
    void loadRound()
    {
        // The replace finds question 3 as the question prefix, its number and CRLF; if
        // numberedLines wrote that line in another form, nothing would be replaced and the
        // long-question check in the host view would fail.
        QByteArray questions = numberedLines(kQuestionCp1251);
        questions.replace(kQuestionCp1251 + "3\r\n", longQuestionBytes() + "\r\n");
        const QString base = dir.filePath(QStringLiteral("7"));
        mustWriteRound(base, questions, numberedLines(kAnswerCp1251));
        form->Text1->setText(base);
        // A load that sets LoadError fails init at once and shows that error as the message.
        QVERIFY2(form->LoadError->text().isEmpty(), qPrintable(form->LoadError->text()));
    }
    static QByteArray longQuestionBytes()
    {
        // "Вопрос " in Windows-1251, 60 times, then a mark at the end.
        return kQuestionCp1251.repeated(60) + "END";
    }
    // The decoded form of longQuestionBytes, compared with the host view's question label; the two
    // must be changed together.
    const QString m_longQuestion = QStringLiteral("Вопрос ").repeated(60) + QStringLiteral("END");

    void press(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Carries only the Qt key and its modifiers, so it cannot show handling that goes by a
        // key's place; sendKey is used for that.
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    static void sendKey(QWidget *target, int key, quint32 scanCode, Qt::KeyboardModifiers modifiers,
                        const QString &text, bool autoRepeat = false)
    {
        // Press and release get the same scan code, text and repeat flag, as a platform would
        // report them for one key.
        QKeyEvent down(QEvent::KeyPress, key, modifiers, scanCode, 0, 0, text, autoRepeat);
        // Sent straight to the widget, so the focus the test set is where the key lands.
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, scanCode, 0, 0, text, autoRepeat);
        QApplication::sendEvent(target, &up);
    }
    void showActive()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // Keys and focus changes depend on the board being the active window;
        // qWaitForWindowExposed fails the test if the window never shows.
        QApplication::setActiveWindow(form);
    }

private slots:
    void init()
    {
        // Order matters: start creates the board, loadRound types into its round box, and only
        // then is the window shown and made active.
        start();
        loadRound();
        showActive();
    }
    void cleanup() { stop(); }

    // Names on the team buttons, whole in the buttons' design font made
    // smaller; typed in the host view, they reach the board; none: as designed.
    void teamNamesOnTheButtons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("smaller");
        QTest::newRow("short") << "Совы" << false;
        QTest::newRow("two long words: two lines") << "Тридевятое Царство-Государство" << false;
        QTest::newRow("one long word") << "Превысокомногорассмотрительствующий" << true;
    }
    void teamNamesOnTheButtons()
    {
        QFETCH(QString, name);
        QFETCH(bool, smaller);
        // The designed size is read before any name is set, so the restore at the end can be
        // compared against it.
        const double designed = form->Command1->font().pointSizeF();
        form->setTeamNames({name, QString()});
        const QString shown = form->Command1->text();
        // Turning the line breaks back into spaces must give the name unchanged, so wrapping may
        // only break at spaces; the hyphenated word in the second row stays whole.
        QCOMPARE(QString(shown).replace(u'\n', u' '), name);
        // An empty name leaves that button its default caption.
        QCOMPARE(form->Command2->text(), QStringLiteral("КОМАНДА 2"));
        // Only the single word that cannot be wrapped makes the font smaller; the two-word name
        // fits on two lines at the designed size.
        QCOMPARE(form->Command1->font().pointSizeF() < designed, smaller);
        const QFontMetrics metrics(form->Command1->font());
        for (const QString &line : shown.split(u'\n'))
            QVERIFY2(metrics.horizontalAdvance(line) <= form->Command1->width(), qPrintable(line));

        press(form, Qt::Key_F12);
        HostView *host = showing->hostView();
        QVERIFY(host);
        QCOMPARE(host->teamButton(1)->toolTip(), name);
        host->nameEdit(2)->setText(QStringLiteral("  Ёжики "));
        // Emitting editingFinished by hand stands for the host leaving the box; the spaces around
        // the name are expected to be trimmed before it reaches the board and the game.
        emit host->nameEdit(2)->editingFinished();
        QCOMPARE(form->Command2->text(), QStringLiteral("Ёжики"));
        QCOMPARE(form->game().teamNames().second, QStringLiteral("Ёжики"));

        // An empty list puts back both the default caption and the designed font size.
        form->setTeamNames({});
        QCOMPARE(form->Command1->text(), QStringLiteral("КОМАНДА 1"));
        QCOMPARE(form->Command1->font().pointSizeF(), designed);
    }

    // On a laptop's one screen the host view is the strip beside the board
    // (1280 px less the board's 821 and the window manager's edges): every
    // button is reached there without scrolling sideways, long names too.
    void theHostViewFitsTheStripBesideTheBoard()
    {
        form->setTeamNames({QStringLiteral("Очень длинное название первой команды"),
                            QStringLiteral("Вторая команда с тоже длинным именем")});
        press(form, Qt::Key_F12);
        HostView *host = showing->hostView();
        QVERIFY(host);
        // 440 px wide, the strip left beside the board on a 1280 px screen.
        host->resize(440, 600);
        const auto *scroll = host->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(scroll);
        // QTRY waits for the layout to settle after the resize; a maximum of 0 means nothing needs
        // sideways scrolling.
        QTRY_COMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    }

    // A button takes "&" for the mark of its Alt+ key: in a name it shows
    // as itself, and Alt with the letter after it gives no point.
    void anAmpersandInANameIsNoKey()
    {
        form->setTeamNames({QStringLiteral("R&D"), QString()});
        // The doubled ampersand shows one literal "&" and makes no mnemonic.
        QCOMPARE(form->Command1->text(), QStringLiteral("R&&D"));
        QSignalSpy pressed(form->Command1, &QPushButton::pressed);
        press(form, Qt::Key_D, Qt::AltModifier);
        QCOMPARE(pressed.count(), 0);
        // A zero score reads "0", while points read with a leading space, as " 1".
        QCOMPARE(form->Label2->text(), QStringLiteral("0"));

        press(form, Qt::Key_F12);
        HostView *host = showing->hostView();
        QVERIFY(host);
        QCOMPARE(host->teamButton(1)->text(), QStringLiteral("R&&D"));
        QVERIFY(QKeySequence::mnemonic(host->teamButton(1)->text()).isEmpty());
    }

    void pageDownRevealsOnlyOnceTheAnswerButtonShows()
    {
        form->Option3->click();
        // Before STOP the answer stays hidden; PageDown only reveals once runToStop has shown the
        // answer button.
        press(form->Text1, Qt::Key_PageDown);
        QVERIFY(form->Label7->isHidden());
        runToStop();
        press(form->Text1, Qt::Key_PageDown);
        QVERIFY(!form->Label7->isHidden());
    }

    void pageUpTakesNothing()
    {
        form->Option3->click();
        form->Command1->click();
        form->Option4->click();
        // The score, the hidden number 3, the current question and the round path must all stay as
        // they were.
        press(form->Text1, Qt::Key_PageUp);
        QCOMPARE(form->Label2->text(), QStringLiteral(" 1"));
        QVERIFY(form->Option3->isHidden());
        QCOMPARE(form->Label1->text(), QStringLiteral("Вопрос 4"));
        QCOMPARE(form->Text1->text(), dir.filePath(QStringLiteral("7")));
    }

    void teamKeysGivePointsWithoutTypingInTheRoundBox()
    {
        form->Text1->setFocus();
        const QString round = form->Text1->text();
        // Ctrl+1 gives team 1 a point and each Ctrl+2 one to team 2, so the scores read " 1" and "
        // 2" while the focused round box stays unchanged.
        press(form->Text1, Qt::Key_1, Qt::ControlModifier);
        press(form->Text1, Qt::Key_2, Qt::ControlModifier);
        press(form->Text1, Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(form->Label2->text(), QStringLiteral(" 1"));
        QCOMPARE(form->Label3->text(), QStringLiteral(" 2"));
        QCOMPARE(form->Text1->text(), round);
        // Ctrl+Z takes back the last point, team 2's, so its 2 falls to 1.
        press(form->Text1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form->Label3->text(), QStringLiteral(" 1"));
    }

    void blankingKeysLeaveTheRoundBoxAlone()
    {
        form->Text1->setFocus();
        // With the focus in the round box B is typed as a letter; on a number button the same key
        // blanks the room and "." unblanks it.
        press(form->Text1, Qt::Key_B);
        QVERIFY(!showing->isBlanked());
        QVERIFY(form->Text1->text().endsWith(QLatin1Char('b')));

        form->Option5->setFocus();
        press(form->Option5, Qt::Key_B);
        QVERIFY(showing->isBlanked());
        press(form->Option5, Qt::Key_Period);
        QVERIFY(!showing->isBlanked());
    }

    void aPickTakesTheFocusWhereNoKeyDoesHarm()
    {
        // After typing the round name the host picks: a clicker's B must
        // then blank the room, not change the round name (which would
        // reload the round and lose the score).
        form->Text1->setFocus();
        const QString round = form->Text1->text();
        form->Option3->click();
        // After the pick the focus is wherever the board put it, so B goes there and must blank
        // rather than type.
        press(QApplication::focusWidget(), Qt::Key_B);
        QVERIFY(showing->isBlanked());
        QCOMPARE(form->Text1->text(), round);

        // A hidden number must not hand the focus on to "КОМАНДА 1".
        for (int number : {9, 10, 11, 12}) {
            form->numberButton(number)->setFocus(Qt::TabFocusReason);
            // Each Space picks the focused number and hides it; the Space after the loop goes to
            // whatever then has the focus and must give team 1 no point.
            press(form->numberButton(number), Qt::Key_Space);
        }
        press(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(form->Label2->text(), QStringLiteral("0"));
    }

    void fullScreenScalesAndLeavingRestoresTheDesign()
    {
        const QRect before = form->geometry();
        press(form, Qt::Key_F11);
        QTRY_VERIFY(form->isFullScreen());
        QTRY_VERIFY(form->layoutScale() != 1.0);
        // The full-screen scale must be the design's fitting scale for the window's new size.
        const double s = design::fittingScale(form->size());
        QCOMPARE(form->layoutScale(), s);
        const QPoint origin = form->layoutOrigin();
        // The design is centred sideways: the origin is half of what the window's width leaves
        // over the design's width at that scale, in integer division.
        QCOMPARE(origin.x(), (form->width() - design::clientSize(s).width()) / 2);
        QCOMPARE(form->Label1->geometry(),
                 design::pixelRect(design::control("Label1"), s).translated(origin));
        // Fonts scale with the layout: the numbers' designed 72 pt becomes 72 times the scale.
        QCOMPARE(form->Option12->font().pointSizeF(), 72 * s);

        press(form, Qt::Key_Escape);
        QTRY_VERIFY(!form->isFullScreen());
        QTRY_COMPARE(form->layoutScale(), 1.0);
        // Leaving full screen brings back the window's old geometry and the controls' design
        // rectangles and fonts at scale 1.0.
        QCOMPARE(form->geometry(), before);
        QCOMPARE(form->Option7->geometry(), QRect(304, 136, 153, 135));
        QCOMPARE(form->Option12->font().pointSizeF(), 72.0);

        // F5 enters full screen too, and F11 also leaves it.
        press(form, Qt::Key_F5);
        QTRY_VERIFY(form->isFullScreen());
        press(form, Qt::Key_F11);
        QTRY_VERIFY(!form->isFullScreen());
    }

    void resizingByHandMovesNothing()
    {
        // A size set by hand keeps scale 1.0 and the design's rectangles.
        form->resize(1200, 1000);
        QCOMPARE(form->layoutScale(), 1.0);
        QCOMPARE(form->Label7->geometry(), QRect(24, 664, 785, 113));
    }

    void hostViewShowsTheWholeQuestionAndTheAnswerAtThePick()
    {
        press(form, Qt::Key_F12);
        HostView *host = showing->hostView();
        QVERIFY(host);
        QVERIFY(host->isVisible());
        QCOMPARE(host->windowTitle(), QStringLiteral("Квизория — ведущий"));
        // With no pick yet the host's answer button is disabled.
        QVERIFY(!host->answerButton()->isEnabled());

        // The host's button runs the same pick as the board: one beep, the board's number hidden
        // and the host's disabled.
        host->numberButton(3)->click(); // drives the board's own handler
        QCOMPARE(sound->beeps, 1);
        QVERIFY(form->Option3->isHidden());
        QVERIFY(!host->numberButton(3)->isEnabled());
        QCOMPARE(host->questionLabel()->text(), m_longQuestion);
        // One screen: the room may see this window too, so the answer waits.
        QVERIFY(!showing->hostViewShowsAnswers());
        QCOMPARE(host->answerLabel()->text(), QString());
        QVERIFY(host->answerStateLabel()->text().startsWith(QStringLiteral("Один экран")));
        QVERIFY(form->Label7->isHidden()); // the room still waits for "ОТВЕТ"
        QCOMPARE(host->countdownLabel()->text(), QStringLiteral(" 1"));

        runToStop();
        QCOMPARE(host->countdownLabel()->text(), QStringLiteral("STOP"));
        QVERIFY(host->answerButton()->isEnabled());
        host->answerButton()->click();
        QVERIFY(!form->Label7->isHidden());
        QCOMPARE(host->answerLabel()->text(), QStringLiteral("Ответ 3"));

        // Team keys work with the host view focused; after the point the question label is
        // cleared.
        press(host, Qt::Key_2, Qt::ControlModifier); // the keys work in the host view too
        QCOMPARE(form->Label3->text(), QStringLiteral(" 1"));
        QCOMPARE(host->scoreLabel()->text(), QStringLiteral("0 : 1"));
        QVERIFY(host->questionLabel()->text().isEmpty());

        const QRect mainBefore = form->geometry();
        press(host, Qt::Key_F12);
        // QTRY because the host view may close only after events are processed; the board keeps
        // its geometry and stays visible.
        QTRY_VERIFY(!showing->hostView());
        QCOMPARE(form->geometry(), mainBefore);
        QVERIFY(form->isVisible());
    }

    void hostViewShowsTheRoundLoadedNotTheBox()
    {
        console->act(hostkeys::Action::HostView);
        HostView *host = showing->hostView();
        const QString loaded = form->Text1->text();
        // A path that fails to load sets LoadError but leaves the loaded round in play, so the
        // host view still names the old round and shows the same error.
        form->Text1->setText(loaded + QStringLiteral("x"));
        QCOMPARE(host->roundLabel()->text(), QStringLiteral("Тур: %1").arg(loaded));
        QVERIFY(!form->LoadError->text().isEmpty());
        QVERIFY(host->findChild<QLabel *>(QStringLiteral("HostLoadError"))->text() ==
                form->LoadError->text());
    }

    // Physical keys as X11 or Wayland report them under the Russian layout:
    // the Qt key is the Cyrillic letter, the scan code the key's place.
    void keysActByTheirPlaceUnderARussianLayout_data()
    {
        QTest::addColumn<bool>("inBox");
        QTest::addColumn<int>("key");
        QTest::addColumn<quint32>("scanCode");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("blanks");
        QTest::addColumn<int>("pointsTakenBack");
        const int ctrl = int(Qt::ControlModifier);
        // Each row gives the Qt key the layout reports, the key's scan code, modifiers and typed
        // text, and whether it should blank or take back a point.
        QTest::newRow("B (и) on the board") << false << 0x418 << 56u << 0 << "и" << true << 0;
        QTest::newRow(". (ю) on the board") << false << 0x42E << 60u << 0 << "ю" << true << 0;
        QTest::newRow("B (и) in the round box") << true << 0x418 << 56u << 0 << "и" << false << 0;
        QTest::newRow(". (ю) in the round box") << true << 0x42E << 60u << 0 << "ю" << false << 0;
        QTest::newRow("Ctrl+Z (я) on the board") << false << 0x42F << 52u << ctrl << "" << false << 1;
        QTest::newRow("Ctrl+Z (я) in the round box") << true << 0x42F << 52u << ctrl << "" << false << 1;
        // A Latin B key moved elsewhere by a layout is not the B key.
        QTest::newRow("a letter b on another key")
            << false << int(Qt::Key_B) << 57u << 0 << "b" << false << 0;
    }
    void keysActByTheirPlaceUnderARussianLayout()
    {
        QFETCH(bool, inBox);
        QFETCH(int, key);
        QFETCH(quint32, scanCode);
        QFETCH(int, modifiers);
        QFETCH(QString, typed);
        QFETCH(bool, blanks);
        QFETCH(int, pointsTakenBack);
        // A point first, so an undo has something to take back; Label2 then reads " 1" unless the
        // row expects it taken back.
        form->Command1->click();
        const QString round = form->Text1->text();
        QWidget *target = inBox ? static_cast<QWidget *>(form->Text1) : form->Option20;
        target->setFocus();
        sendKey(target, key, scanCode, Qt::KeyboardModifiers(modifiers), typed);
        QCOMPARE(showing->isBlanked(), blanks);
        QCOMPARE(form->Label2->text(), pointsTakenBack ? QStringLiteral("0") : QStringLiteral(" 1"));
        // Text reaches the round box only when it has the focus and no modifier is held.
        QCOMPARE(form->Text1->text(), inBox && modifiers == 0 ? round + typed : round);
    }

    void heldKeysActOnce()
    {
        form->Option20->setFocus();
        // One press and seven repeats leave the room blanked.
        sendKey(form->Option20, 0x418, 56, {}, QStringLiteral("и"));
        for (int i = 0; i < 7; ++i)
            sendKey(form->Option20, 0x418, 56, {}, QStringLiteral("и"), true);
        QVERIFY(showing->isBlanked());
        // F12 and six repeats leave the host view open.
        sendKey(form->Option20, Qt::Key_F12, 96, {}, {});
        for (int i = 0; i < 6; ++i)
            sendKey(form->Option20, Qt::Key_F12, 96, {}, {}, true);
        QVERIFY(showing->hostView());

        // X11 repeats a held key as a release and a press of the same time,
        // which Qt does not always mark as a repeat.
        auto timed = [this](QEvent::Type type, ulong time) {
            QKeyEvent key(type, 0x42E, {}, 60, 0, 0, QStringLiteral("ю"));
            key.setTimestamp(time);
            QApplication::sendEvent(form->Option20, &key);
        };
        timed(QEvent::KeyPress, 1000);
        // Sixteen pairs, at t = 1500, 1533 … 1995, each a release and a press with the same
        // timestamp, must count as one held key, so only the first press at 1000 acts.
        for (ulong t = 1500; t < 2000; t += 33) {
            timed(QEvent::KeyRelease, t);
            timed(QEvent::KeyPress, t);
        }
        timed(QEvent::KeyRelease, 2000);
        // The held "." acted once, so the blanking is undone; the press at 2100 has a new time,
        // acts again and blanks.
        QVERIFY(!showing->isBlanked());
        timed(QEvent::KeyPress, 2100); // pressed again
        QVERIFY(showing->isBlanked());
    }

    void spaceAndArrowsChangeNothingUnlessTheHostTabbed()
    {
        // A mouse click on a team button leaves nothing for Space to press.
        form->Option3->click();
        QTest::mouseClick(form->Command1, Qt::LeftButton);
        // A mouse click gives the point but leaves no focus that Space, the arrows or Return could
        // press: the score and the single beep stay.
        QCOMPARE(form->Label2->text(), QStringLiteral(" 1"));
        QVERIFY(!form->Text1->hasFocus());
        for (int key : {Qt::Key_Space, Qt::Key_Down, Qt::Key_Up, Qt::Key_Space, Qt::Key_Return})
            press(QApplication::focusWidget(), key);
        QCOMPARE(form->Label2->text(), QStringLiteral(" 1"));
        QCOMPARE(sound->beeps, 1);

        // Right is "ОТВЕТ" once it shows, and moves no focus frame.
        form->Option4->click();
        QWidget *focus = QApplication::focusWidget();
        // Once the answer button shows, Right presses it; before that nothing happens, and the
        // focus never moves.
        press(focus, Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), focus);
        QVERIFY(form->Label7->isHidden());
        runToStop();
        press(focus, Qt::Key_Right);
        QVERIFY(!form->Label7->isHidden());
        // Left gives team 1 no point.
        press(focus, Qt::Key_Left);
        QCOMPARE(form->Label2->text(), QStringLiteral(" 1"));

        // In the round box the arrows move the cursor.
        form->Text1->setFocus();
        form->Text1->setCursorPosition(0);
        // In the round box Right is plain cursor movement, from 0 to 1.
        press(form->Text1, Qt::Key_Right);
        QCOMPARE(form->Text1->cursorPosition(), 1);

        // Tab is the host's deliberate choice: then Space presses.
        const int beeps = sound->beeps;
        // Backtab from the round box lands on "КОМАНДА 2"; after that deliberate move Space gives
        // team 2 a point, with no beep.
        press(form->Text1, Qt::Key_Backtab); // КОМАНДА 2
        QCOMPARE(QApplication::focusWidget(), form->Command2);
        press(form->Command2, Qt::Key_Space);
        QCOMPARE(form->Label3->text(), QStringLiteral(" 1"));
        QCOMPARE(sound->beeps, beeps);
    }

    void nothingAboutKeysOnTheMainWindow()
    {
        // No label on the board may mention F11.
        for (const QLabel *label : form->findChildren<QLabel *>())
            QVERIFY2(!label->text().contains(QStringLiteral("F11")), qPrintable(label->objectName()));
    }
};

// QTEST_MAIN creates the application the offscreen board needs and runs each test between init and
// cleanup.
QTEST_MAIN(TestHostView)
#include "tst_hostview.moc"
