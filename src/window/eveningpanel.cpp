/*
 * Shows the evening's rounds in a three-column table (round, team 1's points, team 2's points), a
 * totals line, and buttons to delete a row, begin a new evening and switch the room's scoreboard.
 * showEvening is the only way data comes in. It keeps a copy in m_shown, which deletions and edits
 * are checked against and which the emitted rows are built from. The panel never changes the
 * evening itself: it emits a signal and waits for the next showEvening. Both confirmations go
 * through m_confirm when one is set, otherwise through a QMessageBox.
 */
#include "window/eveningpanel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

EveningPanel::EveningPanel(QWidget *parent) : QWidget(parent), m_table(new QTableWidget(0, 3, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("<b>Вечер</b>"), this);
    layout->addWidget(title);
    m_table->setFocusPolicy(Qt::ClickFocus); // host keys keep acting
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->setMinimumHeight(90);
    m_table->setMaximumHeight(180);
    // cellChanged also fires for the setItem calls in showEvening; m_filling tells those apart
    // from the host's edits.
    connect(m_table, &QTableWidget::cellChanged, this, &EveningPanel::cellEdited);
    layout->addWidget(m_table);

    // The totals above the buttons: the host view may be a narrow strip.
    m_totals = new QLabel(this);
    m_totals->setWordWrap(true);
    layout->addWidget(m_totals);
    auto *row = new QHBoxLayout;
    m_delete = new QPushButton(QStringLiteral("Удалить тур"), this);
    m_delete->setFocusPolicy(Qt::TabFocus);
    m_delete->setToolTip(
        QStringLiteral("Строка выбранного тура уходит из вечера (тур, загруженный по ошибке)"));
    connect(m_delete, &QPushButton::clicked, this, &EveningPanel::deleteSelected);
    row->addWidget(m_delete);
    auto *fresh = new QPushButton(QStringLiteral("Новый вечер…"), this);
    fresh->setFocusPolicy(Qt::TabFocus);
    // Only a confirmed answer emits newEveningRequested; the panel itself clears nothing.
    connect(fresh, &QPushButton::clicked, this, [this] {
        const bool sure =
            m_confirm ? m_confirm()
                      : QMessageBox::question(this, QStringLiteral("Новый вечер"),
                                              QStringLiteral("Начать новый вечер? Туры и итог этого вечера "
                                                             "сохранятся таблицей рядом с журналом игры.")) ==
                            QMessageBox::Yes;
        if (sure)
            emit newEveningRequested();
    });
    row->addWidget(fresh);
    m_scoreboard = new QPushButton(this);
    m_scoreboard->setFocusPolicy(Qt::TabFocus);
    connect(m_scoreboard, &QPushButton::clicked, this, &EveningPanel::scoreboardRequested);
    row->addWidget(m_scoreboard);
    row->addStretch(1);
    layout->addLayout(row);
    // Sets the scoreboard caption and the totals line before any evening has been shown.
    showEvening(Evening{}, false);
}

void EveningPanel::showEvening(const Evening &evening, bool scoreboardShown)
{
    // The caption follows scoreboardShown, so it changes as the owner switches the scoreboard and
    // calls this again.
    m_scoreboard->setText(scoreboardShown ? QStringLiteral("Поле залу (F9)")
                                          : QStringLiteral("Табло залу (F9)"));
    m_totals->setText(QStringLiteral("Итого: %1 %2 : %3 %4")
                          .arg(evening::teamName(evening.names, 1), evening::points(evening.total1()),
                               evening::points(evening.total2()), evening::teamName(evening.names, 2)));
    // The table is rebuilt only when the rows differ or the row count is off. A refresh with the
    // same rows leaves the items and the current row alone, while the totals and the caption above
    // are still updated.
    if (evening.sameRows(m_shown) && m_table->rowCount() == int(evening.rows.size()))
        return;
    m_shown = evening;
    // Raised across the refill so cellEdited ignores the cellChanged signals from setItem.
    m_filling = true;
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Тур"), evening::teamName(evening.names, 1), evening::teamName(evening.names, 2)});
    m_table->setRowCount(int(evening.rows.size()));
    for (int i = 0; i < int(evening.rows.size()); ++i) {
        const Evening::Row &r = evening.rows[size_t(i)];
        auto *round = new QTableWidgetItem(r.round);
        // The round name is read-only; cellEdited also ignores column 0.
        round->setFlags(round->flags() & ~Qt::ItemIsEditable);
        m_table->setItem(i, 0, round);
        m_table->setItem(i, 1, new QTableWidgetItem(evening::points(r.points1)));
        m_table->setItem(i, 2, new QTableWidgetItem(evening::points(r.points2)));
    }
    m_filling = false;
    // There is nothing to delete without rows.
    m_delete->setEnabled(!evening.rows.empty());
}

void EveningPanel::deleteSelected()
{
    // currentRow is -1 when no row is current, and the index must also lie within the rows last
    // shown.
    const int row = m_table->currentRow();
    if (row < 0 || row >= int(m_shown.rows.size()))
        return;
    // Deleted is gone: no Ctrl+Z brings a row back.
    const Evening::Row &r = m_shown.rows[size_t(row)];
    const bool sure =
        m_confirm ? m_confirm()
                  : QMessageBox::question(this, QStringLiteral("Удалить тур"),
                                          QStringLiteral("Удалить из вечера тур «%1» (%2 : %3)? Вернуть его "
                                                         "будет нельзя.")
                                              .arg(r.round, evening::points(r.points1),
                                                   evening::points(r.points2))) == QMessageBox::Yes;
    // Only the index is emitted; the evening comes back without the row through the next
    // showEvening.
    if (sure)
        emit rowDeleted(row);
}

// A corrected cell: a number (with "," or "."), else the row as it was.
void EveningPanel::cellEdited(int row, int column)
{
    // Skips the refill, any row outside m_shown, and the round column.
    if (m_filling || row < 0 || row >= int(m_shown.rows.size()) || column == 0)
        return;
    bool ok = false;
    // For example, " 2,5 " is trimmed and becomes "2.5", which gives 2.5. Text that is not a
    // number leaves ok false, and a non-finite result is rejected below as well.
    const double value = m_table->item(row, column)->text().trimmed().replace(u',', u'.').toDouble(&ok);
    Evening::Row r = m_shown.rows[size_t(row)];
    if (!ok || !std::isfinite(value)) {
        // The shown value is put back under a blocker so this rewrite does not enter cellEdited
        // again.
        const QSignalBlocker quiet(m_table);
        m_table->item(row, column)->setText(evening::points(column == 1 ? r.points1 : r.points2));
        return;
    }
    (column == 1 ? r.points1 : r.points2) = value;
    emit rowCorrected(row, r.points1, r.points2);
}
