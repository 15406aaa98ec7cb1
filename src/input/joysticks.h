#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

struct SDL_Thread;

// Joysticks and game controllers, read through SDL's joystick API on a
// thread of its own, whether or not a window of the program has the focus.
// They may be plugged in and out at any time. A button acts once when it
// goes down, however long it is held.
class JoystickWatch : public QObject
{
    Q_OBJECT

public:
    // SDL's joysticks are started here, on the calling thread, reading or
    // not; the thread that reads them runs only while reading.
    explicit JoystickWatch(QObject *parent = nullptr, bool reading = true);
    ~JoystickWatch() override;

    // The reading thread wakes about every millisecond: it runs only while
    // someone needs the presses. Presses made while not reading are lost.
    void setReading(bool on);
    bool reading() const { return m_thread != nullptr; }

    // Why joysticks cannot be read (Russian); empty while they can.
    QString problem() const { return m_problem; }
    // "name (GUID)" of each joystick plugged in; none while not reading.
    QStringList connected() const;

    // Milliseconds on the clock presses are timed with (steady, as
    // buzzers::steadyMs()).
    static qint64 nowMs();

signals:
    // On this object's thread. at: when SDL read the press, nowMs()'s clock.
    void pressed(const QString &guid, int button, qint64 at);
    void devicesChanged();

private:
    struct Shared;
    static int run(void *data);
    void stopReading();

    std::shared_ptr<Shared> m_shared;
    bool m_started = false; // SDL's joysticks
    SDL_Thread *m_thread = nullptr;
    QString m_problem;
};
