#pragma once

#include "check/roundcheck.h"

#include <QStringList>

#include <vector>

// The evening-before look at a music round's clips: each question's and
// answer's clip with its length and loudness, decoded exactly as the game
// will decode it, and the sound files in the folder that no question will
// ever play.
namespace check {

struct ClipReport
{
    QStringList lines; // the listing, empty when the round's folder holds no sound files
    std::vector<Warning> warnings;
};

ClipReport checkClips(const QString &roundName);

// "3:07", rounded to the second; a clip under half a second is "0:01", not
// nothing.
QString clipLength(double seconds);
// "−18,2 LUFS" with a Russian decimal comma and a true minus sign.
QString loudnessText(double lufs);

} // namespace check
