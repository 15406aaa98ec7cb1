/*
 * Builds the clip part of the round check. checkClips walks every picture slot of the round
 * folder's listing. For each slot that has a file, checkOne either measures the clip into a line
 * with its length and loudness, or marks it as not playing and adds a warning. Sound files that
 * fit no slot become warnings only, with no listing line. clipLength and loudnessText format the
 * numbers for those lines.
 */
#include "check/clips/clipcheck.h"

#include "check/clips/clipmeasure.h"
#include "check/pictures/picturecheck.h"
#include "clips/roundclips.h"

#include <cmath>

namespace check {

namespace {

Warning clipWarning(const QString &file, int number, const QString &message)
{
    Warning warning{Warning::Kind::Clip, file, 0, {}, message};
    // Strays pass 0, which leaves numbers empty, so their warning names only the file.
    if (number > 0)
        warning.numbers.push_back(number);
    return warning;
}

// problem: the listing's reason not to play the file, if it has one.
void checkOne(const clips::Key &key, const QString &fileName, const QString &path, QString problem,
              ClipReport &report)
{
    if (problem.isEmpty()) {
        const Outcome<ClipFacts> measured = measureClip(path);
        if (measured) {
            report.lines << QStringLiteral("%1: %2 — %3, %4 (%5)")
                                .arg(placeName(key), fileName, clipLength(measured.value->seconds),
                                     loudnessText(measured.value->loudness), measured.value->source);
            return;
        }
        // A clip the listing accepted but that fails to decode is reported the same way as one the
        // listing refused.
        problem = measured.error;
    }
    report.lines << QStringLiteral("%1: %2 — не будет сыгран").arg(placeName(key), fileName);
    report.warnings.push_back(clipWarning(path, key.number, problem));
}

} // namespace

QString clipLength(double seconds)
{
    // Rounds to the nearest second with a floor of 1: 0.3 s gives 1, shown as 0:01, and 187 s
    // gives 3:07.
    const qint64 whole = std::max<qint64>(1, std::llround(seconds));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString loudnessText(double lufs)
{
    if (!std::isfinite(lufs))
        return QStringLiteral("громкость не измерить: тишина или короче 0,4 с");
    QString number = QString::number(std::abs(lufs), 'f', 1).replace(u'.', u',');
    // A value that rounds to 0,0 gets no minus sign, so -0.04 prints as 0,0 LUFS.
    if (number != u"0,0" && lufs < 0)
        number.prepend(QChar(0x2212));
    return QStringLiteral("%1 LUFS").arg(number);
}

ClipReport checkClips(const QString &roundName)
{
    ClipReport report;
    const clips::Listing listing = clips::findClips(roundName);
    if (listing.folder.isEmpty())
        return report;
    report.lines << QStringLiteral("Клипы из папки %1:").arg(listing.folder);
    for (int index = 0; index < pictures::kSlots; ++index) {
        const clips::Key key = clips::Key::fromIndex(index);
        const auto &clip = listing.at(key);
        if (!clip.fileName.isEmpty())
            checkOne(key, clip.fileName, clip.path, clip.problem, report);
    }
    if (!listing.any())
        report.lines << QStringLiteral("  (ни одного клипа к вопросам)");
    for (const clips::Stray &stray : listing.strays) {
        const QString path = listing.folder + QLatin1Char('/') + stray.fileName;
        report.warnings.push_back(clipWarning(path, 0, QStringLiteral("Файл %1: %2").arg(path, stray.why)));
    }
    return report;
}

} // namespace check
