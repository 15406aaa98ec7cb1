/*
 * Runs the checker program as a child process and asserts, for each case, its exit code, what
 * reached standard output and what reached standard error. runCheck is the one path most tests
 * take: it fixes the locale, strips display variables, and can send stdout to a file or point
 * XDG_STATE_HOME at a temporary folder. Evening tests first write a journal in-process with
 * recordEvening, then compare the program's output with evening::table or evening::csv of the same
 * Evening. Each test makes its own QTemporaryDir, so nothing carries from one test to the next.
 */
#include "check/csvtable.h"
#include "game/evening.h"
#include "journal/journal.h"
#include "journal/record.h"
#include "rounds/roundfile.h"
#include "support/testfiles.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Outcome of one run. When the process times out or crashes, exitCode stays -1 and both streams
// stay empty, so a comparison with any expected code fails.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the checker under the C locale, so nothing in the output leans on
// the tester's language settings. stdoutFile, when given, takes the report;
// stateHome, when given, is where the program's journal is looked for.
Run runCheck(const QStringList &arguments, const QString &stdoutFile = QString(),
             const QString &stateHome = QString())
{
    QProcess process;
    if (!stdoutFile.isEmpty())
        process.setStandardOutputFile(stdoutFile);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides every other locale variable. LANG is set as well, so no inherited value is
    // left to apply.
    environment.insert(u"LC_ALL"_s, u"C"_s);
    environment.insert(u"LANG"_s, u"C"_s);
    // The evening before there may be no display at all.
    for (const QString &name : {u"QT_QPA_PLATFORM"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s})
        environment.remove(name);
    // XDG_STATE_HOME is replaced only when stateHome is given; otherwise the tester's own value,
    // if any, passes through to the program.
    if (!stateHome.isEmpty())
        environment.insert(u"XDG_STATE_HOME"_s, stateHome);
    process.setProcessEnvironment(environment);
    // KVIZOR_CHECK_BIN is a compile-time string macro holding the program's path.
    process.start(QStringLiteral(KVIZOR_CHECK_BIN), arguments);
    Run run;
    // The wait is 30 seconds. On a timeout or an abnormal exit the default Run is returned, and
    // any output read so far is dropped.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    // This is empty when stdoutFile took the output.
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// A missing file and an empty file both give an empty array, so a comparison of bytes cannot tell
// the two apart.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two rounds with points, the second one's name and a team's name holding
// what a table must quote.
Evening twoRounds()
{
    Evening evening;
    evening.names = {u"Совы"_s, u"Ёжики; и Ко"_s};
    // Each row holds a round name, then the first team's points, then the second team's. The
    // totals the tests expect are 3+0 = 3 and 1+2.5 = 3.5, printed as 3,5.
    evening.rows = {{u"1"_s, 3, 1}, {u"финал \"Б\""_s, 0, 2.5}};
    evening.changed = QDateTime::currentDateTimeUtc();
    // The evening spans the hour that ends now.
    evening.began = evening.changed.addSecs(-3600);
    return evening;
}

// The journal of stateHome as the program writes it during that evening.
bool recordEvening(const QString &stateHome, const Evening &evening)
{
    // The journal goes under stateHome/kvizor, the folder the program reads when XDG_STATE_HOME
    // points at stateHome.
    journal::Journal kept(stateHome + u"/kvizor"_s, journal::FaultHook());
    GameSnapshot game;
    // The snapshot's current round is the last row's, which for twoRounds is the quoted final.
    game.round = evening.rows.back().round;
    game.picked = true;
    game.at = evening.changed;
    game.evening = evening;
    kept.record(game);
    // This waits up to 10 s for the record to reach disk. It fails if the wait runs out or the
    // journal reports a problem.
    return kept.waitForDisk(10000) && kept.problem().isEmpty();
}

} // namespace

// Each slot that has a _data twin runs once for every row added there, and reads that row's
// columns with QFETCH.
class TestCheckCli : public QObject
{
    Q_OBJECT

private slots:
    void report_data();
    void report();
    void textsTheBoardCutsOff_data();
    void textsTheBoardCutsOff();
    void roundThatDoesNotLoad();
    void versionAndHelp();
    void usageErrors_data();
    void usageErrors();
    void controlCharactersShownEscaped();
    void importFromTable();
    void reportThatCannotBeWritten_data();
    void reportThatCannotBeWritten();
    void eveningPrintedWhileTheGameGoesOn();
    void eveningWithNoJournal();
    void eveningTable_data();
    void eveningTable();
    void journalThatCannotBeRead_data();
    void journalThatCannotBeRead();
};

void TestCheckCli::report_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("expected"); // pieces of the report

    // For a clean round the report holds questions 1 and 12 with their answers and the detected
    // encoding of lines.txt, and the exit code is 0.
    QTest::newRow("clean round") << QStringList{fixture(u"lines"_s)} << 0
                                 << QStringList{
                                        u" 1. Какая река самая длинная в Европе?\n    Ответ: Волга\n"_s,
                                        u"12. Сколько минут в сутках?\n    Ответ: 1440\n"_s,
                                        fixture(u"lines.txt: кодировка Windows-1251\n"_s),
                                        u"Предупреждений нет."_s};
    // The same pieces are shared by both rows below. The second row shows that the output does not
    // change when the round comes after --.
    const QStringList warned{u" 4. Столица Австралии — Сидней\n"_s, fixture(u"comma.txt, строка 4: "_s),
                             u"Предупреждения (2):"_s};
    // Exit code 1 marks a report that has warnings; 0 marks one without.
    QTest::newRow("warnings") << QStringList{fixture(u"comma"_s)} << 1 << warned;
    // Options may follow the round, and "--" lets a round name start with "-".
    QTest::newRow("after --") << QStringList{u"--"_s, fixture(u"comma"_s)} << 1 << warned;
}

void TestCheckCli::report()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, expected);
    const Run run = runCheck(arguments);
    QCOMPARE(run.exitCode, exitCode);
    // Warnings are part of the report on stdout, so stderr stays empty even in the warning rows.
    QVERIFY(run.err.isEmpty());
    const QString out = QString::fromUtf8(run.out);
    // Only the listed pieces are matched, so the report may hold more lines than these.
    for (const QString &piece : expected)
        QVERIFY2(out.contains(piece), qPrintable(piece));
}

void TestCheckCli::textsTheBoardCutsOff_data()
{
    QTest::addColumn<QByteArray>("questions");
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<QStringList>("warning"); // pieces of the one warning

    // Question 5's line is rebuilt from repeated copies plus its number. The warning expects
    // exactly 400 characters, so the copies and the trailing "5" must add up to 400.
    QByteArray longQuestion = numberedLines(kQuestionCp1251);
    longQuestion.replace(kQuestionCp1251 + "5\r",
                         kQuestionCp1251.repeated(400 / kQuestionCp1251.size()) + "5\r");
    QTest::newRow("cut at the bottom")
        << longQuestion << numberedLines(kAnswerCp1251)
        << QStringList{u"Предупреждения (1):\n  - Вопрос 5 не помещается на поле: видно около "_s,
                       u" из 400 знаков (до «…Вопрос Вопрос Вопрос»)\n"_s};
    // One word wider than the label stands out past both of its edges.
    const QByteArray letters40 = QByteArray("\xc6").repeated(40);
    QTest::newRow("a 40-letter answer")
        << numberedLines(kQuestionCp1251)
        << numberedLines(kAnswerCp1251).replace(kAnswerCp1251 + "3\r", letters40 + "\r")
        << QStringList{u"  - Ответ 3 не помещается на поле: видно около 0 из 40 знаков\n"_s};
    // This appends a space and 70 one-byte letters to question 5. The warning counts 79 = 9 + 70,
    // so the nine characters before the long word are all that show, up to «Вопрос 5».
    QTest::newRow("a 70-letter word in a question")
        << numberedLines(kQuestionCp1251).replace("5\r", "5 " + QByteArray("\xe0").repeated(70) + "\r")
        << numberedLines(kAnswerCp1251)
        << QStringList{u"  - Вопрос 5 не помещается на поле: видно около 9 из 79 знаков (до «Вопрос 5»)\n"_s};
}

void TestCheckCli::textsTheBoardCutsOff()
{
    QFETCH(QByteArray, questions);
    QFETCH(QByteArray, answers);
    QFETCH(QStringList, warning);
    QTemporaryDir dir;
    const QString round = dir.filePath(u"long"_s);
    mustWriteRound(round, questions, answers);

    const Run run = runCheck({round});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.isEmpty(), run.err.constData()); // nothing from Qt either
    const QString out = QString::fromUtf8(run.out);
    // Each row expects exactly one warning, so a second warning would change the count in this
    // heading.
    QVERIFY2(out.contains(u"Предупреждения (1):"_s), qPrintable(out));
    for (const QString &piece : warning)
        QVERIFY2(out.contains(piece), qPrintable(piece));
}

void TestCheckCli::roundThatDoesNotLoad()
{
    // eleven is a round that fails to load, and nosuchround does not exist. Both must end with
    // exit code 2 and nothing on stdout.
    for (const QString &round : {fixture(u"eleven"_s), fixture(u"nosuchround"_s)}) {
        const Run run = runCheck({round});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        // The expected text comes from rounds::readRound run in-process on the same path. stderr
        // must be that error followed by one newline.
        QCOMPARE(QString::fromUtf8(run.err), rounds::readRound(round).error + u'\n');
    }
}

void TestCheckCli::versionAndHelp()
{
    const Run version = runCheck({u"--version"_s});
    QCOMPARE(version.exitCode, 0);
    // KVIZOR_DISPLAY_VERSION is a string macro joined to the literals around it, giving the name,
    // a space, the version and a newline.
    QCOMPARE(version.out, QByteArray("kvizor-check " KVIZOR_DISPLAY_VERSION "\n"));

    for (const QString &option : {u"--help"_s, u"-h"_s}) {
        const Run help = runCheck({option});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.err.isEmpty());
        QVERIFY(QString::fromUtf8(help.out).startsWith(u"Использование: kvizor-check"_s));
    }
    // Asking for help never runs a check, wherever it stands.
    QCOMPARE(runCheck({fixture(u"eleven"_s), u"--help"_s}).exitCode, 0);
}

void TestCheckCli::usageErrors_data()
{
    // Each row is a command line the program must reject as a usage error, with nothing on stdout.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no round") << QStringList();
    QTest::newRow("two rounds") << QStringList{fixture(u"lines"_s), fixture(u"comma"_s)};
    QTest::newRow("unknown option") << QStringList{u"--verbose"_s, fixture(u"lines"_s)};
    QTest::newRow("only an end of options") << QStringList{u"--"_s};
    QTest::newRow("--force without --import") << QStringList{u"--force"_s, fixture(u"lines"_s)};
    QTest::newRow("--import without a table") << QStringList{u"--import"_s};
    // --import takes a table and then the round to write, so one argument is too few.
    QTest::newRow("--import without a round") << QStringList{u"--import"_s, u"t.csv"_s};
    QTest::newRow("--evening with two files") << QStringList{u"--evening"_s, u"a.csv"_s, u"b.csv"_s};
    QTest::newRow("--evening with --import") << QStringList{u"--evening"_s, u"--import"_s, u"t.csv"_s};
    // --force only applies to a file being written, and --evening alone names none.
    QTest::newRow("--force with --evening alone") << QStringList{u"--evening"_s, u"--force"_s};
}

void TestCheckCli::usageErrors()
{
    QFETCH(QStringList, arguments);
    const Run run = runCheck(arguments);
    // Usage errors have an exit code of their own, apart from 2 for a load or file problem and 1
    // for warnings.
    QCOMPARE(run.exitCode, 64);
    QVERIFY(run.out.isEmpty());
    // The message starts with the program's name and points to --help.
    QVERIFY(run.err.startsWith("kvizor-check: "));
    QVERIFY(run.err.contains("--help"));
}

void TestCheckCli::controlCharactersShownEscaped()
{
    // Clear the screen, retitle the terminal, a C1 CSI, a right-to-left override.
    QTemporaryDir dir;
    const QString round = dir.filePath(u"r\x1b]0;x\x07"_s);
    QByteArray questions = numberedLines("Q");
    // The string is split after \x9b because C++ hex escapes take every following hex digit.
    // Without the split, "31" would be read into the escape.
    questions.replace("Q1\r", "Q1 \x1b[2J\x7f\r")
        .replace("Q2\r", "Q2 \xc2\x9b"
                         "31m\r");
    QByteArray answers = numberedLines("A");
    // The split serves the same purpose here: 'e' is a hex digit and would be swallowed by the
    // \xae escape.
    answers.replace("A1\r", "A1 \xe2\x80\xae"
                            "evil\r");
    QVERIFY(writeFile(rounds::questionFileName(round), questions));
    QVERIFY(writeFile(rounds::answerFileName(round), answers));

    const Run run = runCheck({round});
    QCOMPARE(run.exitCode, 0);
    const QString out = QString::fromUtf8(run.out);
    QVERIFY(out.contains(u" 1. Q1 \\x1b[2J\\x7f\n"_s));
    QVERIFY(out.contains(u" 2. Q2 \\x9b31m\n"_s));
    QVERIFY(out.contains(u"Ответ: A1 \\u202eevil\n"_s));
    QVERIFY(out.contains(u"r\\x1b]0;x\\x07.txt: кодировка"_s));
    // Every character printed must be a newline or a printable one: no C0 control, DEL, C1 control
    // or override may survive. A failure message gives the offending code in hex.
    for (const QChar c : out)
        QVERIFY2(c == u'\n' || (c >= u' ' && c != u'\x7f' && (c < u'\x80' || c > u'\x9f') && c != u'\u202e'),
                 qPrintable(QString::number(c.unicode(), 16)));

    // The message of a round that does not load names the file as well.
    const Run missing = runCheck({dir.filePath(u"\x1b[2J"_s)});
    QCOMPARE(missing.exitCode, 2);
    // This checks the raw ESC byte, to show that the path in the error message was escaped too.
    QVERIFY(!missing.err.contains('\x1b'));
    QVERIFY(missing.err.contains("\\x1b[2J.txt"));
}

void TestCheckCli::importFromTable()
{
    QTemporaryDir dir;
    const QString round = dir.filePath(u"7"_s);
    // KVIZOR_SOURCE_DIR is a compile-time macro; the sheet is an example kept with the sources.
    const QString sheet = QStringLiteral(KVIZOR_SOURCE_DIR "/examples/sheet.csv");

    // --import reads the table, writes round 7's files, and then reports on the round as a plain
    // check would.
    const Run clean = runCheck({u"--import"_s, sheet, round});
    QCOMPARE(clean.exitCode, 0);
    QVERIFY(clean.err.isEmpty());
    const QString out = QString::fromUtf8(clean.out);
    QVERIFY(out.startsWith(u"Из таблицы "_s));
    QVERIFY(out.contains(u"разделитель «;»"_s));
    QVERIFY(out.contains(u" 9. Продолжите пословицу: Без труда не вытащишь…\n"_s));
    // An answer of 007 keeps its leading zeros.
    QVERIFY(out.contains(u"Ответ: 007\n"_s));
    QVERIFY(out.contains(u"Предупреждений нет."_s));

    // Again: the round is there now, and stays as it is without --force.
    const QByteArray written = bytesOf(round + u".txt"_s);
    const Run refused = runCheck({u"--import"_s, sheet, round});
    // The refusal is exit code 2, with nothing on stdout and a hint to use --force.
    QCOMPARE(refused.exitCode, 2);
    QVERIFY(refused.out.isEmpty());
    QVERIFY(refused.err.contains("--force"));
    QCOMPARE(bytesOf(round + u".txt"_s), written);

    // A table with a quote inside a cell: written, with a warning.
    QByteArray table =
        bytesOf(sheet).replace("\xcf\xf3\xf8\xea\xe8\xed", "\"\"\"\xcf\xf3\xf8\xea\xe8\xed\"\"\"");
    const QString quoted = dir.filePath(u"quoted.csv"_s);
    QVERIFY(writeFile(quoted, table));
    // --force may stand between the table and the round, and it lets the existing round be
    // replaced.
    const Run warned = runCheck({u"--import"_s, quoted, u"--force"_s, round});
    // The quote warning makes this run exit with 1. The answer is shown with «» in place of the
    // straight quotes.
    QCOMPARE(warned.exitCode, 1);
    QVERIFY(QString::fromUtf8(warned.out).contains(u"quoted.csv, строка 4: кавычки"_s));
    QVERIFY(QString::fromUtf8(warned.out).contains(u"Ответ: «Пушкин»"_s));
}

void TestCheckCli::reportThatCannotBeWritten_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("stdoutFile");
    QTest::addColumn<QString>("cause");

    // Every write to /dev/full fails with no space left on the device, so printing the report
    // fails.
    QTest::newRow("disk full") << QStringList{fixture(u"lines"_s)} << u"/dev/full"_s
                               << u"нет места на диске"_s;
    // Help output goes through the same check of whether it was written.
    QTest::newRow("help, disk full") << QStringList{u"--help"_s} << u"/dev/full"_s << u"нет места на диске"_s;
    // Closed by the shell: the round files opened later must not become stdout.
    QTest::newRow("stdout closed") << QStringList{u"-c"_s, u"exec \"$0\" \"$@\" >&-"_s,
                                                  QStringLiteral(KVIZOR_CHECK_BIN), fixture(u"lines"_s)}
                                   << QString() << u"стандартный вывод закрыт"_s;
}

void TestCheckCli::reportThatCannotBeWritten()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, stdoutFile);
    QFETCH(QString, cause);

    Run run;
    // The closed-stdout row runs through sh, because runCheck cannot start the program with stdout
    // closed.
    if (arguments.first() == u"-c") {
        QProcess shell;
        shell.start(u"sh"_s, arguments);
        // exec replaces the shell, so the shell's exit code is the program's own.
        QVERIFY(shell.waitForFinished(30000));
        run.exitCode = shell.exitCode();
        run.err = shell.readAllStandardError();
    } else {
        run = runCheck(arguments, stdoutFile);
    }
    // All three rows end with the same exit code and a one-line message that ends in its cause.
    QCOMPARE(run.exitCode, 74);
    QCOMPARE(QString::fromUtf8(run.err), u"kvizor-check: не удалось вывести отчёт: "_s + cause + u'\n');
}

void TestCheckCli::eveningPrintedWhileTheGameGoesOn()
{
    QTemporaryDir state;
    const Evening evening = twoRounds();
    // The journal is written in-process before the program runs, as the game would have written
    // it.
    QVERIFY(recordEvening(state.path(), evening));
    const QDir folder(state.filePath(u"kvizor"_s));
    // The folder's entries, hidden ones included, are recorded so the end of the test can show
    // that the run added or removed nothing.
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QByteArray journalBytes = bytesOf(folder.filePath(u"game.json"_s));

    // The program still runs and holds the journal's lock.
    journal::Journal running(folder.path(), journal::FaultHook());
    const Run run = runCheck({u"--evening"_s}, QString(), state.path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    const QString out = QString::fromUtf8(run.out);
    // The whole of stdout must equal the library's table for the same Evening.
    QCOMPARE(out, evening::table(evening));
    // The first round's row is "1 3 1", and the table ends with the totals row, where 3,5 = 1 +
    // 2.5 for the second team.
    QVERIFY2(out.contains(QRegularExpression(u"^1 +3 +1\n"_s, QRegularExpression::MultilineOption)) &&
                 out.contains(QRegularExpression(u"\nИтого +3 +3,5\n$"_s)),
             qPrintable(out));

    // Read, not touched.
    QCOMPARE(bytesOf(folder.filePath(u"game.json"_s)), journalBytes);
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
}

void TestCheckCli::eveningWithNoJournal()
{
    // An empty evening is still printed, and written, with a note on stderr;
    // the state folder is not made.
    QTemporaryDir dir;
    // This state folder does not exist, so no journal can be found in it.
    const QString state = dir.filePath(u"state"_s);
    const Run printed = runCheck({u"--evening"_s}, QString(), state);
    QCOMPARE(printed.exitCode, 0);
    QCOMPARE(QString::fromUtf8(printed.out), evening::table(Evening()));
    // The note on stderr names the state folder it looked in.
    QVERIFY(QString::fromUtf8(printed.err).startsWith(u"Вечер пуст: журнала игры "_s + state));

    // The second run writes the empty table to a CSV outside the state folder.
    const Run written = runCheck({u"--evening"_s, dir.filePath(u"e.csv"_s)}, QString(), state);
    QCOMPARE(written.exitCode, 0);
    QCOMPARE(bytesOf(dir.filePath(u"e.csv"_s)), evening::csv(Evening()));
    // Neither run creates the state folder.
    QVERIFY(!QFileInfo::exists(state));
}

void TestCheckCli::eveningTable_data()
{
    QTest::addColumn<QByteArray>("before"); // the file already there; none when null
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");

    // In a null row no file exists beforehand.
    QTest::newRow("new file") << QByteArray() << QStringList() << 0;
    QTest::newRow("a file there") << QByteArray("old;table\r\n") << QStringList() << 2;
    QTest::newRow("a file there, --force") << QByteArray("old;table\r\n") << QStringList{u"--force"_s} << 0;
    // A non-null empty array writes an empty file that already exists, which still needs --force;
    // this row also puts --force before --evening.
    QTest::newRow("--force first") << QByteArray("") << QStringList{u"--force"_s, u"--evening"_s} << 0;
}

void TestCheckCli::eveningTable()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QTemporaryDir state;
    const Evening evening = twoRounds();
    QVERIFY(recordEvening(state.path(), evening));
    QTemporaryDir dir;
    const QString path = dir.filePath(u"вечер.csv"_s);
    if (!before.isNull())
        QVERIFY(writeFile(path, before));

    QStringList arguments = options;
    // --evening is put in front unless the row already placed it, so --force can stand before or
    // after it.
    if (!arguments.contains(u"--evening"_s))
        arguments.prepend(u"--evening"_s);
    // The path comes last, as the file to write.
    const Run run = runCheck(arguments << path, QString(), state.path());
    QCOMPARE(run.exitCode, exitCode);
    // The folder holds only the target, so neither a replacement nor a refusal leaves a temporary
    // file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"вечер.csv"_s}); // no temporary file left
    if (exitCode != 0) {
        QVERIFY(run.out.isEmpty());
        QCOMPARE(QString::fromUtf8(run.err),
                 u"Файл "_s + path + u" уже есть; чтобы заменить его, добавьте --force\n"_s);
        // A refused run leaves the old bytes unchanged.
        QCOMPARE(bytesOf(path), before);
        return;
    }
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    // Stdout names the file written, then a blank line, then the same table the print form shows.
    QCOMPARE(QString::fromUtf8(run.out), u"Вечер записан в "_s + path + u"\n\n"_s + evening::table(evening));

    // What the round import would read of it.
    const QByteArray bytes = bytesOf(path);
    // The file starts with the UTF-8 byte order mark.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // Four CRLF pairs and four LF bytes in all mean every line ends in CRLF: the heading, two
    // rounds and the totals.
    QCOMPARE(bytes.count("\r\n"), 4);
    QCOMPARE(bytes.count('\n'), 4);
    const check::CsvTable table = check::readCsv(bytes);
    QCOMPARE(table.encoding, rounds::Encoding::Utf8Bom);
    QCOMPARE(table.separator, QChar(u';'));
    // The team name with a ';' and the round name with quotes come back whole, and 2.5 is written
    // with a decimal comma.
    const std::vector<QStringList> cells{{u"Тур"_s, u"Совы"_s, u"Ёжики; и Ко"_s},
                                         {u"1"_s, u"3"_s, u"1"_s},
                                         {u"финал \"Б\""_s, u"0"_s, u"2,5"_s},
                                         {u"Итого"_s, u"3"_s, u"3,5"_s}};
    QCOMPARE(table.rows, cells);
}

void TestCheckCli::journalThatCannotBeRead_data()
{
    QTest::addColumn<QByteArray>("journal"); // game.json's bytes; a folder when null
    QTest::addColumn<QString>("cause");

    // This is a genuine record of twoRounds, encoded as the program writes it. The row below keeps
    // only its first half.
    const QByteArray record = journal::encodeRecord([] {
        GameSnapshot game;
        game.at = QDateTime::currentDateTimeUtc();
        game.evening = twoRounds();
        return game;
    }());
    // Valid JSON without the program's own fields is reported as a record cut short.
    QTest::newRow("another program's file")
        << QByteArray("{\"программа\": \"другая\"}") << u"запись оборвана"_s;
    // The cause is empty, so for this row only the fixed start of the message is checked.
    QTest::newRow("cut short") << record.left(record.size() / 2) << QString();
    // A null array makes game.json a folder in place of a file.
    QTest::newRow("a folder") << QByteArray() << u"это папка"_s;
}

void TestCheckCli::journalThatCannotBeRead()
{
    QFETCH(QByteArray, journal);
    QFETCH(QString, cause);
    QTemporaryDir state;
    const QString path = state.filePath(u"kvizor/game.json"_s);
    QVERIFY(QDir().mkpath(state.filePath(u"kvizor"_s)));
    if (journal.isNull())
        QVERIFY(QDir().mkdir(path));
    else
        QVERIFY(writeFile(path, journal));

    const QString table = state.filePath(u"e.csv"_s);
    // The print form and the write form must fail alike: exit code 2, nothing on stdout and one
    // line on stderr.
    for (const QStringList &arguments : {QStringList{u"--evening"_s}, QStringList{u"--evening"_s, table}}) {
        const Run run = runCheck(arguments, QString(), state.path());
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        const QString err = QString::fromUtf8(run.err);
        QVERIFY2(err.startsWith(u"Журнал игры "_s + path + u" не прочитан: "_s + cause), qPrintable(err));
        // The message is a single line; nothing follows it on stderr.
        QCOMPARE(err.count(u'\n'), 1);
    }
    // The write form gives up before creating the CSV.
    QVERIFY(!QFileInfo::exists(table));
    // Left where it is for the program, which sets a bad journal aside itself.
    QCOMPARE(
        QDir(state.filePath(u"kvizor"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{u"game.json"_s});
    if (!journal.isNull())
        QCOMPARE(bytesOf(path), journal);
}

QTEST_GUILESS_MAIN(TestCheckCli)
#include "tst_checkcli.moc"
