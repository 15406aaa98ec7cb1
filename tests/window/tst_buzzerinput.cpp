// The teams' buzzer keys on real windows, on the offscreen platform: keys go
// in as the platform hands them over, to the window first.

#include "support/gamewindow.h"
#include "support/testfiles.h"
#include "window/buzzerinput.h"
#include "window/buzzerpanel.h"
#include "window/hostview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

class TestBuzzerInput : public QObject, protected GameUnderTest
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    std::unique_ptr<BuzzerInput> input;
    std::unique_ptr<QSignalSpy> presses;

    // Q for team 1, P for team 2.
    void bind(const QByteArray &lines = "1 = key:Q\n2 = key:P\n")
    {
        const QString path = dir.filePath(QStringLiteral("buzzers.conf"));
        mustWriteFile(path, lines);
        input = std::make_unique<BuzzerInput>(path);
        presses = std::make_unique<QSignalSpy>(input.get(), &BuzzerInput::pressed);
    }
    // A key as X11 or Wayland gives it: to the focused window, which passes
    // it on to its widget with the focus. evdev is the key's place.
    static void send(QEvent::Type type, QWidget *window, int qtKey, quint32 evdev, const QString &text)
    {
        QKeyEvent event(type, qtKey, Qt::NoModifier, evdev + 8, 0, 0, text);
        QApplication::sendEvent(window->windowHandle(), &event);
    }
    static void click(QWidget *window, int qtKey, quint32 evdev, const QString &text = QString())
    {
        send(QEvent::KeyPress, window, qtKey, evdev, text);
        send(QEvent::KeyRelease, window, qtKey, evdev, text);
    }
    static void activate(QWidget *window)
    {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QApplication::setActiveWindow(window);
    }
    HostView *openHostView()
    {
        click(form, Qt::Key_F12, 88);
        HostView *host = showing->hostView();
        if (host)
            activate(host);
        return host;
    }

private slots:
    void init()
    {
        start();
        form->show();
        activate(form);
    }
    void cleanup()
    {
        presses.reset();
        input.reset();
        stop();
    }

    // A bound key typed into the round's box or a team's name is a letter,
    // under either layout; with the focus anywhere else it is the team's.
    void boundKeysTypeInTextBoxes_data()
    {
        QTest::addColumn<bool>("inHostView");
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<uint>("evdev");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("team");
        QTest::newRow("round box, Russian layout") << false << 0x419 << 16u << "й" << 1;
        QTest::newRow("team's name, Latin layout") << true << int(Qt::Key_P) << 25u << "p" << 2;
    }
    void boundKeysTypeInTextBoxes()
    {
        QFETCH(bool, inHostView);
        QFETCH(int, qtKey);
        QFETCH(uint, evdev);
        QFETCH(QString, text);
        QFETCH(int, team);
        bind();
        QWidget *window = form;
        QLineEdit *box = form->Text1;
        if (inHostView) {
            HostView *host = openHostView();
            QVERIFY(host);
            window = host;
            box = host->nameEdit(1);
        }
        box->setFocus();
        QCOMPARE(QApplication::focusWidget(), box);
        const QString before = box->text();

        click(window, qtKey, evdev, text);
        QCOMPARE(box->text(), before + text);
        QCOMPARE(presses->size(), 0);

        box->clearFocus();
        click(window, qtKey, evdev, text);
        QCOMPARE(presses->size(), 1);
        QCOMPARE(presses->at(0).at(0).toInt(), team);
        QCOMPARE(box->text(), before + text);
    }

    // A held key acts once; let go while another program has the focus, it
    // is never seen released, and the team's next press still counts.
    void aHeldKeyIsForgottenWhenTheProgramLosesTheFocus()
    {
        bind();
        form->Text1->clearFocus();
        send(QEvent::KeyPress, form, Qt::Key_Q, 16, QStringLiteral("q"));
        send(QEvent::KeyPress, form, Qt::Key_Q, 16, QStringLiteral("q"));
        QCOMPARE(presses->size(), 1);

        // What Qt tells when no window of the program has the focus any
        // more (the offscreen platform never loses it).
        QEvent deactivated(QEvent::ApplicationDeactivate);
        QCoreApplication::sendEvent(qApp, &deactivated);
        send(QEvent::KeyPress, form, Qt::Key_Q, 16, QStringLiteral("q"));
        QCOMPARE(presses->size(), 2);
    }

    // A host key pressed while a team's button is awaited is not learned,
    // and does not act behind the host's back: the test line says why.
    void aHostKeyIsNotLearned()
    {
        bind("");
        console->setBuzzers(input.get());
        HostView *host = openHostView();
        QVERIFY(host);
        BuzzerPanel *panel = host->buzzerPanel();
        panel->bindButton(1)->click();
        QCOMPARE(input->learning(), 1);
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();

        click(host, Qt::Key_B, 48, QStringLiteral("b"));
        QVERIFY(!showing->isBlanked());
        QCOMPARE(panel->testLine()->text(),
                 QStringLiteral("Проверка: клавиша B — клавиша ведущего, её назначить нельзя"));
        click(host, Qt::Key_F12, 88);
        QCOMPARE(showing->hostView(), host);
        QCOMPARE(input->learning(), 1);
        QVERIFY(input->bindings().empty());

        click(host, Qt::Key_Q, 16, QStringLiteral("q"));
        QCOMPARE(input->learning(), 0);
        QCOMPARE(int(input->bindings().size()), 1);
    }

    // Joysticks are read while one is a team's or a button is awaited, and
    // not otherwise: their thread wakes every millisecond.
    void joysticksReadOnlyWhenNeeded_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("reads");
        QTest::newRow("nothing bound") << QByteArray() << false;
        QTest::newRow("keys") << QByteArray("1 = key:Q\n2 = key:P\n") << false;
        QTest::newRow("a joystick")
            << QByteArray("1 = key:Q\n2 = joystick:03000000790000000600000010010000:button:3\n") << true;
    }
    void joysticksReadOnlyWhenNeeded()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, reads);
        bind(file);
        QCOMPARE(input->readsJoysticks(), reads);
        input->learn(1);
        QVERIFY(input->readsJoysticks());
        input->learn(0);
        QCOMPARE(input->readsJoysticks(), reads);

        // A key learned ends the wait; unbinding the joystick ends reading.
        input->learn(2);
        form->Text1->clearFocus();
        click(form, Qt::Key_M, 50, QStringLiteral("m"));
        QCOMPARE(input->learning(), 0);
        QCOMPARE(input->readsJoysticks(), reads);
        input->forget(2);
        QVERIFY(!input->readsJoysticks());
    }
};

QTEST_MAIN(TestBuzzerInput)
#include "tst_buzzerinput.moc"
