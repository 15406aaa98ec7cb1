// The checker's look at a music round's clips: the listing with lengths and
// loudness, and a warning for every clip the game will not play.

#include "check/clips/clipcheck.h"
#include "support/testclips.h"
#include "support/testpictures.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The program's exit code and report on round.
std::pair<int, QString> runCheck(const QString &round)
{
    QProcess process;
    process.start(QStringLiteral(KVIZOR_CHECK_BIN), {round});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, QString()};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

// Round 7 with its two files and an empty folder for what the test puts there.
QString writeRound(const QTemporaryDir &dir)
{
    const QString round = dir.filePath(u"7"_s);
    mustWriteRound(round, numberedLines(kQuestionCp1251), numberedLines(kAnswerCp1251));
    if (!QDir().mkpath(round))
        qFatal("cannot make %s", qPrintable(round));
    return round;
}

} // namespace

class TestClipCheck : public QObject
{
    Q_OBJECT

private slots:
    void listsAndWarns()
    {
        QTemporaryDir dir;
        const QString round = writeRound(dir);
        mustWriteClip(round + u"/2.wav"_s, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 2.0});
        mustWriteClip(round + u"/3o.FLAC"_s, {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 2, 1.0});
        // Just over the ten minutes the game plays, at the least data a WAV can hold it in.
        mustWriteClip(round + u"/4.wav"_s, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 601.0});
        mustWriteFile(round + u"/3.mp3"_s, "не звук, а текст");
        mustWriteFile(round + u"/13.mp3"_s, "x");

        const check::ClipReport report = check::checkClips(round);
        const QString listing = report.lines.join(u'\n');
        QVERIFY2(listing.startsWith(u"Клипы из папки "_s + round), qPrintable(listing));
        QVERIFY2(listing.contains(QRegularExpression(
                     u"^ 2\\. вопрос: 2\\.wav — 0:02, −\\d+,\\d LUFS \\(WAV, 44100 Гц, моно\\)$"_s,
                     QRegularExpression::MultilineOption)),
                 qPrintable(listing));
        QVERIFY(listing.contains(QRegularExpression(
            u"^ 3\\. ответ : 3o\\.FLAC — 0:01, −\\d+,\\d LUFS \\(FLAC, 48000 Гц, стерео\\)$"_s,
            QRegularExpression::MultilineOption)));
        QVERIFY(listing.contains(u" 3. вопрос: 3.mp3 — не будет сыгран"_s));
        QVERIFY(listing.contains(u" 4. вопрос: 4.wav — не будет сыгран"_s));
        QVERIFY(!listing.contains(u"13.mp3"_s));

        QStringList warnings;
        for (const check::Warning &warning : report.warnings) {
            QCOMPARE(warning.kind, check::Warning::Kind::Clip);
            warnings << warning.message;
        }
        const QString all = warnings.join(u'\n');
        QCOMPARE(warnings.size(), 3);
        QVERIFY2(all.contains(round + u"/3.mp3 — не звук"_s), qPrintable(all));
        QVERIFY(all.contains(round + u"/4.wav — звук длиннее 10 мин"_s));
        QVERIFY(all.contains(u"Файл "_s + round + u"/13.mp3: не подходит"_s));
        QCOMPARE(report.warnings.front().numbers, std::vector<int>{3});

        // The program says so too, and a clip's warning is a warning for its exit code.
        const auto [exitCode, out] = runCheck(round);
        QCOMPARE(exitCode, 1);
        QVERIFY2(out.contains(u" 3. вопрос: 3.mp3 — не будет сыгран"_s), qPrintable(out));
        QVERIFY(out.contains(u"Предупреждения (3):"_s));
        QVERIFY(!out.contains(u"Картинки из папки"_s));
    }

    // Pictures and clips share the folder: neither is the other's stray.
    void picturesBesideClips()
    {
        QTemporaryDir dir;
        const QString round = writeRound(dir);
        mustWriteClip(round + u"/2.wav"_s, {});
        mustWritePicture(round + u"/2.png"_s, QSize(80, 60), Qt::red);
        mustWritePicture(round + u"/2o.JPG"_s, QSize(80, 60), Qt::blue);

        const auto [exitCode, out] = runCheck(round);
        QCOMPARE(exitCode, 0);
        QVERIFY2(out.contains(u" 2. вопрос: 2.png — PNG"_s), qPrintable(out));
        QVERIFY(out.contains(u" 2. вопрос: 2.wav — 0:01, "_s));
        QVERIFY(out.contains(u"Предупреждений нет."_s));
    }

    void texts_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("length");
        QTest::addColumn<double>("lufs");
        QTest::addColumn<QString>("loudness");
        QTest::newRow("minutes") << 187.4 << "3:07" << -18.24 << "−18,2 LUFS";
        QTest::newRow("rounded up") << 59.6 << "1:00" << -9.96 << "−10,0 LUFS";
        QTest::newRow("a sting") << 0.3 << "0:01" << -0.04 << "0,0 LUFS";
        QTest::newRow("silence") << 2.0 << "0:02" << -HUGE_VAL
                                 << "громкость не измерить: тишина или короче 0,4 с";
    }
    void texts()
    {
        QFETCH(double, seconds);
        QFETCH(QString, length);
        QFETCH(double, lufs);
        QFETCH(QString, loudness);
        QCOMPARE(check::clipLength(seconds), length);
        QCOMPARE(check::loudnessText(lufs), loudness);
    }
};

QTEST_GUILESS_MAIN(TestClipCheck)
#include "tst_clipcheck.moc"
