#include "clips/cliplibrary.h"

#include <QFile>
#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// The decoding thread's side: one job at a time, handed over by the event
// thread, which alone decides what to decode next. The thread outlives the
// library if a decode is under way when it goes; it then drops the result.
struct ClipLibrary::Shared
{
    struct Job
    {
        int generation = 0;
        int index = 0;
        QString path;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::optional<Job> job;
    bool busy = false; // a job handed over and not yet answered
    std::atomic<bool> quit{false};
    ClipLibrary *receiver = nullptr; // cleared under mutex when the library goes
    int rate = 0;
    // The generation of the round loaded now: a decode for another one stops.
    std::atomic<int> current{0};

    static void run(std::shared_ptr<Shared> self)
    {
        std::unique_lock<std::mutex> lock(self->mutex);
        for (;;) {
            self->wake.wait(lock, [&] { return self->quit || self->job.has_value(); });
            if (self->quit)
                return;
            const Job job = *std::exchange(self->job, std::nullopt);
            lock.unlock();
            // Room for the longest clip the game plays, ten minutes.
            clips::Limits limits;
            limits.maxDecodedBytes = clips::decodedBytes(qint64(limits.maxSeconds + 1) * self->rate);
            // A round typed anew (each letter of its name loads one) does
            // not wait for the last round's long clip.
            limits.stop = [self = self.get(), generation = job.generation] {
                return self->current.load() != generation || self->quit.load();
            };
            Outcome<clips::Clip> outcome = clips::decodeClip(job.path, self->rate, limits);
            lock.lock();
            if (!self->receiver)
                return;
            auto result = std::make_shared<Outcome<clips::Clip>>(std::move(outcome));
            ClipLibrary *receiver = self->receiver;
            QMetaObject::invokeMethod(
                receiver,
                [receiver, job, result] { receiver->take(job.generation, job.index, std::move(*result)); },
                Qt::QueuedConnection);
        }
    }
};

qint64 ClipLibrary::budgetHere()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return kDefaultBudget;
    for (const QByteArray &line : meminfo.readAll().split('\n')) {
        if (!line.startsWith("MemAvailable:"))
            continue;
        bool ok = false;
        const qint64 kib = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
        if (ok)
            return std::clamp<qint64>(kib * 1024 / 4, 128LL * 1024 * 1024, kDefaultBudget);
    }
    return kDefaultBudget;
}

ClipLibrary::ClipLibrary(int rate, qint64 budgetBytes, QObject *parent)
    : QObject(parent), m_rate(rate), m_budget(budgetBytes), m_shared(std::make_shared<Shared>())
{
    m_shared->receiver = this;
    m_shared->rate = rate;
    std::thread(&Shared::run, m_shared).detach();
}

ClipLibrary::~ClipLibrary()
{
    const std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->receiver = nullptr;
    m_shared->quit = true;
    m_shared->wake.notify_all();
}

void ClipLibrary::roundLoaded(const QString &roundName)
{
    ++m_generation;
    m_shared->current = m_generation;
    m_listing = clips::findClips(roundName);
    for (int i = 0; i < pictures::kSlots; ++i) {
        const clips::Place &place = m_listing.places[size_t(i)];
        Entry entry;
        entry.fileName = place.fileName;
        if (!place.fileName.isEmpty()) {
            entry.state = place.problem.isEmpty() ? Entry::State::Waiting : Entry::State::Failed;
            entry.problem = place.problem;
        }
        m_entries[size_t(i)] = entry;
    }
    {
        // The last round's next clip is not wanted now, unless its decode
        // is under way: its answer is then dropped.
        const std::lock_guard<std::mutex> lock(m_shared->mutex);
        if (m_shared->job) {
            m_shared->job.reset();
            m_shared->busy = false;
        }
    }
    m_wanted = -1;
    queueNext();
}

ClipLibrary::Entry ClipLibrary::entry(clips::Key key) const
{
    if (key.number < 1 || key.number > pictures::kSlots / 2)
        return {};
    return m_entries[size_t(key.index())];
}

qint64 ClipLibrary::bytesHeld() const
{
    qint64 bytes = 0;
    for (const Entry &e : m_entries)
        if (e.clip)
            bytes += qint64(e.clip->samples.size() * sizeof(int16_t));
    return bytes;
}

void ClipLibrary::want(clips::Key key)
{
    if (key.number < 1 || key.number > pictures::kSlots / 2)
        return;
    const int index = key.index();
    if (m_entries[size_t(index)].state != Entry::State::Waiting)
        return;
    m_wanted = index;
    // Room for it: the other places' clips go until it fits (they are
    // decoded again if they are wanted later).
    for (int i = 0; i < pictures::kSlots && bytesHeld() >= m_budget; ++i) {
        Entry &e = m_entries[size_t(i)];
        if (i != index && e.state == Entry::State::Ready) {
            e.clip.reset();
            e.state = Entry::State::Waiting;
        }
    }
    queueNext();
}

void ClipLibrary::queueNext()
{
    const std::lock_guard<std::mutex> lock(m_shared->mutex);
    if (m_shared->busy)
        return; // the answer to the job under way asks again
    int next = -1;
    if (m_wanted >= 0 && m_entries[size_t(m_wanted)].state == Entry::State::Waiting) {
        next = m_wanted;
    } else if (bytesHeld() < m_budget) {
        for (int i = 0; i < pictures::kSlots && next < 0; ++i)
            if (m_entries[size_t(i)].state == Entry::State::Waiting)
                next = i;
    }
    if (next < 0)
        return;
    m_shared->job = Shared::Job{m_generation, next, m_listing.places[size_t(next)].path};
    m_shared->busy = true;
    m_shared->wake.notify_all();
}

void ClipLibrary::take(int generation, int index, Outcome<clips::Clip> outcome)
{
    {
        const std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->busy = false;
    }
    if (generation == m_generation && m_entries[size_t(index)].state == Entry::State::Waiting) {
        Entry &e = m_entries[size_t(index)];
        if (outcome.value) {
            e.clip = std::make_shared<const clips::Clip>(std::move(*outcome.value));
            e.state = Entry::State::Ready;
        } else {
            e.problem = outcome.error;
            e.state = Entry::State::Failed;
        }
        if (m_wanted == index)
            m_wanted = -1;
        emit changed(index);
    }
    queueNext();
}
