#include "game/teamnames.h"

#include "rounds/roundfile.h"
#include "rounds/textencoding.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace teams {

namespace {

// Far more than two names need; a larger file is not a names file.
constexpr qint64 kMaxFileBytes = 4096;

} // namespace

QString cleanName(const QString &name)
{
    QString clean;
    for (const QChar c : name)
        clean +=
            c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ? QChar(u' ') : c;
    clean = clean.simplified();
    if (clean.size() <= kMaxNameLength)
        return clean;
    if (clean.at(kMaxNameLength) == u' ') // the limit falls at a word's end
        return clean.left(kMaxNameLength);
    const qsizetype blank = clean.lastIndexOf(u' ', kMaxNameLength - 1);
    if (blank > 0)
        return clean.left(blank); // at a word's end, never inside one
    // One word longer than a name: cut between letters, never inside one
    // (an emoji is two UTF-16 units, a letter with its accent two letters).
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, clean);
    letters.setPosition(kMaxNameLength);
    if (!letters.isAtBoundary())
        letters.toPreviousBoundary();
    return clean.left(letters.position());
}

Names namesFromText(const QString &text)
{
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    Names names;
    names.first = cleanName(lines.value(0));
    names.second = cleanName(lines.value(1));
    return names;
}

Outcome<Names> readNames(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return Names{};
    const rounds::WholeFile file = rounds::readWholeFile(path, kMaxFileBytes);
    if (!file.value)
        return Outcome<Names>::failure(file.error);
    return namesFromText(rounds::decodeText(*file.value).text);
}

} // namespace teams
