// Clips on a real board: a pick of a question with a clip plays it and its
// countdown waits for the clip's end; the pick is a change of the game at
// once (the journal and the host view hear of it); «ОТВЕТ» plays the
// answer's clip, a point stops what plays.

#include "support/gamewindow.h"
#include "support/testclips.h"
#include "support/testfiles.h"
#include "window/form1.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestBoardClips : public QObject, protected GameUnderTest
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        start();
        const QString base = dir.filePath(QStringLiteral("7"));
        mustWriteRound(base, numberedLines(kQuestionCp1251), numberedLines(kAnswerCp1251));
        QDir().mkpath(base);
        mustWriteClip(base + QStringLiteral("/3.wav"), SineClip{});
        mustWriteClip(base + QStringLiteral("/3o.wav"), SineClip{});
        form->Text1->setText(base);
        QVERIFY2(form->LoadError->text().isEmpty(), qPrintable(form->LoadError->text()));
    }
    void cleanup() { stop(); }

    void pickPlaysTheClipAndTheCountdownFollowsIt();
    void pickWithAClipCutsTheCountdownBefore();

private:
    QTemporaryDir dir;
};

void TestBoardClips::pickPlaysTheClipAndTheCountdownFollowsIt()
{
    QSignalSpy changes(form, &Form1::gameChanged);
    form->Option3_Click(3);
    // The pick is kept and shown before the clip has even been decoded.
    QVERIFY(changes.count() >= 1);
    QVERIFY(form->snapshot().picked);
    QVERIFY(!form->snapshot().numbersLeft[2]);
    QCOMPARE(sound->beeps, 0);
    QTRY_COMPARE(sound->clips, 1);
    QCOMPARE(sound->clipsWithCountdown, 1);
    QCOMPARE(form->Label5->text(), QString());
    // The half-second clip is over: beat 1, then the rest a second apart.
    QTRY_COMPARE(sound->beeps, 1);
    QCOMPARE(form->Label5->text(), QStringLiteral(" 1"));
    runToStop();
    QCOMPARE(form->Label5->text(), QStringLiteral("STOP"));

    form->Command3_Click();
    QTRY_COMPARE(sound->clips, 2);
    QCOMPARE(sound->clipsWithCountdown, 1); // the answer's clip has none after it
    const int stops = sound->clipStops;
    form->Command1_Click();
    QVERIFY(sound->clipStops > stops);
}

void TestBoardClips::pickWithAClipCutsTheCountdownBefore()
{
    form->Option1_Click(1);
    QCOMPARE(sound->beeps, 1);
    const int stops = sound->clipStops;
    form->Option3_Click(3);
    // Cut at the pick, not when the clip is ready to play.
    QVERIFY(sound->clipStops > stops);
}

QTEST_MAIN(TestBoardClips)
#include "tst_boardclips.moc"
