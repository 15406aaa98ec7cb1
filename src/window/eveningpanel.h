#pragma once

#include "game/evening.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

// The host view's evening: the rounds with their points and the totals; a
// row deleted (a round loaded by mistake) or its points corrected; a new
// evening after a confirmation; the room's scoreboard on and off.
class EveningPanel : public QWidget
{
    Q_OBJECT

public:
    explicit EveningPanel(QWidget *parent = nullptr);

    void showEvening(const Evening &evening, bool scoreboardShown);

    QTableWidget *table() const { return m_table; }
    QLabel *totalsLabel() const { return m_totals; }
    QPushButton *scoreboardButton() const { return m_scoreboard; }
    // The confirmation of a new evening or of a row deleted; tests answer
    // it themselves.
    void setConfirm(std::function<bool()> confirm) { m_confirm = std::move(confirm); }

signals:
    void rowDeleted(int index);
    void rowCorrected(int index, double points1, double points2);
    void newEveningRequested();
    void scoreboardRequested();

private:
    void deleteSelected();
    void cellEdited(int row, int column);

    QTableWidget *m_table;
    QLabel *m_totals;
    QPushButton *m_delete;
    QPushButton *m_scoreboard;
    Evening m_shown;
    bool m_filling = false;
    std::function<bool()> m_confirm;
};
