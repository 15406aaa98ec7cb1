// Reading clips: formats, rates, loudness, and files that are not what
// they claim to be.

#include "clips/clipdecode.h"
#include "clips/loudness.h"
#include "support/testclips.h"
#include "support/testfiles.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace clips;
using namespace Qt::StringLiterals;

namespace {

// Every clip is decoded to this rate, unless a test asks for another one.
constexpr int kRate = 48000;

// Converts an amplitude ratio to decibels: 2.0 gives about 6.02 dB and 0.5 about −6.02 dB.
double toDb(double gain)
{
    return 20.0 * std::log10(gain);
}

// The largest absolute 16-bit sample, computed in int so that −32768 yields 32768.
int peakSample(const std::vector<int16_t> &samples)
{
    int peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(int(s)));
    return peak;
}

} // namespace

class TestClipDecode : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole test object, so rows that reuse a name, such as rate.wav,
    // overwrite the file.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void gainFromLoudness_data()
    {
        QTest::addColumn<double>("loudness");
        QTest::addColumn<double>("peak");
        QTest::addColumn<double>("gainDb");
        // The on-target row gives 0 dB at −16, so gain is −16 minus loudness: −26 gives +10, and
        // −6 gives −10.
        QTest::newRow("quiet") << -26.0 << -20.0 << 10.0;
        QTest::newRow("loud") << -6.0 << -3.0 << -10.0;
        QTest::newRow("on target") << -16.0 << -10.0 << 0.0;
        // Loudness alone would ask for +14 dB, but the peak at −5 allows only +4, which stops it
        // at −1.
        QTest::newRow("held by its peak") << -30.0 << -5.0 << 4.0;
        // The −8 dB cut comes from loudness alone, even though the peak is above full scale.
        QTest::newRow("loud and over full scale") << -8.0 << 1.5 << -8.0;
        // −60 would need +44 dB, and the peak would allow it (−50 + 44 = −6), so kMaxBoost is what
        // limits the gain.
        QTest::newRow("boost capped") << -60.0 << -50.0 << kMaxBoost;
        // Silence, a clip too short to measure, and NaN all keep the gain at 1, which is 0 dB.
        QTest::newRow("silent") << -HUGE_VAL << -HUGE_VAL << 0.0;
        QTest::newRow("too short to measure") << -HUGE_VAL << -3.0 << 0.0;
        QTest::newRow("not a number") << std::nan("") << -3.0 << 0.0;
    }
    void gainFromLoudness()
    {
        QFETCH(double, loudness);
        QFETCH(double, peak);
        QFETCH(double, gainDb);
        const double gain = normalisingGain(loudness, peak);
        // The gain is finite for every row, including the −inf and NaN inputs.
        QVERIFY(std::isfinite(gain));
        QVERIFY2(std::abs(toDb(gain) - gainDb) < 1e-9, qPrintable(QString::number(toDb(gain))));
    }

    // The same sine at two levels, in every format written here, comes out
    // equally loud.
    void evensOutLoudness_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("source");
        QTest::newRow("wav") << (SF_FORMAT_WAV | SF_FORMAT_PCM_16) << 44100 << 2 << "wav"
                             << "WAV, 44100 Гц, стерео";
        QTest::newRow("wav float mono") << (SF_FORMAT_WAV | SF_FORMAT_FLOAT) << 48000 << 1 << "WAV"
                                        << "WAV, 48000 Гц, моно";
        QTest::newRow("flac") << (SF_FORMAT_FLAC | SF_FORMAT_PCM_24) << 44100 << 2 << "flac"
                              << "FLAC, 44100 Гц, стерео";
        QTest::newRow("ogg vorbis") << (SF_FORMAT_OGG | SF_FORMAT_VORBIS) << 44100 << 2 << "ogg"
                                    << "Ogg Vorbis, 44100 Гц, стерео";
        QTest::newRow("opus") << (SF_FORMAT_OGG | SF_FORMAT_OPUS) << 48000 << 2 << "opus"
                              << "Opus, 48000 Гц, стерео";
        QTest::newRow("mp3") << (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III) << 44100 << 2 << "mp3"
                             << "MP3, 44100 Гц, стерео";
        // 5.1 with the sound in the centre channel alone, as a voice is.
        QTest::newRow("wav 5.1, the centre alone")
            << (SF_FORMAT_WAV | SF_FORMAT_PCM_16) << 48000 << 6 << "wav"
            << "WAV, 48000 Гц, 6 каналов";
    }
    void evensOutLoudness()
    {
        QFETCH(int, format);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(QString, extension);
        QFETCH(QString, source);
        // Only format, rate and channels are set; every other field keeps its default.
        SineClip sine{format, rate, channels};
        if (channels == 6)
            sine.onlyChannel = 2;
        // A format that this build's libsndfile cannot write skips the row rather than failing it.
        if (!canWrite(sine))
            QSKIP("this libsndfile does not write the format");

        double loudness[2] = {};
        // The two levels are 20·log10(0.6/0.05) ≈ 21.6 dB apart before they are evened out.
        const double amplitudes[2] = {0.05, 0.6};
        for (int k = 0; k < 2; ++k) {
            sine.amplitude = amplitudes[k];
            const QString file = path(u"level%1.%2"_s.arg(k).arg(extension));
            mustWriteClip(file, sine);
            const Outcome<Clip> clip = decodeClip(file, kRate);
            QVERIFY2(clip, qPrintable(clip.error));
            QCOMPARE(clip.value->source, source);
            QCOMPARE(clip.value->sampleRate, kRate);
            // Samples are interleaved stereo, twice the frame count, whatever the source's channel
            // count: mono and 5.1 included.
            QCOMPARE(qint64(clip.value->samples.size()), 2 * clip.value->frames);
            // The louder one is turned down, the quieter one up.
            QCOMPARE(clip.value->gain > 1, k == 0);
            loudness[k] = measuredLoudness(clip.value->samples, kRate);
            // The measurement is taken on the decoded samples, so the gain is already applied to
            // them.
            QVERIFY2(std::abs(loudness[k] - kTargetLoudness) < 0.5, qPrintable(QString::number(loudness[k])));
            // The loudness reported before the gain, plus the gain in dB, must match the level
            // measured afterwards, within 0.2 dB.
            QVERIFY(std::abs(clip.value->loudness + toDb(clip.value->gain) - loudness[k]) < 0.2);
        }
        QVERIFY(std::abs(loudness[0] - loudness[1]) < 0.5);
    }

    void peakHoldsTheGain()
    {
        // Quiet, with one click near full scale: the click sets the gain.
        const QString file = path(u"click.wav"_s);
        mustWriteClip(file, {SF_FORMAT_WAV | SF_FORMAT_FLOAT, kRate, 2, 0.5, 0.05}, kRate / 4);
        const Outcome<Clip> clip = decodeClip(file, kRate);
        QVERIFY2(clip, qPrintable(clip.error));
        // On loudness alone a level under −20 calls for a boost, but the peak above −1.5 forces
        // the gain below 1.
        QVERIFY(clip.value->loudness < -20);
        QVERIFY(clip.value->peak > -1.5);
        QVERIFY(clip.value->gain < 1.0);
        // Within the ceiling, give or take the rounding to 16 bits.
        QVERIFY(peakSample(clip.value->samples) <= int(32767 * std::pow(10.0, kPeakCeiling / 20)) + 1);
    }

    void silenceKeepsGainOne()
    {
        const QString file = path(u"silence.flac"_s);
        // Amplitude 0 writes one second of all-zero samples.
        mustWriteClip(file, {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, 1.0, 0.0});
        const Outcome<Clip> clip = decodeClip(file, kRate);
        QVERIFY2(clip, qPrintable(clip.error));
        QCOMPARE(clip.value->gain, 1.0);
        // The loudness of silence is reported as an infinite value, not a finite number.
        QVERIFY(!std::isfinite(clip.value->loudness));
        QCOMPARE(peakSample(clip.value->samples), 0);
        // The one-second length survives the change of rate from 44100 to 48000.
        QVERIFY(std::abs(clip.value->seconds() - 1.0) < 0.01);
    }

    void resamples_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("channels");
        QTest::newRow("22050 to 48000") << 22050 << 48000 << 2;
        QTest::newRow("44100 mono to 48000") << 44100 << 48000 << 1;
        QTest::newRow("48000 to 22050") << 48000 << 22050 << 2;
        QTest::newRow("same rate") << 48000 << 48000 << 2;
    }
    void resamples()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, channels);
        const QString file = path(u"rate.wav"_s);
        mustWriteClip(file, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, from, channels, 2.0, 0.3});
        const Outcome<Clip> clip = decodeClip(file, to);
        QVERIFY2(clip, qPrintable(clip.error));
        QCOMPARE(clip.value->sampleRate, to);
        // The clip is 2 s at the target rate: for example, 48000 gives 96000 frames.
        const qint64 expected = 2 * qint64(to);
        // Equal rates must give the exact count. Otherwise 1% is allowed: for 22050, 44100 frames
        // ± 441.
        if (from == to)
            QCOMPARE(clip.value->frames, expected);
        QVERIFY2(std::abs(clip.value->frames - expected) <= expected / 100,
                 qPrintable(QString::number(clip.value->frames)));
        // Mono comes out on both sides alike; the pitch stays 440 Hz: count
        // upward zero crossings of the left side in the middle second.
        const std::vector<int16_t> &s = clip.value->samples;
        int crossings = 0;
        // The window runs from 0.5 s to 1.5 s, clear of both ends of the clip. Each step also
        // reads the next frame's left sample.
        for (qint64 k = to / 2; k < to / 2 + to; ++k) {
            crossings += s[size_t(2 * k)] < 0 && s[size_t(2 * k + 2)] >= 0;
            QCOMPARE(s[size_t(2 * k)], s[size_t(2 * k + 1)]);
        }
        // A 440 Hz sine has 440 upward crossings in one second, ± 1 for where the window falls.
        QVERIFY2(std::abs(crossings - 440) <= 1, qPrintable(QString::number(crossings)));
    }

    // Every row fails with a message naming the file, without blocking or
    // reading what it must not.
    void refusesHostileFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cause");
        QTest::newRow("text named mp3") << "text.mp3"
                                        << "не звук";
        QTest::newRow("zero length") << "empty.ogg"
                                     << "пустой";
        QTest::newRow("2 GB sparse") << "sparse.wav"
                                     << "больше 256 МиБ";
        QTest::newRow("fifo") << "3.wav"
                              << "не обычный файл";
        QTest::newRow("folder") << "folder.flac"
                                << "папка";
        QTest::newRow("missing") << "missing.mp3"
                                 << "Нет файла";
        QTest::newRow("truncated flac") << "cut.flac"
                                        << "оборван";
        QTest::newRow("truncated ogg") << "cut.ogg"
                                       << "оборван";
        QTest::newRow("truncated mp3") << "cut.mp3"
                                       << "оборван";
        QTest::newRow("truncated header") << "header.wav"
                                          << "не звук";
        QTest::newRow("over ten minutes") << "long.flac"
                                          << "длиннее 10 мин (в файле 10 мин 1 с)";
    }
    void refusesHostileFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, cause);
        const QString file = path(name);
        if (name == u"text.mp3")
            mustWriteFile(file, "Вопрос 1\r\nВопрос 2\r\n"_ba.repeated(200));
        else if (name == u"empty.ogg")
            mustWriteFile(file, {});
        else if (name == u"sparse.wav") {
            // Only four bytes are written, and truncate then stretches the file to 2 GiB without
            // writing its data. The size check has to refuse it on size.
            mustWriteFile(file, "RIFF");
            QCOMPARE(::truncate(qPrintable(file), 2LL * 1024 * 1024 * 1024), 0);
        } else if (name == u"3.wav")
            QCOMPARE(::mkfifo(qPrintable(file), 0600), 0);
        else if (name == u"folder.flac")
            QVERIFY(QDir(m_dir.path()).mkpath(name));
        else if (name.startsWith(u"cut.") || name == u"header.wav") {
            // The format follows the extension, and header.wav gets 16-bit WAV.
            const int format = name.endsWith(u"flac")  ? SF_FORMAT_FLAC | SF_FORMAT_PCM_16
                               : name.endsWith(u"ogg") ? SF_FORMAT_OGG | SF_FORMAT_VORBIS
                               : name.endsWith(u"mp3") ? SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III
                                                       : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
            const SineClip sine{format, 44100, 2, 5.0, 0.3};
            if (!canWrite(sine))
                QSKIP("this libsndfile does not write the format");
            mustWriteClip(file, sine);
            // header.wav keeps only 30 bytes, which cuts inside its header; the other files keep
            // half their size.
            const qint64 keep = name == u"header.wav" ? 30 : QFileInfo(file).size() / 2;
            QCOMPARE(::truncate(qPrintable(file), keep), 0);
        } else if (name == u"long.flac") // silence packs small
            mustWriteClip(file, {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000, 1, 601.0, 0.0});

        const Outcome<Clip> clip = decodeClip(file, kRate);
        QVERIFY(!clip);
        // Every failure message names the file, as well as the cause.
        QVERIFY2(clip.error.contains(file), qPrintable(clip.error));
        QVERIFY2(clip.error.contains(cause), qPrintable(clip.error));
    }

    void holdsTheLimits_data()
    {
        QTest::addColumn<qint64>("maxFileBytes");
        QTest::addColumn<double>("maxSeconds");
        QTest::addColumn<qint64>("maxDecodedBytes");
        QTest::addColumn<QString>("cause"); // empty: decodes
        // This is the decoded size of one second at kRate, the unit for the memory limit.
        const qint64 secondBytes = decodedBytes(kRate);
        // The 2 s, 352 kB clip is within all three limits here.
        QTest::newRow("within") << qint64(1 << 20) << 3.0 << 3 * secondBytes << "";
        // A 100000-byte limit is below the file's 352 kB.
        QTest::newRow("file size") << qint64(100'000) << 3.0 << 3 * secondBytes << "больше";
        QTest::newRow("length") << qint64(1 << 20) << 1.5 << 3 * secondBytes << "длиннее 1,5 с (в файле 2 с)";
        // A budget of one second's worth cannot hold the clip's two seconds.
        QTest::newRow("memory") << qint64(1 << 20) << 3.0 << secondBytes << "не помещается в память";
    }
    void holdsTheLimits()
    {
        QFETCH(qint64, maxFileBytes);
        QFETCH(double, maxSeconds);
        QFETCH(qint64, maxDecodedBytes);
        QFETCH(QString, cause);
        // 44100 × 2 channels × 2 bytes × 2 s = 352800 bytes of samples.
        const QString file = path(u"limits.wav"_s); // 2 s, 352 kB
        mustWriteClip(file, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 2.0, 0.3});
        Limits limits;
        limits.maxFileBytes = maxFileBytes;
        limits.maxSeconds = maxSeconds;
        limits.maxDecodedBytes = maxDecodedBytes;
        const Outcome<Clip> clip = decodeClip(file, kRate, limits);
        // The clip decodes exactly when the row's cause is empty.
        QCOMPARE(bool(clip), cause.isEmpty());
        if (!clip)
            QVERIFY2(clip.error.contains(cause), qPrintable(clip.error));
    }

    // A decode asked to stop (its round is no longer loaded) ends between
    // two chunks, not at the clip's end.
    void stopsWhenAsked()
    {
        const QString file = path(u"stop.wav"_s);
        mustWriteClip(file, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 2.0, 0.3});
        Limits limits;
        int asked = 0;
        // This counts the calls and answers true on the fourth, so the decode stops there, well
        // before the clip's end.
        limits.stop = [&asked] { return ++asked > 3; };
        const Outcome<Clip> clip = decodeClip(file, kRate, limits);
        QVERIFY(!clip);
        QVERIFY2(clip.error.contains(file), qPrintable(clip.error));
        QCOMPARE(asked, 4); // 2 s is 22 chunks
    }
};

QTEST_GUILESS_MAIN(TestClipDecode)
#include "tst_clipdecode.moc"
