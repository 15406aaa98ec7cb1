/*
 * Reports on a round's pictures, folder by folder, into a PictureReport. findPictures lists the
 * round's folder while leaving out clip extensions. Each slot that names a file is first checked
 * for a problem found when listing, then decoded at the board's size. A good picture adds a line
 * with its format, size and bytes, and a warning only if it is large. Failures and stray files
 * become Picture warnings.
 */
#include "check/pictures/picturecheck.h"

#include "clips/roundclips.h"
#include "layout/picturedecode.h"
#include "rounds/roundpictures.h"

namespace check {

namespace {

// The board's numbers at the designed size: pictures are decoded as the
// window decodes them, so a file that fails here fails there.
constexpr QSize kBoardArea(609, 407);

// Beyond either a picture still shows, but is slow to read and heavy to hold.
constexpr qint64 kLargePixels = 50'000'000;
// Either limit alone makes the large-picture warning: 16 MiB on disk, or more than 50 million
// pixels.
constexpr qint64 kLargeBytes = 16LL * 1024 * 1024;

// Below 1 MiB the size rounds up to whole KiB (1500 bytes gives 2 КиБ); from 1 MiB it shows one
// decimal (1572864 bytes gives 1.5 МиБ).
QString sizeText(qint64 bytes)
{
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 КиБ").arg((bytes + 1023) / 1024);
    return QStringLiteral("%1 МиБ").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
}

Warning pictureWarning(const QString &file, int number, const QString &message)
{
    // Line stays 0 because pictures have no row. A number of 0, used for strays, attaches no
    // question.
    Warning warning{Warning::Kind::Picture, file, 0, {}, message};
    if (number > 0)
        warning.numbers.push_back(number);
    return warning;
}

void checkOne(const pictures::Key &key, const pictures::Picture &picture, PictureReport &report)
{
    const QString place = placeName(key);
    // A problem found while listing skips decoding, so such a file is never opened here.
    if (!picture.problem.isEmpty()) {
        report.lines << QStringLiteral("%1: %2 — не будет показана").arg(place, picture.fileName);
        report.warnings.push_back(pictureWarning(picture.path, key.number, picture.problem));
        return;
    }
    const pictures::Decoded decoded = pictures::decodePicture(picture.path, kBoardArea);
    if (!decoded.error.isEmpty()) {
        report.lines << QStringLiteral("%1: %2 — не будет показана").arg(place, picture.fileName);
        report.warnings.push_back(pictureWarning(picture.path, key.number, decoded.error));
        return;
    }
    report.lines << QStringLiteral("%1: %2 — %3, %4 × %5, %6")
                        .arg(place, picture.fileName, QString::fromLatin1(decoded.format.toUpper()),
                             QString::number(decoded.fullSize.width()),
                             QString::number(decoded.fullSize.height()), sizeText(decoded.fileBytes));
    // Multiplying as qint64 keeps a 50000 × 50000 picture from overflowing int.
    const qint64 pixels = qint64(decoded.fullSize.width()) * decoded.fullSize.height();
    if (pixels > kLargePixels || decoded.fileBytes > kLargeBytes)
        report.warnings.push_back(pictureWarning(
            picture.path, key.number,
            QStringLiteral("%1: очень большая картинка (%2 × %3, %4) — читается долго, лучше уменьшить")
                .arg(picture.path, QString::number(decoded.fullSize.width()),
                     QString::number(decoded.fullSize.height()), sizeText(decoded.fileBytes))));
}

} // namespace

QString placeName(pictures::Key key)
{
    // The number is padded to width 2 (3 becomes " 3"), and the trailing space pads "ответ" to the
    // width of "вопрос".
    return key.side == pictures::Side::Question ? QStringLiteral("%1. вопрос").arg(key.number, 2)
                                                : QStringLiteral("%1. ответ ").arg(key.number, 2);
}

PictureReport checkPictures(const QString &roundName)
{
    PictureReport report;
    // The clips share the folder; a music round's folder with clips alone
    // has nothing to say about pictures.
    const pictures::Listing listing = pictures::findPictures(roundName, clips::extensions());
    // The report stays empty, with no heading, when there is no folder or it holds neither
    // pictures nor strays.
    if (listing.folder.isEmpty() || (!listing.any() && listing.strays.empty()))
        return report;
    report.lines << QStringLiteral("Картинки из папки %1:").arg(listing.folder);
    // Slots are visited in index order, and empty slots are skipped.
    for (int index = 0; index < pictures::kSlots; ++index) {
        const pictures::Key key = pictures::Key::fromIndex(index);
        const pictures::Picture &picture = listing.at(key);
        if (!picture.fileName.isEmpty())
            checkOne(key, picture, report);
    }
    if (!listing.any())
        report.lines << QStringLiteral("  (ни одной картинки к вопросам)");
    for (const pictures::Stray &stray : listing.strays) {
        // Strays carry only a file name, so the full path is joined from the folder.
        const QString path = listing.folder + QLatin1Char('/') + stray.fileName;
        report.warnings.push_back(
            pictureWarning(path, 0, QStringLiteral("Файл %1: %2").arg(path, stray.why)));
    }
    return report;
}

} // namespace check
