#pragma once

#include "clips/clipdecode.h"
#include "clips/roundclips.h"

#include <QObject>
#include <QString>

#include <memory>

// The loaded round's clips, decoded ahead on a thread of their own as soon
// as the round loads, questions first, within a memory budget: the clip
// the host picks is then ready to play at once. A clip asked for before its
// turn goes first; one past the budget is decoded when asked for, in place
// of clips of other places. The event thread never waits for a decode.
class ClipLibrary : public QObject
{
    Q_OBJECT

public:
    // Decoded at rate (the output's); budget: the decoded clips' samples.
    explicit ClipLibrary(int rate, qint64 budgetBytes = kDefaultBudget, QObject *parent = nullptr);
    ~ClipLibrary() override;

    static constexpr qint64 kDefaultBudget = 1024LL * 1024 * 1024;
    // The budget on this machine: kDefaultBudget, or a quarter of the memory
    // the system has available if that is less (a laptop with a browser
    // open), never under 128 MiB: about half an hour of clips.
    static qint64 budgetHere();

    // The round's folder read again and every clip queued; the last round's
    // clips are let go (a clip still playing keeps its own samples).
    void roundLoaded(const QString &roundName);
    const clips::Listing &listing() const { return m_listing; }

    struct Entry
    {
        enum class State { None, Waiting, Ready, Failed };
        State state = State::None;
        QString fileName;
        std::shared_ptr<const clips::Clip> clip; // with Ready
        QString problem;                         // with Failed: the host's message
    };
    Entry entry(clips::Key key) const;
    // The clip is wanted now: it goes first, and room is made for it.
    void want(clips::Key key);
    // The decoded clips' samples, in bytes.
    qint64 bytesHeld() const;

signals:
    // A clip was decoded or failed.
    void changed(int index);

private:
    struct Shared;
    void take(int generation, int index, Outcome<clips::Clip> outcome);
    void queueNext();

    int m_rate;
    qint64 m_budget;
    clips::Listing m_listing;
    std::array<Entry, pictures::kSlots> m_entries;
    int m_generation = 0;
    int m_wanted = -1; // the place asked for, until it is decoded
    std::shared_ptr<Shared> m_shared;
};
