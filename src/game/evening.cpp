/*
 * Keeps the evening's score sheet as one row per round that gave points. follow() compares each
 * new pair of running scores with the last pair seen and adds the difference to the current
 * round's row. roundLoaded() must come when a round loads, so the next point opens a new row and
 * differences are measured from zero. next() starts a new evening with the same names and the next
 * serial, and sameRow uses the serial to tell whether an index still names the same row. The
 * evening namespace renders the rows as an aligned text table, a semicolon-separated file, and a
 * file name.
 */
#include "game/evening.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

double Evening::total1() const
{
    double sum = 0;
    for (const Row &row : rows)
        sum += row.points1;
    return sum;
}

double Evening::total2() const
{
    double sum = 0;
    for (const Row &row : rows)
        sum += row.points2;
    return sum;
}

Evening Evening::next() const
{
    Evening e;
    e.names = names;
    e.serial = serial + 1;
    return e;
}

int Evening::sameRow(const Evening &before, int index) const
{
    // Returns the index only when the serial matches and both evenings have a row there with the
    // same round name; otherwise -1.
    const bool fits = serial == before.serial && index >= 0 && index < int(rows.size()) &&
                      index < int(before.rows.size()) &&
                      rows[size_t(index)].round == before.rows[size_t(index)].round;
    return fits ? index : -1;
}

void Evening::roundLoaded()
{
    current = -1;
    seen1 = seen2 = 0;
}

bool Evening::follow(const QString &round, double score1, double score2, const QDateTime &now)
{
    // Example: seen1 2 and score1 3 give moved1 1. The seen scores are updated even when the
    // change is then dropped below.
    const double moved1 = score1 - seen1;
    const double moved2 = score2 - seen2;
    seen1 = score1;
    seen2 = score2;
    if (moved1 == 0 && moved2 == 0)
        return false;
    // Only a gain opens a new row; current is -1 after roundLoaded, deleteRow or an erased row.
    if (current < 0 || current >= int(rows.size())) {
        if (moved1 < 0 || moved2 < 0)
            return false; // the point taken back is in no row of this evening
        rows.push_back({round, 0, 0});
        current = int(rows.size()) - 1;
        if (!began.isValid())
            began = now;
    }
    Row &row = rows[size_t(current)];
    row.points1 += moved1;
    row.points2 += moved2;
    // Example: a round scores +1 and then -1; its row falls back to 0 and its scores are both 0,
    // so the row is erased. began is cleared only once no rows are left.
    if (row.points1 == 0 && row.points2 == 0 && score1 == 0 && score2 == 0) {
        // Every point of the round taken back: it gave none.
        rows.erase(rows.begin() + current);
        current = -1;
        if (rows.empty())
            began = QDateTime();
    }
    changed = now;
    return true;
}

bool Evening::deleteRow(int index)
{
    if (index < 0 || index >= int(rows.size()))
        return false;
    rows.erase(rows.begin() + index);
    if (current == index)
        current = -1; // the round's next point starts a row again
    else if (current > index)
        --current;
    return true;
}

bool Evening::correctRow(int index, double points1, double points2, const QDateTime &now)
{
    if (index < 0 || index >= int(rows.size()) || !std::isfinite(points1) || !std::isfinite(points2))
        return false;
    Row &row = rows[size_t(index)];
    // Setting the same values changes nothing and leaves changed as it was.
    if (row.points1 == points1 && row.points2 == points2)
        return false;
    row.points1 = points1;
    row.points2 = points2;
    changed = now;
    return true;
}

bool Evening::staleAt(const QDateTime &now) const
{
    // abs makes a clock moved backwards count as stale too.
    return changed.isValid() && std::abs(changed.secsTo(now)) > kStaleSeconds;
}

namespace evening {

QString points(double value)
{
    // Whole values below 1e15 are printed with no fraction; the bound keeps the qint64 cast in
    // range. Example: 2.0 gives "2" and 2.5 gives "2,5".
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    // A decimal comma, as a Russian spreadsheet reads a number (with a
    // point it takes "2.5" for the 2nd of May).
    return QString::number(value, 'g', 15).replace(u'.', u',');
}

QString teamName(const teams::Names &names, int team)
{
    const QString &name = names.of(team);
    if (!name.isEmpty())
        return name;
    return team == 1 ? QStringLiteral("КОМАНДА 1") : QStringLiteral("КОМАНДА 2");
}

QString table(const Evening &e)
{
    const QString first = teamName(e.names, 1);
    const QString second = teamName(e.names, 2);
    QStringList roundCells{QStringLiteral("Тур")};
    QStringList firstCells{first};
    QStringList secondCells{second};
    for (const Evening::Row &row : e.rows) {
        roundCells << row.round;
        firstCells << points(row.points1);
        secondCells << points(row.points2);
    }
    roundCells << QStringLiteral("Итого");
    firstCells << points(e.total1());
    secondCells << points(e.total2());
    const auto widest = [](const QStringList &cells) {
        qsizetype w = 0;
        for (const QString &cell : cells)
            w = std::max(w, cell.size());
        return int(w);
    };
    const int w0 = widest(roundCells), w1 = widest(firstCells), w2 = widest(secondCells);
    QString out;
    for (qsizetype i = 0; i < roundCells.size(); ++i) {
        // A line of dashes goes before the last row, the total; its width is the three columns
        // plus the two 2-space gaps.
        if (i == roundCells.size() - 1)
            out += QString(w0 + w1 + w2 + 4, u'-') + u'\n';
        out += roundCells[i].leftJustified(w0) + QStringLiteral("  ") + firstCells[i].rightJustified(w1) +
               QStringLiteral("  ") + secondCells[i].rightJustified(w2) + u'\n';
    }
    return out;
}

namespace {

// A text a spreadsheet would take for a formula is written as text.
QString textCell(const QString &text)
{
    // A cell that starts with any of these characters gets an apostrophe in front.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && formulaStarts.contains(text.front()) ? u'\'' + text : text;
}

QString cell(const QString &text)
{
    // A cell is quoted when it holds the separator, a quote, a line break, or space at either end;
    // quotes inside are doubled, so a"b becomes "a""b".
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r') &&
        text.trimmed() == text)
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

QByteArray csv(const Evening &e)
{
    QString out;
    const auto line = [&out](const QStringList &cells) {
        QStringList quoted;
        for (const QString &c : cells)
            quoted << cell(c);
        out += quoted.join(u';') + QStringLiteral("\r\n");
    };
    // Team and round names go through textCell because they are typed text; points and fixed
    // labels do not.
    line({QStringLiteral("Тур"), textCell(teamName(e.names, 1)), textCell(teamName(e.names, 2))});
    for (const Evening::Row &row : e.rows)
        line({textCell(row.round), points(row.points1), points(row.points2)});
    line({QStringLiteral("Итого"), points(e.total1()), points(e.total2())});
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

QString keptFileName(const Evening &e)
{
    // When no row has begun, the time of the last change is used instead.
    const QDateTime when = (e.began.isValid() ? e.began : e.changed).toLocalTime();
    return QStringLiteral("вечер-%1.csv").arg(when.toString(QStringLiteral("yyyy-MM-dd-HHmm")));
}

} // namespace evening
