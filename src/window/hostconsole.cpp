/*
 * Turns each host action, whether a key caught by the KeyRouter or a host view button, into a call
 * on the board or on Showing, and keeps the host view drawn from the game, the room, the clips and
 * the keeping state. The constructor watches the board's keys and connects every change signal to
 * refresh. When Showing opens a host view, wire watches that window too and routes its buttons
 * through act, so a button and its key take the same path. While no host view is open, refresh
 * does nothing, and setKeeping and setBuzzers only store values for a later view.
 */
#include "window/hostconsole.h"

#include "game/game.h"
#include "window/buzzerpanel.h"
#include "window/clippanel.h"
#include "window/clipplayer.h"
#include "window/eveningpanel.h"
#include "window/form1.h"
#include "window/hostview.h"
#include "window/optionbutton.h"
#include "window/pictureshow.h"
#include "window/showing.h"

HostConsole::HostConsole(Form1 *form, Showing *showing)
    : QObject(form), m_form(form), m_showing(showing),
      m_keys(new hostkeys::KeyRouter([this](hostkeys::Action action) { act(action); }, this))
{
    // The router filters the whole application but acts only on keys in watched windows, so the
    // board is watched here and each host view in wire.
    m_keys->watch(form);
    connect(showing, &Showing::hostViewOpened, this, &HostConsole::wire);
    connect(showing, &Showing::roomChanged, this, &HostConsole::refresh);
    connect(form, &Form1::gameChanged, this, &HostConsole::refresh);
    connect(form->pictures(), &PictureShow::changed, this, &HostConsole::refresh);
    connect(form->clips(), &ClipPlayer::changed, this, &HostConsole::refresh);
}

void HostConsole::act(hostkeys::Action action)
{
    using hostkeys::Action;
    switch (action) {
    case Action::FullScreen:
        m_showing->press(placement::Key::ToggleFullScreen);
        break;
    case Action::EnterFullScreen:
        m_showing->press(placement::Key::EnterFullScreen);
        break;
    case Action::LeaveFullScreen:
        m_showing->press(placement::Key::LeaveFullScreen);
        break;
    case Action::HostView:
        m_showing->press(placement::Key::ToggleHostView);
        break;
    case Action::RevealAnswer:
        m_form->revealAnswerByKey();
        break;
    // Previous is bound only so the router takes PageUp or Left, keeping them from pressing or
    // moving between buttons; here it changes nothing.
    case Action::Previous:
        break;
    case Action::PointTeam1:
        m_form->pressTeamButton(1);
        break;
    case Action::PointTeam2:
        m_form->pressTeamButton(2);
        break;
    case Action::TakeBackPoint:
        m_form->takeBackPoint();
        break;
    case Action::Blank:
        // Each press flips the current state, so pressing B twice blanks the room and then shows
        // it again.
        m_showing->setBlanked(!m_showing->isBlanked());
        break;
    case Action::Resume:
        emit resumeRequested();
        break;
    case Action::ReopenBuzzing:
        m_form->reopenBuzzing();
        break;
    case Action::ReplayClip:
        m_form->replayClip();
        break;
    case Action::CutClip:
        m_form->cutClip();
        break;
    case Action::Scoreboard:
        m_showing->setScoreboardShown(!m_showing->showsScoreboard());
        break;
    }
}

void HostConsole::setBuzzers(BuzzerInput *buzzers)
{
    // Stored so that a host view opened later gets the buzzers in wire; a view that is already
    // open gets them now.
    m_buzzerInput = buzzers;
    if (HostView *view = m_showing->hostView())
        view->buzzerPanel()->setInput(buzzers);
}

void HostConsole::setKeeping(const Keeping &keeping)
{
    // Stored before drawing, so a host view opened later still shows the last offer, problem and
    // round note.
    m_keeping = keeping;
    refresh();
}

// A host view just opened: its keys and buttons act as the board's.
void HostConsole::wire(HostView *view)
{
    m_keys->watch(view);
    connect(view, &HostView::numberRequested, m_form, [this](int number) {
        // A number that is already gone is ignored; an open one is clicked, so the board runs its
        // own Option handler.
        if (m_form->game().numberLeft(number))
            m_form->numberButton(number)->click(); // the number's own handler, as a click on the board
    });
    connect(view, &HostView::revealRequested, this, [this] { act(hostkeys::Action::RevealAnswer); });
    connect(view, &HostView::pointRequested, m_form, &Form1::pressTeamButton);
    connect(view, &HostView::takeBackRequested, this, [this] { act(hostkeys::Action::TakeBackPoint); });
    connect(view, &HostView::blankRequested, this, [this] { act(hostkeys::Action::Blank); });
    connect(view, &HostView::fullScreenRequested, this, [this] { act(hostkeys::Action::FullScreen); });
    // Relayed as the console's own signal, so the button and Ctrl+R reach the same resume.
    connect(view, &HostView::resumeRequested, this, &HostConsole::resumeRequested);
    connect(view, &HostView::teamNamesEdited, m_form, &Form1::setTeamNames);
    EveningPanel *evening = view->eveningPanel();
    connect(evening, &EveningPanel::rowDeleted, m_form, &Form1::deleteEveningRow);
    connect(evening, &EveningPanel::rowCorrected, m_form, &Form1::correctEveningRow);
    connect(evening, &EveningPanel::newEveningRequested, m_form, &Form1::beginEvening);
    connect(evening, &EveningPanel::scoreboardRequested, this, [this] { act(hostkeys::Action::Scoreboard); });
    connect(view->buzzerPanel(), &BuzzerPanel::reopenRequested, this,
            [this] { act(hostkeys::Action::ReopenBuzzing); });
    view->buzzerPanel()->setInput(m_buzzerInput);
    ClipPanel *clips = view->clipPanel();
    connect(clips, &ClipPanel::replayRequested, this, [this] { act(hostkeys::Action::ReplayClip); });
    connect(clips, &ClipPanel::cutRequested, this, [this] { act(hostkeys::Action::CutClip); });
    connect(clips, &ClipPanel::volumeChanged, m_form->clips(), &ClipPlayer::setVolume);
    // Draws the new view at once, without waiting for the next change signal.
    refresh();
}

void HostConsole::refresh()
{
    HostView *view = m_showing->hostView();
    // With no host view there is nothing to draw, and wire refreshes when one opens.
    if (!view)
        return;
    HostView::Situation situation;
    situation.mayShowAnswers = m_showing->hostViewShowsAnswers();
    situation.blanked = m_showing->isBlanked();
    situation.soundNotice = m_form->soundNotice();
    situation.resumeOffer = m_keeping.offer;
    situation.notes = QStringList{m_keeping.problem, m_keeping.roundNote};
    // Empty notes are dropped, so with no problem and no round note the view gets an empty list
    // rather than two blank lines.
    situation.notes.removeAll(QString());
    situation.names = m_form->game().teamNames();
    situation.scoreboardShown = m_showing->showsScoreboard();
    const ClipPlayer *clips = m_form->clips();
    situation.clip = clips->hostState();
    situation.clipProblems = clips->problems();
    situation.roundHasClips = clips->hasClips();
    situation.clipVolume = clips->volume();
    view->showGame(m_form->snapshot(), situation);
    view->showPicture(m_form->pictures(), situation.blanked);
}
