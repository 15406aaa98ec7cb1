/*
 * Matches the entries of a round's folder to the 24 places of its questions and answers, using
 * names such as "3.png" and "3o.png". findPictures lists the folder once, skips files that belong
 * to the other listing, and matches each remaining name with matchNumberedName. When two files
 * claim one place, it keeps the one whose extension comes earlier in extensions(); the other one,
 * and every name that matches nothing, goes to strays with a reason in the host's words. Each kept
 * picture also carries linkOutsideProblem's message.
 */
#include "rounds/roundpictures.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace pictures {

namespace {

// The extensions looked for, in the order preferred when one question has
// two pictures.
const QStringList &extensions()
{
    static const QStringList list{QStringLiteral("png"),  QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                  QStringLiteral("webp"), QStringLiteral("gif"), QStringLiteral("bmp")};
    return list;
}

int extensionRank(const QString &fileName)
{
    // Only matched names reach this, so the rank is never -1. For example, "3.JPG" ranks 1 and
    // beats "3.gif" at 4.
    return int(extensions().indexOf(QFileInfo(fileName).suffix().toLower()));
}

// A name that would match with a Cyrillic «З» or «О» read as the digit or
// the Latin letter it looks like.
bool looksLikeWithCyrillic(const QString &fileName, const QStringList &extensions)
{
    static const QString cyrillic = QStringLiteral("ЗзОо");
    // A name without any of these letters cannot be this slip, so it is rejected early.
    if (std::none_of(fileName.begin(), fileName.end(), [](QChar c) { return cyrillic.contains(c); }))
        return false;
    // «О» is tried both ways. "1О.png" becomes "1o.png" (answer 1) with "o", and "10.png"
    // (question 10) with "0"; either match is enough.
    for (const QString &forO : {QStringLiteral("o"), QStringLiteral("0")}) {
        QString latin = fileName;
        latin.replace(QChar(u'З'), u'3').replace(QChar(u'з'), u'3');
        latin.replace(QChar(u'О'), forO).replace(QChar(u'о'), forO);
        if (matchNumberedName(latin, extensions))
            return true;
    }
    return false;
}

} // namespace

QString strayReason(const QString &fileName, const QStringList &extensions)
{
    if (looksLikeWithCyrillic(fileName, extensions))
        return QStringLiteral("в имени русская буква вместо цифры или латинской «o»");
    return QStringLiteral("не подходит ни к одному вопросу или ответу");
}

// A loop or a dangling link is left for the opening to report.
QString linkOutsideProblem(const QString &path, const QString &canonicalFolder)
{
    const QFileInfo entry(path);
    if (!entry.isSymLink())
        return {};
    const QString target = entry.canonicalFilePath();
    // The slash is appended so that a sibling such as "/a/round2" does not pass as inside
    // "/a/round".
    if (target.isEmpty() || target.startsWith(canonicalFolder + QLatin1Char('/')))
        return {};
    return QStringLiteral("%1 — ссылка за пределы папки %2").arg(entry.filePath(), entry.path());
}

Key Key::fromIndex(int index)
{
    // For example, index 0 is question 1, 12 is answer 1 and 23 is answer 12.
    return index < kCount ? Key{index + 1, Side::Question} : Key{index - kCount + 1, Side::Answer};
}

std::optional<Key> matchFileName(const QString &fileName)
{
    return matchNumberedName(fileName, extensions());
}

std::optional<Key> matchNumberedName(const QString &fileName, const QStringList &extensions)
{
    // Accepts 1 to 12 with no leading zero, an optional "o" in either case, and a single extension
    // without dots. "03.png", "13.png" and "3.tar.gz" match nothing, while "3O.PNG" is answer 3.
    static const QRegularExpression name(QStringLiteral("^(1[0-2]|[1-9])(o?)\\.([^.]+)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = name.match(fileName);
    // The extension is lowered before the lookup, so the list must hold lower-case entries.
    if (!match.hasMatch() || !extensions.contains(match.captured(3).toLower()))
        return std::nullopt;
    return Key{match.captured(1).toInt(), match.captured(2).isEmpty() ? Side::Question : Side::Answer};
}

QString folderOf(const QString &roundName)
{
    if (roundName.isEmpty() || roundName.endsWith(QLatin1Char('/')) || roundName.contains(QChar(0)))
        return {};
    return roundName;
}

bool Listing::any() const
{
    return std::any_of(places.begin(), places.end(), [](const Picture &p) { return !p.fileName.isEmpty(); });
}

Listing findPictures(const QString &roundName, const QStringList &othersExtensions)
{
    Listing listing;
    const QString folder = folderOf(roundName);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return listing;
    const QDir dir(folder);
    // Hidden and system entries are listed too, so they are matched or reported like any other.
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    // An empty folder or one with too many entries gives the same empty listing as no folder, with
    // folder left empty.
    if (names.isEmpty() || names.size() > kMaxFolderEntries)
        return listing;
    listing.folder = folder;
    // Computed once and shared by the link check of every kept picture.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();

    for (const QString &fileName : names) {
        if (othersExtensions.contains(QFileInfo(fileName).suffix().toLower()))
            continue;
        const std::optional<Key> key = matchFileName(fileName);
        if (!key) {
            listing.strays.push_back({fileName, strayReason(fileName, extensions())});
            continue;
        }
        Picture &slot = listing.places[size_t(key->index())];
        // On equal rank, for instance "3.JPG" against "3.jpg", the one earlier in the name order
        // of the listing stays.
        if (!slot.fileName.isEmpty() && extensionRank(slot.fileName) <= extensionRank(fileName)) {
            listing.strays.push_back(
                {fileName,
                 QStringLiteral("второй файл для того же места, показывается %1").arg(slot.fileName)});
            continue;
        }
        // The newcomer outranks the current holder, which becomes a stray naming the file now
        // shown.
        if (!slot.fileName.isEmpty())
            listing.strays.push_back(
                {slot.fileName,
                 QStringLiteral("второй файл для того же места, показывается %1").arg(fileName)});
        const QString path = folder + QLatin1Char('/') + fileName;
        // Only kept pictures get the link check; strays are never checked.
        slot = {fileName, path, linkOutsideProblem(path, canonicalFolder)};
    }
    return listing;
}

} // namespace pictures
