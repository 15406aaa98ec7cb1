// The checker's look at a round's pictures: the listing, and a warning for
// every picture the board will not show.

#include "check/pictures/picturecheck.h"
#include "support/testpictures.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Calls check::checkPictures directly on round folders built in temporary directories, and in one
// test also runs the program on such a folder.
class TestPictureCheck : public QObject
{
    Q_OBJECT

private slots:
    void listsAndWarns()
    {
        QTemporaryDir dir;
        const QString round = dir.filePath(u"7"_s);
        // The round's text files sit beside the folder named after the round, not inside it.
        mustWriteRound(round, numberedLines(kQuestionCp1251), numberedLines(kAnswerCp1251));
        QVERIFY(QDir().mkpath(round));
        // 3.png is question 3's picture and 3o.jpg is its answer's, as the listing shows.
        mustWritePicture(round + u"/3.png"_s, QSize(800, 600), Qt::red);
        mustWritePicture(round + u"/3o.jpg"_s, QSize(300, 200), Qt::blue);
        mustWriteFile(round + u"/5.jpg"_s, "не картинка");
        // The header claims 20000 × 20000 points, and the size warning is raised on that claimed
        // size.
        mustWriteFile(round + u"/6.png"_s, pngHeaderClaiming(QSize(20000, 20000)));
        // These names are a number past the round's twelve, a doubled extension, and one whose
        // first character is a Russian letter where a digit belongs.
        for (const QString &stray : {u"13.jpg"_s, u"3.jpeg.txt"_s, u"З.jpg"_s})
            mustWriteFile(round + u'/' + stray, "x");

        const check::PictureReport report = check::checkPictures(round);
        const QString listing = report.lines.join(u'\n');
        QVERIFY2(listing.contains(u" 3. вопрос: 3.png — PNG, 800 × 600"_s), qPrintable(listing));
        QVERIFY2(listing.contains(u" 3. ответ : 3o.jpg — JPEG, 300 × 200"_s), qPrintable(listing));
        QVERIFY(listing.contains(u" 5. вопрос: 5.jpg — не будет показана"_s));

        QStringList warnings;
        for (const check::Warning &warning : report.warnings) {
            QCOMPARE(warning.kind, check::Warning::Kind::Picture);
            warnings << warning.message;
        }
        // Five warnings: the text in 5.jpg, the oversized 6.png and the three stray names. The two
        // good pictures give none.
        QCOMPARE(warnings.size(), 5);
        const QString all = warnings.join(u'\n');
        QVERIFY2(all.contains(round + u"/5.jpg — не картинка"_s), qPrintable(all));
        QVERIFY(all.contains(u"20000 × 20000 точек — слишком большая"_s));
        QVERIFY(all.contains(round + u"/13.jpg: не подходит"_s));
        QVERIFY(all.contains(round + u"/3.jpeg.txt: не подходит"_s));
        QVERIFY(all.contains(round + u"/З.jpg: в имени русская буква"_s));

        // The program says so too, and a warning is a warning for its exit code.
        QProcess process;
        process.start(QStringLiteral(KVIZOR_CHECK_BIN), {round});
        QVERIFY(process.waitForFinished(30000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        // Picture warnings alone are enough to give exit code 1.
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(out.contains(u"Картинки из папки "_s + round), qPrintable(out));
        QVERIFY(out.contains(u"Предупреждения (5):"_s));
    }

    // A music round's clips share the folder; the clips' own check speaks of
    // them, misnamed ones included.
    void clipsAreNoStrayPictures_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::newRow("beside a picture") << true;
        QTest::newRow("clips alone") << false;
    }
    void clipsAreNoStrayPictures()
    {
        QFETCH(bool, picture);
        QTemporaryDir dir;
        const QString round = dir.filePath(u"7"_s);
        QVERIFY(QDir().mkpath(round));
        if (picture)
            mustWritePicture(round + u"/3.png"_s, QSize(80, 60), Qt::red);
        // Clip names use extensions in any case, and 13.mp3 is out of range. None of them may turn
        // up as a stray picture.
        for (const QString &clip :
             {u"3.mp3"_s, u"3o.OGG"_s, u"12.Flac"_s, u"1.opus"_s, u"1o.wav"_s, u"13.mp3"_s})
            mustWriteFile(round + u'/' + clip, "x");

        const check::PictureReport report = check::checkPictures(round);
        QVERIFY(report.warnings.empty());
        if (picture) {
            // There is a heading line, then the picture's line; the clips add none.
            QCOMPARE(report.lines.size(), 2);
            QVERIFY2(report.lines[1].startsWith(u" 3. вопрос: 3.png — PNG, 80 × 60"_s),
                     qPrintable(report.lines[1]));
        } else {
            QVERIFY(report.lines.isEmpty()); // no pictures' heading over nothing
        }
    }

    void noFolderNoListing()
    {
        QTemporaryDir dir;
        // A round with no folder gives no lines and no warnings.
        const check::PictureReport report = check::checkPictures(dir.filePath(u"7"_s));
        QVERIFY(report.lines.isEmpty());
        QVERIFY(report.warnings.empty());
    }
};

QTEST_GUILESS_MAIN(TestPictureCheck)
#include "tst_picturecheck.moc"
