/*
 * Builds the host's window as one scrolling column (the game texts, picture, number grid, action
 * buttons, clip panel, team names, evening and buzzer panels and the key list), then redraws it
 * from a snapshot and a situation on each showGame call. Every button only emits one of HostView's
 * request signals, so nothing here changes the game. The constructor must run before showGame,
 * which writes into every widget the make helpers stored. Buttons and scroll areas take no focus,
 * so key presses reach the window rather than a focused control.
 */
#include "window/hostview.h"

#include "window/buttontext.h"
#include "window/buzzerpanel.h"
#include "window/clippanel.h"
#include "window/eveningpanel.h"
#include "window/hostkeys.h"
#include "window/hostpicture.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Every label in the view is made here: plain text, wrapped, not selectable, at the given point
// size; callers then set colour, turn off wrapping or name it.
QLabel *textLabel(double pointSize, bool bold = false)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText); // round files are text, never markup
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

// Auto-default is turned off so no button becomes one that Enter presses, and the button takes no
// focus; the rows below get all their buttons from here.
QPushButton *actionButton(const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus); // the keys stay the host's, wherever the focus was
    return button;
}

} // namespace

HostView::HostView()
{
    setObjectName(QStringLiteral("HostView"));
    setWindowTitle(QStringLiteral("Квизория — ведущий"));
    // Closing the main window ends the program even while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    // Where only a narrow strip beside the board is left, the window takes
    // it and scrolls rather than covering the board.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    // Stretch 1 gives the game area all the height the other rows leave, so the question text
    // grows with the window while the rows below keep their size.
    layout->addWidget(makeGameArea(), 1);
    // The only part built with this view as parent; the others are reparented when the layout
    // takes them.
    m_picture = new HostPicture(this);
    layout->addWidget(m_picture);
    layout->addWidget(makeNumbers());
    layout->addWidget(makeActions());
    m_clips = new ClipPanel;
    layout->addWidget(m_clips);
    layout->addWidget(makeNames());
    m_evening = new EveningPanel;
    layout->addWidget(m_evening);
    m_buzzers = new BuzzerPanel;
    layout->addWidget(m_buzzers);
    layout->addWidget(makeKeyList());
    // With widgetResizable the content follows the viewport's width and scrolls only when the rows
    // need more height than the window has.
    auto *scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // The same 760 by 640 that Showing assumes for a host view it has not opened yet; change both
    // together.
    resize(760, 640);
}

QWidget *HostView::makeGameArea()
{
    auto *area = new QWidget;
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *top = new QHBoxLayout;
    // Top row: the round name takes the spare width, then the blank and sound state, the
    // countdown, 24 pixels of space and the scores.
    m_round = textLabel(12, true);
    m_loadError = textLabel(10);
    m_loadError->setObjectName(QStringLiteral("HostLoadError"));
    m_loadError->setStyleSheet(QStringLiteral("color: #FF0000"));
    m_countdown = textLabel(16, true);
    m_countdown->setStyleSheet(QStringLiteral("color: #FF0000"));
    m_scores = textLabel(16, true);
    m_blankState = textLabel(12, true);
    top->addWidget(m_round, 1);
    top->addWidget(m_blankState);
    top->addWidget(m_countdown);
    top->addSpacing(24);
    top->addWidget(m_scores);
    layout->addLayout(top);
    layout->addWidget(m_loadError);
    // Made with no caption; showGame sets its text and hides it while no interrupted game is
    // offered.
    m_resume = actionButton(QString(), area);
    m_resume->setObjectName(QStringLiteral("HostResume"));
    connect(m_resume, &QPushButton::clicked, this, &HostView::resumeRequested);
    layout->addWidget(m_resume);
    m_notes = textLabel(10);
    m_notes->setObjectName(QStringLiteral("HostNotes"));
    layout->addWidget(m_notes);

    // A question of any length is read whole: the text wraps and, past the
    // window's height, scrolls.
    auto *texts = new QWidget;
    auto *textLayout = new QVBoxLayout(texts);
    m_question = textLabel(16);
    m_question->setStyleSheet(QStringLiteral("color: #000080"));
    m_answerState = textLabel(10);
    m_answer = textLabel(16, true);
    m_answer->setStyleSheet(QStringLiteral("color: #008000"));
    textLayout->addWidget(m_question);
    textLayout->addWidget(m_answerState);
    textLayout->addWidget(m_answer);
    // The stretch keeps question and answer at the top of the scroll area instead of spreading
    // them over its height.
    textLayout->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidget(texts);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(scroll, 1);
    return area;
}

QWidget *HostView::makeNumbers()
{
    auto *numbers = new QWidget;
    auto *grid = new QGridLayout(numbers);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int number = 1; number <= 12; ++number) {
        QPushButton *button = actionButton(QString::number(number), numbers);
        // Three rows of four: number 7 gives row (7-1)/4 = 1 and column (7-1)%4 = 2.
        grid->addWidget(button, (number - 1) / 4, (number - 1) % 4); // as on the board
        // The number is captured by value, so each button emits its own; m_numbers[number - 1]
        // lets numberButton map back.
        connect(button, &QPushButton::clicked, this, [this, number] { emit numberRequested(number); });
        m_numbers[size_t(number - 1)] = button;
    }
    return numbers;
}

QWidget *HostView::makeActions()
{
    // Two rows of three: the window beside the board on a laptop's one
    // screen is narrow.
    auto *actions = new QWidget;
    auto *grid = new QGridLayout(actions);
    grid->setContentsMargins(0, 0, 0, 0);
    // Row 0 holds ОТВЕТ and the two team buttons in columns 1 and 2; row 1 holds take-back, blank
    // and full screen.
    m_reveal = actionButton(QStringLiteral("ОТВЕТ"), actions);
    connect(m_reveal, &QPushButton::clicked, this, &HostView::revealRequested);
    grid->addWidget(m_reveal, 0, 0);
    for (int team = 1; team <= 2; ++team) {
        QPushButton *button = actionButton(QStringLiteral("КОМАНДА %1").arg(team), actions);
        connect(button, &QPushButton::clicked, this, [this, team] { emit pointRequested(team); });
        grid->addWidget(button, 0, team);
        // Kept so showGame can rename the button after the team's name.
        m_teams[size_t(team - 1)] = button;
    }
    QPushButton *undo = actionButton(QStringLiteral("Отменить очко"), actions);
    connect(undo, &QPushButton::clicked, this, &HostView::takeBackRequested);
    grid->addWidget(undo, 1, 0);
    QPushButton *blank = actionButton(QStringLiteral("Затемнить зал"), actions);
    connect(blank, &QPushButton::clicked, this, &HostView::blankRequested);
    grid->addWidget(blank, 1, 1);
    QPushButton *full = actionButton(QStringLiteral("Во весь экран"), actions);
    connect(full, &QPushButton::clicked, this, &HostView::fullScreenRequested);
    grid->addWidget(full, 1, 2);
    return actions;
}

// The teams' names, typed here or kept in the names file.
QWidget *HostView::makeNames()
{
    auto *names = new QWidget;
    auto *grid = new QGridLayout(names);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int team = 1; team <= 2; ++team) {
        QLabel *label = textLabel(10);
        label->setWordWrap(false);
        label->setText(QStringLiteral("Команда %1:").arg(team));
        grid->addWidget(label, team - 1, 0);
        auto *edit = new QLineEdit(names);
        edit->setObjectName(QStringLiteral("TeamName%1").arg(team));
        // The length cap comes from the teams module, the same limit used wherever names are kept.
        edit->setMaxLength(teams::kMaxNameLength);
        // Clicked into, never reached by opening the window or by Tab: a
        // clicker's "." or B must not type into a name.
        edit->setFocusPolicy(Qt::ClickFocus);
        edit->setPlaceholderText(QStringLiteral("КОМАНДА %1").arg(team));
        // Either field finishing sends both names together, each read from its own field at that
        // moment.
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            emit teamNamesEdited({m_nameEdits[0]->text(), m_nameEdits[1]->text()});
        });
        grid->addWidget(edit, team - 1, 1);
        m_nameEdits[size_t(team - 1)] = edit;
    }
    return names;
}

QWidget *HostView::makeKeyList()
{
    QStringList lines;
    for (const hostkeys::Binding &binding : hostkeys::bindings())
        lines << QStringLiteral("%1 — %2").arg(hostkeys::keyNames(binding), binding.what);
    QLabel *keys = textLabel(9);
    keys->setObjectName(QStringLiteral("HostKeys"));
    // Two things no key does, said where the host looks for what there is.
    lines << QStringLiteral("Названия команд — файл команды.txt рядом с турами (две строки); "
                            "вечер в терминале или таблицей — kvizor-check --evening [ФАЙЛ.csv]");
    // A heading line, then every binding and the two closing notes.
    keys->setText(QStringLiteral("Клавиши (в обоих окнах):\n") + lines.join(QLatin1Char('\n')));
    return keys;
}

void HostView::showGame(const GameSnapshot &game, const Situation &situation)
{
    // An empty round name shows "Тур не выбран"; the load error line is shown only while there is
    // an error.
    m_round->setText(game.round.isEmpty() ? QStringLiteral("Тур не выбран")
                                          : QStringLiteral("Тур: %1").arg(game.round));
    m_loadError->setText(game.loadError);
    m_loadError->setVisible(!game.loadError.isEmpty());
    m_countdown->setText(game.countdown);
    // Both scores are trimmed, so any padding in the snapshot's strings does not widen the row.
    m_scores->setText(QStringLiteral("%1 : %2").arg(game.score1.trimmed(), game.score2.trimmed()));
    m_question->setText(game.question);
    showAnswer(game, situation.mayShowAnswers);
    QStringList states;
    if (situation.blanked)
        states << QStringLiteral("ЗАЛ ЗАТЕМНЁН");
    if (!situation.soundNotice.isEmpty())
        states << situation.soundNotice;
    // Blanked and a sound notice together read "ЗАЛ ЗАТЕМНЁН · " followed by the notice; with
    // neither the label is empty.
    m_blankState->setText(states.join(QStringLiteral(" · ")));
    for (int number = 1; number <= 12; ++number)
        numberButton(number)->setEnabled(game.numbersLeft[size_t(number - 1)]);
    // ОТВЕТ is clickable only while the snapshot offers an answer to reveal.
    m_reveal->setEnabled(game.answerOffered);
    m_resume->setText(asButtonText(situation.resumeOffer));
    m_resume->setVisible(!situation.resumeOffer.isEmpty());
    m_notes->setText(situation.notes.join(QLatin1Char('\n')));
    m_notes->setVisible(!situation.notes.isEmpty());
    for (int team = 1; team <= 2; ++team) {
        const QString &name = situation.names.of(team);
        // A long name shortened here, whole in its tooltip: the buttons
        // must fit the strip beside the board on a laptop's one screen.
        QPushButton *button = teamButton(team);
        const QString shown = name.isEmpty() ? QStringLiteral("КОМАНДА %1").arg(team) : name;
        // Shortened to 120 pixels in the button's own font, then passed through asButtonText; the
        // tooltip holds the typed name and is empty for an unnamed team.
        button->setText(asButtonText(button->fontMetrics().elidedText(shown, Qt::ElideRight, 120)));
        button->setToolTip(name);
        QLineEdit *edit = nameEdit(team);
        // A field with the focus keeps what the host is typing; the other field follows the
        // situation's name.
        if (!edit->hasFocus() && edit->text() != name)
            edit->setText(name); // never under the host's typing
    }
    m_evening->showEvening(game.evening, situation.scoreboardShown);
    m_buzzers->showBuzzing(game.buzzing, situation.names);
    // The clip of the question on the board; none for one without.
    ClipPlayer::HostState clip = situation.clip;
    // A clip last asked for question 5 while question 7 is on the board shows as none, and so does
    // any clip while the question number is 0.
    if (clip.key.number != game.questionNumber || game.questionNumber == 0)
        clip = {};
    m_clips->showClip(clip, situation.clipProblems, situation.roundHasClips, situation.clipVolume);
}

// Handed straight to HostPicture, which draws the picture and the blanked room itself.
void HostView::showPicture(const PictureShow *pictures, bool roomBlanked)
{
    m_picture->refresh(pictures, roomBlanked);
}

// Two rules: on a screen the room can see, the answer text appears only once answerShown is set
// and a fixed notice explains why; otherwise the answer is shown at once and the state line tells
// whether the room has it, or is cleared when there is no answer.
void HostView::showAnswer(const GameSnapshot &game, bool mayShowAnswers)
{
    if (!mayShowAnswers) {
        // The room sees this screen: the answer only once the room has it.
        m_answer->setText(game.answerShown ? game.answer : QString());
        m_answerState->setText(
            QStringLiteral("Один экран: зал видит и это окно, поэтому ответ здесь — только "
                           "после «ОТВЕТ»."));
        return;
    }
    m_answer->setText(game.answer);
    if (game.answer.isEmpty())
        m_answerState->clear();
    else
        m_answerState->setText(game.answerShown ? QStringLiteral("Ответ (открыт в зале):")
                                                : QStringLiteral("Ответ (в зале пока скрыт):"));
}
