#pragma once

#include "base/outcome.h"

#include <QString>

// One clip decoded exactly as the game will decode it, reduced to what the
// check says of it; the samples are dropped at once, so the check holds one
// clip's at a time however many the round has.
namespace check {

struct ClipFacts
{
    double seconds = 0;
    double loudness = 0; // LUFS as measured before the gain; -inf: too quiet or short to measure
    QString source;      // "MP3, 44100 Гц, стерео"
};

// The host's message (naming the file and the cause) when the game would not
// play it. Only the length limits it: how much memory the game has left on
// the evening is not known here.
Outcome<ClipFacts> measureClip(const QString &path);

} // namespace check
