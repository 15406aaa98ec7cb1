/*
 * Works out where the board window and the host view go, using only rectangles. afterKey turns a
 * key press into the wanted pair of full screen and host view. plan turns that pair, the screens'
 * areas and the board's current place into a Plan: on one screen the host view goes beside the
 * board, and on several it is centred on the host's screen, with the board carried to another
 * screen if both would share one. keptInside, frameAround and opening place a window when it
 * opens, and opening scales the design down when the framed client does not fit.
 */
#include "design/placement.h"

#include "design/designtable.h"

#include <algorithm>

namespace placement {

namespace {

QRect centredIn(const QRect &area, QSize size)
{
    // Example: a 1920x1080 area at the origin and an 800x600 size give x 560 and y 240; a size
    // larger than the area is cut down to the area.
    size = size.boundedTo(area.size());
    return QRect(area.left() + (area.width() - size.width()) / 2,
                 area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
}

// Returns -1 when there is no other screen; plan calls it only with two or more areas. On equal
// areas the lower index stays, because the comparison is strict.
int largestOther(const std::vector<QRect> &screens, int except)
{
    int best = -1;
    for (int i = 0; i < int(screens.size()); ++i) {
        if (i == except)
            continue;
        // Widened to 64 bits so that width times height cannot overflow int.
        const auto area = [](const QRect &r) { return qint64(r.width()) * r.height(); };
        if (best < 0 || area(screens[i]) > area(screens[best]))
            best = i;
    }
    return best;
}

// The frame moved onto another screen at the same offset, kept inside it.
QRect carriedTo(const QRect &frame, const QRect &from, const QRect &to)
{
    return keptInside(frame.translated(to.topLeft() - from.topLeft()), to);
}

// The host view beside the board on one screen, never over it: on the side
// with room for all of it, else on the side with more room, smaller; with
// too little room on both sides the board moves to the left edge first.
void besideTheBoard(const QRect &area, QSize size, Plan &plan)
{
    size = size.boundedTo(area.size());
    QRect &board = plan.boardFrame;
    auto roomRight = [&] { return area.right() - board.right(); };
    auto roomLeft = [&] { return board.left() - area.left(); };
    // Example: a 1920-wide area and a 1600-wide board at x 160 leave 160 pixels on each side, less
    // than min(width, 320); the board moves to x 0, and 320 pixels are free on the right.
    if (std::max(roomRight(), roomLeft()) < std::min(size.width(), kMinHostWidth))
        board.moveLeft(area.left());
    int x;
    int width = size.width();
    // The right side is taken when the view fits there or has at least as much room as the left.
    // The floor of 1 keeps the width positive when the right side has no room.
    if (roomRight() >= width || roomRight() >= roomLeft()) {
        width = std::min(width, std::max(roomRight(), 1));
        x = board.right() + 1;
    } else {
        width = std::min(width, roomLeft());
        x = board.left() - width;
    }
    // The view's height is already bounded to the area, so the upper clamp limit is never below
    // area.top() and the clamp stays valid.
    const int y = std::clamp(board.top(), area.top(), area.bottom() + 1 - size.height());
    plan.hostGeometry = QRect(x, y, width, size.height());
}

} // namespace

QRect keptInside(const QRect &frame, const QRect &area)
{
    QRect moved = frame;
    // std::max keeps clamp's lower limit at or below its upper one when the frame is larger than
    // the area: a 2000-wide frame in a 1920-wide area at 0 gets an upper limit of max(0, -80) = 0,
    // so left is 0.
    moved.moveLeft(
        std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
    moved.moveTop(
        std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    return moved;
}

QMargins frameAround(const QRect &frame, const QRect &client)
{
    if (!frame.contains(client))
        return {};
    // No window manager draws an edge wider than a quarter of the window.
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const int widest = std::max({margins.left(), margins.top(), margins.right(), margins.bottom()});
    // Example: a 400x300 client with an 80-pixel edge gives 320 > 300, so no margins are returned.
    if (widest * 4 > std::min(client.width(), client.height()))
        return {};
    return margins;
}

Opening opening(const QRect &area, const QMargins &frame, const QRect &client)
{
    Opening open;
    // The client must fit inside the area minus the frame's edges; capping the scale at 1.0 means
    // opening only ever shrinks the design.
    const QSize room = area.size().shrunkBy(frame);
    QSize size = client.size();
    if (size.width() > room.width() || size.height() > room.height()) {
        open.scale = std::min(1.0, design::fittingScale(room));
        size = design::clientSize(open.scale).boundedTo(room); // rounding never pushes it out
    }
    // Adding the margins before keptInside keeps the whole frame inside the area, not just the
    // client.
    open.client = keptInside(QRect(client.topLeft(), size).marginsAdded(frame), area).marginsRemoved(frame);
    return open;
}

Wanted afterKey(Wanted wanted, Key key, int screenCount)
{
    // A count of zero also counts as one screen.
    const bool oneScreen = screenCount < 2;
    switch (key) {
    case Key::ToggleFullScreen:
        wanted.fullScreen = !wanted.fullScreen;
        break;
    case Key::EnterFullScreen:
        wanted.fullScreen = true;
        break;
    case Key::LeaveFullScreen:
        wanted.fullScreen = false;
        break;
    case Key::ToggleHostView:
        wanted.hostView = !wanted.hostView;
        // Opening the host view sets full screen on when there are two or more screens and off on
        // one; closing it leaves full screen as it was.
        if (wanted.hostView)
            wanted.fullScreen = !oneScreen; // one screen: the board leaves full screen to make room
        return wanted;
    }
    // With one screen, any key that leaves the board in full screen closes the host view.
    if (oneScreen && wanted.fullScreen)
        wanted.hostView = false; // the room would see it: the board takes the screen
    return wanted;
}

Plan plan(const Screens &screens, const Wanted &wanted, const Board &board, QSize hostSize)
{
    Plan plan;
    plan.boardFrame = board.frame;
    plan.boardFullScreen = wanted.fullScreen;
    plan.hostView = wanted.hostView;
    const std::vector<QRect> &areas = screens.areas;
    if (areas.empty())
        return plan;
    const int last = int(areas.size()) - 1;
    // Screen numbers are clamped, so a screen number past the last area still names a screen.
    const int hostSide = std::clamp(screens.hostSide, 0, last);
    plan.boardScreen = std::clamp(board.screen, 0, last);
    // A full-screen board's frame is passed through unchanged, since the frame is used only when
    // the board is not full screen.
    if (!plan.boardFullScreen)
        plan.boardFrame = keptInside(board.frame, areas[size_t(plan.boardScreen)]);
    if (!wanted.hostView)
        return plan;

    if (areas.size() == 1) {
        // With one screen the board leaves full screen whatever was wanted, and hostShowsAnswers
        // stays false.
        plan.boardFullScreen = false;
        plan.hostScreen = 0;
        besideTheBoard(areas[0], hostSize, plan);
        return plan;
    }
    const bool hostViewStays =
        screens.hostViewOn >= 0 && screens.hostViewOn <= last && screens.hostViewOn != plan.boardScreen;
    const int hostScreen = hostViewStays ? screens.hostViewOn : hostSide;
    plan.hostScreen = hostScreen;
    plan.hostShowsAnswers = true;
    plan.hostGeometry = centredIn(areas[size_t(hostScreen)], hostSize);
    // Example: a board at (100,100) on a host screen at (0,0), with a 1920-wide screen to its
    // right, is carried to (2020,100) and then kept inside that screen.
    if (plan.boardScreen == hostScreen) {
        const int room = largestOther(areas, hostScreen);
        plan.boardFrame = carriedTo(board.frame, areas[size_t(hostScreen)], areas[size_t(room)]);
        plan.boardScreen = room;
    }
    return plan;
}

} // namespace placement
