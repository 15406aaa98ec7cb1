/*
 * A panel in the host view for the teams' buzzers. Each team gets a row with a button that starts
 * or cancels learning, the buttons already bound, and a button that unbinds them all; rows below
 * show the buzzing state, the test line for the last press, presses not counted, and the joysticks
 * and problems. Everything is read from the BuzzerInput passed to setInput(), which may be null,
 * and redrawn through showBindings() when that input reports a change or a press. Team names
 * arrive only through showBuzzing().
 */
#include "window/buzzerpanel.h"

#include "window/buttontext.h"
#include "window/buzzerinput.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// An empty name falls back to the number, so an unnamed team 2 reads "КОМАНДА 2".
QString teamCaption(const teams::Names &names, int team)
{
    const QString &name = names.of(team);
    return name.isEmpty() ? QStringLiteral("КОМАНДА %1").arg(team) : name;
}

} // namespace

BuzzerPanel::BuzzerPanel(QWidget *parent)
    : QWidget(parent), m_test(new QLabel(this)), m_state(new QLabel(this)), m_ignored(new QLabel(this)),
      m_joysticks(new QLabel(this))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("<b>Кнопки команд</b>"), this), 0, 0, 1, 3);
    for (int team = 1; team <= 2; ++team) {
        QPushButton *bind = new QPushButton(this);
        bind->setFocusPolicy(Qt::TabFocus);
        // Clicking while this team is being learned passes 0 and stops waiting. learn() emits no
        // signal, so showBindings() must run here to swap the caption to or from the cancel text.
        connect(bind, &QPushButton::clicked, this, [this, team] {
            if (m_input)
                m_input->learn(m_input->learning() == team ? 0 : team);
            showBindings();
        });
        QPushButton *forget = new QPushButton(QStringLiteral("Убрать"), this);
        forget->setFocusPolicy(Qt::TabFocus);
        connect(forget, &QPushButton::clicked, this, [this, team] {
            if (m_input)
                m_input->forget(team);
        });
        // Arrays are indexed by team - 1, so team 1 is at 0 and team 2 at 1; they sit on grid rows
        // 1 and 2, under the heading at row 0.
        m_bind[size_t(team - 1)] = bind;
        m_forget[size_t(team - 1)] = forget;
        m_bound[size_t(team - 1)] = new QLabel(this);
        m_bound[size_t(team - 1)]->setWordWrap(true);
        grid->addWidget(bind, team, 0);
        grid->addWidget(m_bound[size_t(team - 1)], team, 1);
        grid->addWidget(forget, team, 2);
    }
    auto *reopen = new QPushButton(QStringLiteral("Неверно — отвечает другая (Ctrl+N)"), this);
    reopen->setFocusPolicy(Qt::TabFocus);
    connect(reopen, &QPushButton::clicked, this, &BuzzerPanel::reopenRequested);
    // The state and the reopening each on a row of their own: the host view
    // may be a narrow strip beside the board.
    m_state->setWordWrap(true);
    grid->addWidget(m_state, 3, 0, 1, 3);
    grid->addWidget(reopen, 4, 0, 1, 3, Qt::AlignLeft);
    m_test->setWordWrap(true);
    m_test->setText(QStringLiteral("Проверка: нажмите кнопку — здесь видно, чья она."));
    grid->addWidget(m_test, 5, 0, 1, 3);
    m_ignored->setWordWrap(true);
    grid->addWidget(m_ignored, 6, 0, 1, 3);
    m_joysticks->setWordWrap(true);
    grid->addWidget(m_joysticks, 7, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    showBindings();
}

void BuzzerPanel::setInput(BuzzerInput *input)
{
    if (input == m_input)
        return;
    // Drops every connection from the old input to this panel, lambdas included, so a replaced
    // input no longer writes the test line.
    if (m_input)
        disconnect(m_input, nullptr, this, nullptr);
    m_input = input;
    if (input) {
        connect(input, &BuzzerInput::bindingsChanged, this, &BuzzerPanel::showBindings);
        // Team 0 means the button is bound to no team. The redraw also catches a button just
        // learned, since take() clears the learning state before it emits seen.
        connect(input, &BuzzerInput::seen, this, [this](const QString &button, int team) {
            m_test->setText(
                team == 0 ? QStringLiteral("Проверка: %1 — не назначена").arg(button)
                          : QStringLiteral("Проверка: %1 — %2").arg(button, teamCaption(m_names, team)));
            showBindings();
        });
        connect(input, &BuzzerInput::refused, this, [this](const QString &button, const QString &why) {
            m_test->setText(QStringLiteral("Проверка: %1 — %2").arg(button, why));
        });
    }
    showBindings();
}

void BuzzerPanel::showBindings()
{
    for (int team = 1; team <= 2; ++team) {
        const bool learning = m_input && m_input->learning() == team;
        const QString &name = m_names.of(team);
        QPushButton *bind = m_bind[size_t(team - 1)];
        // A long name shortened, whole in the tooltip: the host view may be
        // a narrow strip beside the board.
        const QString shown = bind->fontMetrics().elidedText(name, Qt::ElideRight, 150);
        // Three captions: waiting for a press, no name ("Кнопка команды 1"), or the name cut to
        // 150 pixels. The name goes through asButtonText, so its "&" is shown rather than taken as
        // an Alt+ mark.
        bind->setText(learning ? QStringLiteral("Нажмите кнопку команды… (отмена)")
                      : name.isEmpty() ? QStringLiteral("Кнопка команды %1").arg(team)
                                       : QStringLiteral("Кнопка: %1").arg(asButtonText(shown)));
        bind->setToolTip(name);
        // Without an input no button can be learned. Unbinding is possible only when the team has
        // a bound button.
        bind->setEnabled(m_input != nullptr);
        QStringList buttons;
        if (m_input)
            for (const buzzers::Binding &b : m_input->bindings())
                if (b.team == team)
                    buttons << buzzers::describe(b);
        m_bound[size_t(team - 1)]->setText(buttons.isEmpty() ? QStringLiteral("не назначены")
                                                             : buttons.join(u", "));
        m_forget[size_t(team - 1)]->setEnabled(!buttons.isEmpty());
    }
    QStringList lines;
    if (m_input) {
        for (const QString &name : m_input->joysticks())
            lines << QStringLiteral("джойстик: %1").arg(name);
        lines << m_input->problems();
    }
    m_joysticks->setText(lines.join(u'\n'));
    // Hidden when there is nothing to say, so it takes no empty row.
    m_joysticks->setVisible(!lines.isEmpty());
}

void BuzzerPanel::showBuzzing(const Buzzing &buzzing, const teams::Names &names)
{
    // Rows are redrawn only when the names differ, since showBuzzing() may come with every change
    // of the game.
    if (!(names == m_names)) {
        m_names = names;
        showBindings();
    }
    switch (buzzing.state) {
    case Buzzing::State::Closed:
        m_state->setText(QStringLiteral("Кнопки закрыты до выбора номера"));
        break;
    case Buzzing::State::Open:
        m_state->setText(buzzing.lockedOut ? QStringLiteral("Кнопки открыты для другой команды")
                                           : QStringLiteral("Кнопки открыты: кто первый?"));
        break;
    case Buzzing::State::Won:
        m_state->setText(QStringLiteral("<b>Первой нажала: %1</b>")
                             .arg(teamCaption(names, buzzing.winner).toHtmlEscaped()));
        break;
    case Buzzing::State::Tie:
        m_state->setText(
            QStringLiteral("<b>Ничья: обе команды нажали в пределах 2 мс — очко даёт ведущий</b>"));
        break;
    }
    QStringList ignored;
    // Walks the list from its end, so the newest presses come first and only the last five are
    // shown.
    for (auto it = buzzing.ignored.rbegin(); it != buzzing.ignored.rend() && ignored.size() < 5; ++it)
        ignored << QStringLiteral("%1: %2").arg(teamCaption(names, it->team), it->why);
    m_ignored->setText(ignored.isEmpty()
                           ? QString()
                           : QStringLiteral("Не засчитаны: ") + ignored.join(QStringLiteral("; ")));
}
