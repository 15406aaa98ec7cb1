#pragma once

#include "game/buzzing.h"
#include "game/teamnames.h"

#include <QPointer>
#include <QWidget>

#include <array>

class BuzzerInput;
class QLabel;
class QPushButton;

// The host view's buzzers: each team's buttons and a way to bind one ("press
// your team's button"), a line that shows every press, who buzzed (or a
// tie), the presses that changed nothing, and "wrong: the other team".
class BuzzerPanel : public QWidget
{
    Q_OBJECT

public:
    explicit BuzzerPanel(QWidget *parent = nullptr);

    // Not owned; null: no buzzers can be bound.
    void setInput(BuzzerInput *input);
    void showBuzzing(const Buzzing &buzzing, const teams::Names &names);

    QLabel *stateLabel() const { return m_state; }
    QLabel *testLine() const { return m_test; }
    QPushButton *bindButton(int team) const { return m_bind.at(size_t(team - 1)); }

signals:
    void reopenRequested();

private:
    void showBindings();

    QPointer<BuzzerInput> m_input;
    std::array<QPushButton *, 2> m_bind{};
    std::array<QPushButton *, 2> m_forget{};
    std::array<QLabel *, 2> m_bound{};
    QLabel *m_test;
    QLabel *m_state;
    QLabel *m_ignored;
    QLabel *m_joysticks;
    teams::Names m_names;
};
