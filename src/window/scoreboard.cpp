/*
 * Draws the evening's scoreboard entirely in paintEvent from its own copy of an Evening;
 * showEvening stores a new copy and repaints only when it differs from the last. Every size comes
 * from the widget's width and height: two team columns with a name band and a larger total band, a
 * rule, then round rows of equal height. Only the latest rows that fit are drawn, and their count
 * is recorded during painting, so roundsShown reflects the last paint.
 */
#include "window/scoreboard.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

const QColor kBackground(0x10, 0x18, 0x40);
const QColor kText(Qt::white);
const QColor kTotal(0xff, 0xd4, 0x00);
const QColor kRule(0x50, 0x60, 0x90);

// The largest font of family at most `pixels` high in which text fits width.
QFont fitting(const QString &text, int pixels, int width, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(bold);
    // Steps down by a twelfth of the size, at least 1: from 48 it tries 48, 44, 41, 38 and so on,
    // never below 6.
    for (int size = std::max(6, pixels); size >= 6; size -= std::max(1, size / 12)) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= width)
            return font;
    }
    // When nothing fits even at 6 pixels, 6 is returned anyway and callers elide the text.
    font.setPixelSize(6);
    return font;
}

} // namespace

Scoreboard::Scoreboard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Scoreboard"));
    // paintEvent fills the whole rect first, so Qt need not clear the background before it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Created hidden; it is shown only when the scoreboard is asked for.
    hide();
}

void Scoreboard::showEvening(const Evening &evening)
{
    if (evening == m_evening)
        return;
    m_evening = evening;
    update();
}

void Scoreboard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int w = width(), h = height();
    const int margin = std::max(4, w / 40);
    // At 800 by 600: margin 20, column (800 - 60) / 2 = 370, name band 50, total band 132.
    const int column = (w - 3 * margin) / 2;

    // The teams: a name over its total, side by side.
    const int nameHeight = h / 12;
    const int totalHeight = h * 22 / 100;
    const double totals[2] = {m_evening.total1(), m_evening.total2()};
    for (int team = 1; team <= 2; ++team) {
        // Team 2's box starts one column and one margin to the right of team 1's.
        const QRect box(margin + (team - 1) * (column + margin), margin, column, nameHeight + totalHeight);
        const QString name = evening::teamName(m_evening.names, team);
        QFont font = fitting(name, nameHeight * 7 / 10, column, true);
        p.setFont(font);
        p.setPen(kText);
        // Elided too, because the fitted font may be the 6-pixel fallback that still overflows.
        const QString shownName = QFontMetrics(font).elidedText(name, Qt::ElideRight, column);
        p.drawText(QRect(box.left(), box.top(), column, nameHeight), Qt::AlignCenter, shownName);
        const QString total = evening::points(totals[team - 1]);
        p.setFont(fitting(total, totalHeight * 85 / 100, column, true));
        p.setPen(kTotal);
        p.drawText(QRect(box.left(), box.top() + nameHeight, column, totalHeight), Qt::AlignCenter, total);
    }

    // The rounds below: the latest that fit.
    const int top = margin + nameHeight + totalHeight + margin;
    p.setPen(kRule);
    p.drawLine(margin, top, w - margin, top);
    const int rowHeight = std::max(8, h / 16);
    // At 800 by 600 the rows start at 222 and are 37 high, so 9 fit; with 12 rounds, rounds 4 to
    // 12 are drawn and roundsShown becomes 9.
    const int fitRows = std::max(0, (h - top - margin) / rowHeight);
    const int count = int(m_evening.rows.size());
    const int first = std::max(0, count - fitRows);
    m_roundsShown = count - first;
    QFont rowFont(QStringLiteral("DejaVu Sans"));
    rowFont.setPixelSize(std::max(6, rowHeight * 6 / 10));
    p.setFont(rowFont);
    const QFontMetrics metrics(rowFont);
    // The round's name at the left, its points under each team's total.
    const int roundWidth = column / 3; // the first team's points stay under its total
    for (int i = first; i < count; ++i) {
        const Evening::Row &row = m_evening.rows[size_t(i)];
        const int y = top + (i - first) * rowHeight + margin / 2;
        p.setPen(kText);
        const QString round =
            row.round.isEmpty() ? QStringLiteral("—") : QStringLiteral("Тур %1").arg(row.round);
        p.drawText(QRect(margin, y, roundWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(round, Qt::ElideRight, roundWidth));
        const double points[2] = {row.points1, row.points2};
        for (int team = 0; team < 2; ++team) {
            const int centre = margin + team * (column + margin) + column / 2;
            const int cell = column / 3;
            // Each team's points are centred under its total in a cell a third of a column wide;
            // the left edge is kept from starting inside the round-name area.
            p.drawText(QRect(std::max(margin + roundWidth, centre - cell / 2), y, cell, rowHeight),
                       Qt::AlignCenter, evening::points(points[team]));
        }
    }
}
