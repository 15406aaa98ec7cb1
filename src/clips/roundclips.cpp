/*
 * Scans a round's folder for sound files by extension, puts each file whose name matches a
 * question or answer into that place, and records every other sound file as a stray with a reason.
 * When two files claim one place, the one whose extension comes earlier in extensions() is kept,
 * and the other becomes a stray whose message names the file that is played. Each kept place's
 * path is checked for a link leading outside the folder, and any message from that check becomes
 * the place's problem.
 */
#include "clips/roundclips.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace clips {

namespace {

int extensionRank(const QString &fileName)
{
    // Only names that passed the extension filter reach this, and the suffix is lower-cased, so
    // the index is found: 0 for flac up to 4 for mp3.
    return int(extensions().indexOf(QFileInfo(fileName).suffix().toLower()));
}

QString secondFile(const QString &played)
{
    return QStringLiteral("второй файл для того же места, играется %1").arg(played);
}

} // namespace

const QStringList &extensions()
{
    static const QStringList list{QStringLiteral("flac"), QStringLiteral("wav"), QStringLiteral("opus"),
                                  QStringLiteral("ogg"), QStringLiteral("mp3")};
    return list;
}

std::optional<Key> matchFileName(const QString &fileName)
{
    return pictures::matchNumberedName(fileName, extensions());
}

bool Listing::any() const
{
    return std::any_of(places.begin(), places.end(), [](const Place &c) { return !c.fileName.isEmpty(); });
}

Listing findClips(const QString &roundName)
{
    Listing listing;
    const QString folder = pictures::folderOf(roundName);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return listing;
    QStringList filters;
    for (const QString &extension : extensions())
        filters << QStringLiteral("*.") + extension;
    QDir dir(folder);
    dir.setNameFilters(filters); // case-insensitive by default
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    // A folder with no sound files, or with too many entries, returns with an empty folder too,
    // and so does a missing one.
    if (names.isEmpty() || names.size() > pictures::kMaxFolderEntries)
        return listing;
    listing.folder = folder;
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();

    for (const QString &fileName : names) {
        const std::optional<Key> key = matchFileName(fileName);
        if (!key) {
            listing.strays.push_back({fileName, pictures::strayReason(fileName, extensions())});
            continue;
        }
        Place &slot = listing.places[size_t(key->index())];
        if (!slot.fileName.isEmpty()) {
            // Ties keep the file listed first, and names come sorted by name: "3.flac" comes
            // before "3.mp3" and is kept, with mp3 rank 4 against flac 0, while "3.MP3" after
            // "3.mp3" has the same rank and is the stray.
            const bool keepOld = extensionRank(slot.fileName) <= extensionRank(fileName);
            const QString &played = keepOld ? slot.fileName : fileName;
            listing.strays.push_back({keepOld ? fileName : slot.fileName, secondFile(played)});
            if (keepOld)
                continue;
        }
        const QString path = folder + QLatin1Char('/') + fileName;
        slot = {fileName, path, pictures::linkOutsideProblem(path, canonicalFolder)};
    }
    return listing;
}

} // namespace clips
