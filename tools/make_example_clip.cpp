// Writes the demo round's clip: seven notes going up, one for each colour of
// the rainbow, the answer to question 9 (examples/1/9o.ogg). The Ogg file is
// committed; run this after changing it:
//   make_example_clip examples/1/9o.ogg

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_example_clip FILE.ogg\n");
        return 2;
    }
    constexpr int rate = 44100;
    constexpr double note = 0.34, pi = 3.14159265358979323846;
    // C major from C5 up to B5.
    const double notes[] = {523.25, 587.33, 659.25, 698.46, 783.99, 880.00, 987.77};
    std::vector<float> samples;
    for (double hz : notes) {
        const int frames = int(rate * note);
        for (int i = 0; i < frames; ++i) {
            const double t = double(i) / rate;
            // A plucked tone: a quick attack and a decay, two harmonics.
            const double envelope = std::min(1.0, t / 0.01) * std::exp(-4.0 * t);
            samples.push_back(
                float(0.4 * envelope * (std::sin(2 * pi * hz * t) + 0.3 * std::sin(4 * pi * hz * t))));
        }
    }
    samples.resize(samples.size() + rate / 2, 0.0f); // the last note rings out

    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE *file = sf_open(argv[1], SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "make_example_clip: %s: %s\n", argv[1], sf_strerror(nullptr));
        return 1;
    }
    double quality = 0.3;
    sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    const sf_count_t written = sf_writef_float(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
    return written == sf_count_t(samples.size()) ? 0 : 1;
}
