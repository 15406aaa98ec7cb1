// Where the board and the host view go, over the screens hosts have and
// every order of the keys that move windows.

#include "design/designtable.h"
#include "design/placement.h"

#include <QtTest>

using placement::Key;
using Areas = std::vector<QRect>;
Q_DECLARE_METATYPE(Areas)
Q_DECLARE_METATYPE(QMargins)

namespace {

// The laptop sits at the origin and the projector starts at x 1280, just right of it, so together
// they form one 3200-wide desktop.
const QRect kLaptop(0, 0, 1280, 800);
const QRect kProjector(1280, 0, 1920, 1080);
// The host view's size passed to every plan in these tests.
const QSize kHostSize(760, 640);

// The board's frame where the program first shows it on a screen.
QRect designedFrame(const QRect &area)
{
    // On kProjector this gives (1280, 24) with size 821x760: 24 px below the area's top-left
    // corner, at a fixed size whatever the screen.
    return QRect(area.topLeft() + QPoint(0, 24), QSize(821, 760));
}

// Holds the state left by the last key a press() call handled. With no keys, wanted and plan keep
// whatever Walk's default construction gives them.
struct Walk
{
    placement::Wanted wanted;
    placement::Board board;
    placement::Plan plan;
};

// Presses keys in order, the board moving where each plan puts it.
Walk press(const placement::Screens &screens, int boardOn, const std::vector<Key> &keys)
{
    Walk walk;
    // boardOn must index screens.areas. The board starts at the designed frame on that screen.
    walk.board = {boardOn, designedFrame(screens.areas[size_t(boardOn)])};
    for (Key key : keys) {
        // afterKey is given the screen count along with the previous wanted state and the key.
        walk.wanted = placement::afterKey(walk.wanted, key, int(screens.areas.size()));
        walk.plan = placement::plan(screens, walk.wanted, walk.board, kHostSize);
        // The plan's board position is fed back, so the next key is planned from where the last
        // plan put the board. Without this, every key would start again from the designed frame.
        walk.board = {walk.plan.boardScreen, walk.plan.boardFrame};
    }
    return walk;
}

QString describe(const std::vector<Key> &keys)
{
    // Indexed by the key's integer value, so a name is right only if Key's values run 0 to 3 in
    // this order.
    static const char *names[] = {"F11", "F5", "Esc", "F12"};
    QStringList out;
    for (Key key : keys)
        out << QLatin1String(names[int(key)]);
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestPlacement : public QObject
{
    Q_OBJECT

private slots:
    void neverAnAnswerOnTheRoomsScreenNorOverTheBoard_data()
    {
        QTest::addColumn<Areas>("areas");
        // Separate X screens each have their own origin.
        QTest::newRow("one laptop screen") << Areas{kLaptop};
        QTest::newRow("one 1366 screen") << Areas{QRect(0, 0, 1366, 768)};
        QTest::newRow("one 1920 screen") << Areas{QRect(0, 0, 1920, 1080)};
        QTest::newRow("one 1024 screen") << Areas{QRect(0, 0, 1024, 768)};
        // Both rects start at (0, 0), so their coordinates overlap instead of lying side by side.
        QTest::newRow("two X screens") << Areas{kLaptop, QRect(0, 0, 1920, 1080)};
        QTest::newRow("two monitors") << Areas{kLaptop, kProjector};
        QTest::newRow("two monitors, projector first") << Areas{kProjector, kLaptop};
        QTest::newRow("three monitors") << Areas{kLaptop, kProjector, QRect(3200, 0, 1024, 768)};
    }
    void neverAnAnswerOnTheRoomsScreenNorOverTheBoard()
    {
        QFETCH(Areas, areas);
        const int n = int(areas.size());
        const Key keys[] = {Key::ToggleFullScreen, Key::EnterFullScreen, Key::LeaveFullScreen,
                            Key::ToggleHostView};
        // Every sequence of up to four keys, from every screen, with either
        // screen the host's.
        std::vector<std::vector<Key>> sequences = {{}};
        // Each round extends only the sequences one key shorter than the round's length. This
        // gives 1 + 4 + 16 + 64 + 256 = 341 sequences, the empty one included.
        for (int length = 1; length <= 4; ++length) {
            // The count is taken before anything is appended, so sequences added in this round are
            // not extended again in the same round.
            const size_t from = sequences.size();
            for (size_t i = 0; i < from; ++i) {
                if (int(sequences[i].size()) != length - 1)
                    continue;
                for (Key key : keys) {
                    auto next = sequences[i];
                    next.push_back(key);
                    sequences.push_back(next);
                }
            }
        }
        // With one screen this leaves a single case, host side 0 and board on 0, for each
        // sequence.
        for (int hostSide = 0; hostSide < n; ++hostSide) {
            for (int boardOn = 0; boardOn < n; ++boardOn) {
                for (const auto &sequence : sequences) {
                    // Only the areas and the host's side are given; the third member seen in
                    // screensChangedMidGame keeps its default.
                    const placement::Screens screens{areas, hostSide};
                    const placement::Plan p = press(screens, boardOn, sequence).plan;
                    const QString where = QStringLiteral("host side %1, board on %2, keys %3")
                                              .arg(hostSide)
                                              .arg(boardOn)
                                              .arg(describe(sequence));
                    // Plans without a host view have nothing to check.
                    if (!p.hostView)
                        continue;
                    QVERIFY2(areas[size_t(p.hostScreen)].contains(p.hostGeometry), qPrintable(where));
                    // Answers may be shown only on a screen the board is not on.
                    if (p.hostShowsAnswers)
                        QVERIFY2(p.hostScreen != p.boardScreen, qPrintable(where));
                    // When the two windows share a screen, the board must not be full screen and
                    // the host view must not overlap its frame.
                    if (p.hostScreen == p.boardScreen) {
                        QVERIFY2(!p.boardFullScreen, qPrintable(where));
                        QVERIFY2(!p.hostGeometry.intersects(p.boardFrame), qPrintable(where));
                    }
                    // With more than one screen, the host view must always be on the host's side
                    // and always show answers.
                    if (n > 1) {
                        QVERIFY2(p.hostScreen == hostSide && p.hostShowsAnswers, qPrintable(where));
                    }
                }
            }
        }
    }

    // Keys travel as ints in a QList<int>, so the column needs no metatype for Key. Screen 0 is
    // the host's side in every row.
    void whereEachWindowEnds_data()
    {
        QTest::addColumn<Areas>("areas");
        QTest::addColumn<int>("boardOn");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("boardScreen");
        QTest::addColumn<bool>("boardFullScreen");
        QTest::addColumn<bool>("hostView");
        QTest::addColumn<QRect>("hostGeometry");

        const int f11 = int(Key::ToggleFullScreen), f5 = int(Key::EnterFullScreen),
                  esc = int(Key::LeaveFullScreen), f12 = int(Key::ToggleHostView);
        const Areas two{kLaptop, kProjector};
        // Centred on the 1280x800 laptop: (1280 - 760) / 2 = 260 and (800 - 640) / 2 = 80.
        const QRect centredOnLaptop(QPoint(260, 80), kHostSize);
        QTest::newRow("F12 first: board full screen on the projector")
            << two << 0 << QList<int>{f12} << 1 << true << true << centredOnLaptop;
        QTest::newRow("F5 then F12: the board leaves the laptop")
            << two << 0 << QList<int>{f5, f12} << 1 << true << true << centredOnLaptop;
        QTest::newRow("F12 then Esc: the board stays on the projector")
            << two << 0 << QList<int>{f12, esc} << 1 << false << true << centredOnLaptop;
        QTest::newRow("F12 twice: the board stays full screen")
            << two << 0 << QList<int>{f12, f12} << 1 << true << false << QRect();
        QTest::newRow("F11 alone: full screen where it is")
            << two << 0 << QList<int>{f11} << 0 << true << false << QRect();
        QTest::newRow("one screen, F12: beside the board")
            << Areas{QRect(0, 0, 1920, 1080)} << 0 << QList<int>{f12} << 0 << false << true
            << QRect(QPoint(821, 24), kHostSize);
        QTest::newRow("one 1280 screen, F12: the room that is left")
            << Areas{kLaptop} << 0 << QList<int>{f12} << 0 << false << true << QRect(821, 24, 459, 640);
        QTest::newRow("one screen, full screen, F12: full screen ends")
            << Areas{kLaptop} << 0 << QList<int>{f5, f12} << 0 << false << true << QRect(821, 24, 459, 640);
        QTest::newRow("one screen, host view open, F5: the board takes the screen")
            << Areas{kLaptop} << 0 << QList<int>{f12, f5} << 0 << true << false << QRect();
    }
    void whereEachWindowEnds()
    {
        QFETCH(Areas, areas);
        QFETCH(int, boardOn);
        QFETCH(QList<int>, keys);
        std::vector<Key> sequence;
        for (int key : keys)
            sequence.push_back(Key(key));
        const placement::Plan p = press({areas, 0}, boardOn, sequence).plan;
        QTEST(p.boardScreen, "boardScreen");
        QTEST(p.boardFullScreen, "boardFullScreen");
        QTEST(p.hostView, "hostView");
        // Rows without a host view carry a null rect that is never compared.
        if (p.hostView)
            QTEST(p.hostGeometry, "hostGeometry");
    }

    void theBoardOpensWhollyInsideTheScreen_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("expected"); // null: scaled down, anywhere inside
        // These margins add 2 px to the width and 25 px to the height around the client.
        const QMargins frame(1, 24, 1, 1);
        const QRect designed(QPoint(299, 93), design::clientSize());
        QTest::newRow("1280x1024: as designed") << QRect(0, 0, 1280, 1024) << frame << designed;
        QTest::newRow("1920x1080: as designed") << QRect(0, 0, 1920, 1080) << frame << designed;
        QTest::newRow("1366x768: moved up, its size kept")
            << QRect(0, 0, 1366, 768) << frame << QRect(QPoint(299, 768 - 1 - 734), design::clientSize());
        QTest::newRow("1024x768: moved up and left, its size kept")
            << QRect(0, 0, 1024, 768) << frame
            << QRect(QPoint(1024 - 1 - 819, 768 - 1 - 734), design::clientSize());
        // A 736-high area starting at y 32, below the panel.
        QTest::newRow("1366x768 under a 32 px panel: scaled down")
            << QRect(0, 32, 1366, 736) << frame << QRect();
        QTest::newRow("1024x768 under a 48 px panel: scaled down")
            << QRect(0, 0, 1024, 720) << frame << QRect();
        QTest::newRow("1024x600: scaled down") << QRect(0, 0, 1024, 600) << frame << QRect();
        // x 1281 is the area's left edge plus the 1 px left margin. y stays at the designed 93.
        QTest::newRow("a projector right of the laptop: moved onto it")
            << QRect(1280, 0, 1920, 1080) << frame << QRect(QPoint(1281, 93), design::clientSize());
    }
    void theBoardOpensWhollyInsideTheScreen()
    {
        QFETCH(QRect, area);
        QFETCH(QMargins, frame);
        QFETCH(QRect, expected);
        const QRect designed(QPoint(299, 93), design::clientSize());
        const placement::Opening open = placement::opening(area, frame, designed);
        // The client grown by the frame's margins must lie wholly inside the area.
        QVERIFY2(area.contains(open.client.marginsAdded(frame)),
                 "the board's frame is partly off the screen");
        if (expected.isNull()) {
            QVERIFY(open.scale < 1.0);
            QCOMPARE(open.client.size(), design::clientSize(open.scale));
            // As large as fits: one step larger would not.
            QVERIFY(design::clientSize(open.scale + 0.01).grownBy(frame).height() > area.height() ||
                    design::clientSize(open.scale + 0.01).grownBy(frame).width() > area.width());
        } else {
            // Exact comparison: an opening that fits must not be scaled at all.
            QCOMPARE(open.scale, 1.0);
            QCOMPARE(open.client, expected);
        }
    }

    void screensChangedMidGame_data()
    {
        QTest::addColumn<Areas>("areas");
        QTest::addColumn<int>("hostSide");
        QTest::addColumn<int>("hostViewOn");
        QTest::addColumn<int>("boardOn");
        QTest::addColumn<QRect>("boardFrame");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<int>("boardScreen");
        QTest::addColumn<bool>("boardFullScreen");
        QTest::addColumn<int>("hostScreen");
        QTest::addColumn<bool>("hostShowsAnswers");

        // The framed board at the designed position (299, 69), offset onto the projector's x
        // origin.
        const QRect onProjector(1280 + 299, 69, 821, 759);
        const QRect dp1(0, 0, 1920, 1080), hdmi1(1920, 0, 1920, 1080);
        // The board was full screen on the projector, the host view on the
        // laptop; the projector's cable is pulled. Qt puts the board on the
        // screen that is left, and the host asked for nothing new.
        QTest::newRow("projector unplugged")
            << Areas{kLaptop} << 0 << 0 << 0 << onProjector << false << 0 << false << 0 << false;
        // The board sits framed on the laptop while full screen is still wanted. The rows expect
        // it back on screen 1, full screen, with answers on the laptop.
        QTest::newRow("projector plugged back") << Areas{kLaptop, kProjector} << 0 << 0 << 0
                                                << QRect(0, 24, 821, 759) << true << 1 << true << 0 << true;
        // No panel-named output: the primary screen was the host's; it is
        // made the room's screen at the break.
        QTest::newRow("the room's screen made primary")
            << Areas{dp1, hdmi1} << 1 << 0 << 1 << QRect(1920 + 299, 69, 821, 759) << true << 1 << true << 0
            << true;
        // Same as the row before with the screen order reversed, so every expected index swaps.
        QTest::newRow("the room's screen made primary, projector first")
            << Areas{hdmi1, dp1} << 0 << 1 << 0 << QRect(1920 + 299, 69, 821, 759) << true << 0 << true << 1
            << true;
        // The host view's screen is gone: the host's side takes it.
        QTest::newRow("the host view's screen removed")
            << Areas{kLaptop, kProjector} << 0 << -1 << 1 << onProjector << true << 1 << true << 0 << true;
        // The laptop area shrinks to 1024x768. The expectations do not change, but the geometry
        // checks below must still hold on the smaller area.
        QTest::newRow("the laptop's panel made smaller")
            << Areas{QRect(0, 0, 1024, 768), kProjector} << 0 << 0 << 1 << onProjector << true << 1 << true
            << 0 << true;
    }
    void screensChangedMidGame()
    {
        QFETCH(Areas, areas);
        QFETCH(int, hostSide);
        QFETCH(int, hostViewOn);
        QFETCH(int, boardOn);
        QFETCH(QRect, boardFrame);
        QFETCH(bool, fullScreen);
        // hostViewOn is the screen index the host view was on. The "removed" row passes -1.
        placement::Screens screens{areas, hostSide, hostViewOn};
        // The wanted state is built from the row's full-screen flag and true.
        const placement::Plan p =
            placement::plan(screens, {fullScreen, true}, {boardOn, boardFrame}, kHostSize);
        QTEST(p.boardScreen, "boardScreen");
        QTEST(p.boardFullScreen, "boardFullScreen");
        QTEST(p.hostScreen, "hostScreen");
        QTEST(p.hostShowsAnswers, "hostShowsAnswers");
        // Whatever a row expects, both windows must stay inside their screens.
        QVERIFY(areas[size_t(p.boardScreen)].contains(p.boardFrame));
        QVERIFY(areas[size_t(p.hostScreen)].contains(p.hostGeometry));
        // The two windows must not overlap when they share a screen.
        if (p.hostScreen == p.boardScreen)
            QVERIFY(!p.hostGeometry.intersects(p.boardFrame));
    }

    // A 1024 screen leaves 100 px left and 103 px right of the board at x 100, both below the host
    // view's 760 width.
    void aBoardPushedToTheEdgeMakesRoom()
    {
        // 1024 wide, the board in the middle: no side has room enough, so
        // the board goes to the left edge and the host view takes the rest.
        const placement::Screens screens{{QRect(0, 0, 1024, 768)}, 0};
        const placement::Plan p =
            placement::plan(screens, {false, true}, {0, QRect(100, 0, 821, 760)}, kHostSize);
        QCOMPARE(p.boardFrame.left(), 0);
        QCOMPARE(p.hostGeometry.left(), 821);
        // That leaves 1024 - 821 = 203 px for the host view, narrower than kHostSize.
        QCOMPARE(p.hostGeometry.width(), 1024 - 821);
        QVERIFY(!p.hostShowsAnswers);
    }

    // The frame is what places the host view beside the board: a frame that
    // is not one (before the window manager told it) must not turn into
    // margins, or the host view grows by the board's size and covers it.
    void theWindowManagersFrame_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("client");
        QTest::addColumn<QMargins>("margins");
        const QRect client(300, 78, 819, 734);
        // Margins are the client's distance inside the frame: left 300 - 299 = 1, top 78 - 58 =
        // 20, right 1120 - 1119 = 1, bottom 817 - 812 = 5.
        QTest::newRow("openbox's edges") << QRect(299, 58, 821, 759) << client << QMargins(1, 20, 1, 5);
        QTest::newRow("no frame") << client << client << QMargins();
        // The 1x1 frame does not surround the client, so no margins are expected.
        QTest::newRow("not told yet: 1x1 at the corner") << QRect(299, 58, 1, 1) << client << QMargins();
        // Same size as the client's frame but at the origin, not around the client, so no margins
        // are expected.
        QTest::newRow("beside the client") << QRect(0, 0, 821, 759) << client << QMargins();
        // This frame surrounds the client, but its left and top distances would be 300 and 78 px,
        // yet no margins are expected.
        QTest::newRow("wider than a window's edge") << QRect(0, 0, 1280, 800) << client << QMargins();
    }

    void theWindowManagersFrame()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, client);
        QTEST(placement::frameAround(frame, client), "margins");
    }
};

// Runs the tests under a QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(TestPlacement)
#include "tst_placement.moc"
