#include "check/clips/clipmeasure.h"

#include "clips/clipdecode.h"
#include "sound/audioformat.h"

#include <cmath>

namespace check {

Outcome<ClipFacts> measureClip(const QString &path)
{
    clips::Limits limits;
    // Room for the longest clip allowed, so a long one is refused for its
    // length, as the game refuses it, and not for the memory.
    limits.maxDecodedBytes =
        clips::decodedBytes(qint64(std::ceil((limits.maxSeconds + 1) * audioformat::sampleRate)));
    const auto decoded = clips::decodeClip(path, audioformat::sampleRate, limits);
    if (!decoded)
        return Outcome<ClipFacts>::failure(decoded.error);
    return ClipFacts{decoded.value->seconds(), decoded.value->loudness, decoded.value->source};
}

} // namespace check
