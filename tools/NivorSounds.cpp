// nivor-sounds: synthesises the console's and the teleprinter's sound effects as
// 16-bit PCM mono WAV files at 22050 Hz into the folder named on the command line.
// Everything is made from sine partials, filtered noise and envelopes, with a fixed
// random seed, so the files come out the same on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

Samples silence(double seconds) {
    return Samples(static_cast<size_t>(seconds * kRate), 0.0);
}

struct Noise {
    std::uint32_t state;
    double next() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1u << 23) - 1.0;
    }
};

// A two-pole resonator: rings at a frequency when struck by noise or a click.
struct Resonator {
    double a1, a2, gain, y1 = 0, y2 = 0;
    Resonator(double freq, double decaySeconds) {
        const double r = std::exp(-1.0 / (decaySeconds * kRate));
        a1 = 2 * r * std::cos(2 * kPi * freq / kRate);
        a2 = -r * r;
        gain = 1 - r;
    }
    double step(double x) {
        const double y = gain * x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Adds a decaying sine partial starting at a time.
void addPartial(Samples &s, double at, double freq, double amp, double decay) {
    const size_t start = static_cast<size_t>(at * kRate);
    for (size_t i = start; i < s.size(); ++i) {
        const double t = double(i - start) / kRate;
        s[i] += amp * std::exp(-t / decay) * std::sin(2 * kPi * freq * t);
    }
}

// A mechanical strike: a burst of noise through resonators of the struck parts.
void addStrike(Samples &s, Noise &noise, double at, double amp, double burst,
               const std::vector<std::pair<double, double>> &modes) {
    std::vector<Resonator> rs;
    for (const auto &m : modes)
        rs.emplace_back(m.first, m.second);
    const size_t start = static_cast<size_t>(at * kRate);
    for (size_t i = start; i < s.size(); ++i) {
        const double t = double(i - start) / kRate;
        const double x = t < burst ? noise.next() * (1 - t / burst) : 0.0;
        double y = x * 0.25;
        for (Resonator &r : rs)
            y += r.step(x) * 6.0;
        s[i] += amp * y;
    }
}

// Short fades at both ends keep the player from clicking at the edges.
void fadeEdges(Samples &s, double inSeconds, double outSeconds) {
    const size_t in = static_cast<size_t>(inSeconds * kRate);
    const size_t out = static_cast<size_t>(outSeconds * kRate);
    for (size_t i = 0; i < in && i < s.size(); ++i)
        s[i] *= double(i) / in;
    for (size_t i = 0; i < out && i < s.size(); ++i)
        s[s.size() - 1 - i] *= double(i) / out;
}

void normalise(Samples &s, double peak) {
    double m = 0;
    for (double v : s)
        m = std::max(m, std::abs(v));
    if (m > 0)
        for (double &v : s)
            v *= peak / m;
}

Samples beep() {
    Samples s = silence(0.16);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kRate;
        // A soft square: the fundamental with a little of the odd harmonics.
        s[i] = std::sin(2 * kPi * 880 * t) + 0.25 * std::sin(2 * kPi * 2640 * t) +
               0.08 * std::sin(2 * kPi * 4400 * t);
    }
    fadeEdges(s, 0.005, 0.03);
    normalise(s, 0.5);
    return s;
}

// The dial running back under its governor: a whirr with ten pulse-contact clicks.
Samples dial() {
    Samples s = silence(0.9);
    Noise noise{0x0d1a1u};
    const double run = 0.82;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kRate;
        if (t > run)
            break;
        // The governor hums at a rate that sags slightly as the spring unwinds.
        const double f = 95 - 12 * t;
        const double hum = 0.5 * std::sin(2 * kPi * f * t) + 0.3 * std::sin(2 * kPi * 2 * f * t) +
                           0.15 * noise.next();
        const double env = std::min(1.0, t / 0.03) * std::min(1.0, (run - t) / 0.04);
        s[i] += 0.22 * hum * env;
    }
    for (int k = 0; k < 10; ++k)
        addStrike(s, noise, 0.03 + k * 0.08, 0.8, 0.002, {{2300, 0.006}, {4100, 0.003}});
    // The finger stop's knock at the end.
    addStrike(s, noise, run, 1.2, 0.004, {{420, 0.03}, {1500, 0.012}});
    fadeEdges(s, 0.002, 0.02);
    normalise(s, 0.6);
    return s;
}

// A type bar hitting the platen: a sharp clack with a short metallic ring.
Samples print() {
    Samples s = silence(0.12);
    Noise noise{0x7e1e7u};
    addStrike(s, noise, 0.0, 1.0, 0.003, {{1850, 0.012}, {3300, 0.008}, {260, 0.02}});
    addStrike(s, noise, 0.045, 0.35, 0.002, {{900, 0.01}});
    fadeEdges(s, 0.0005, 0.02);
    normalise(s, 0.7);
    return s;
}

// The carriage steps without a type bar striking: a duller, lower knock.
Samples space() {
    Samples s = silence(0.08);
    Noise noise{0x5bacu};
    addStrike(s, noise, 0.0, 1.0, 0.004, {{520, 0.015}, {1200, 0.008}});
    fadeEdges(s, 0.0005, 0.015);
    normalise(s, 0.5);
    return s;
}

// The platen turning one line: a ratchet click, a short roll and a detent.
Samples linefeed() {
    Samples s = silence(0.2);
    Noise noise{0x11feedu};
    addStrike(s, noise, 0.0, 0.8, 0.003, {{1600, 0.01}, {3000, 0.004}});
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kRate;
        if (t > 0.01 && t < 0.13)
            s[i] += 0.08 * noise.next() * std::sin(kPi * (t - 0.01) / 0.12);
    }
    addStrike(s, noise, 0.13, 1.0, 0.003, {{700, 0.02}, {2100, 0.006}});
    fadeEdges(s, 0.0005, 0.03);
    normalise(s, 0.6);
    return s;
}

// The carriage running back: a falling slide of rattles that ends against its stop.
Samples carriageReturn() {
    Samples s = silence(0.38);
    Noise noise{0xca88u};
    Resonator body(650, 0.01);
    const double run = 0.3;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / kRate;
        if (t > run)
            break;
        const double rattle = 0.5 + 0.5 * std::sin(2 * kPi * (60 - 80 * t) * t);
        const double env = std::min(1.0, t / 0.02) * (0.6 + 0.4 * t / run);
        s[i] += 0.5 * body.step(noise.next()) * 8 * rattle * env;
    }
    addStrike(s, noise, run, 1.5, 0.006, {{300, 0.04}, {1100, 0.015}, {2600, 0.006}});
    fadeEdges(s, 0.002, 0.03);
    normalise(s, 0.7);
    return s;
}

// A struck bell: inharmonic partials that fade at different rates.
Samples bell(double fundamental, double seconds, double strikeAmp) {
    Samples s = silence(seconds);
    const double ratios[] = {0.5, 1.0, 1.19, 1.56, 2.0, 2.51, 2.66, 3.01};
    const double amps[] = {0.35, 1.0, 0.55, 0.35, 0.45, 0.25, 0.2, 0.15};
    for (int k = 0; k < 8; ++k)
        addPartial(s, 0.0, fundamental * ratios[k], amps[k], seconds * 0.6 / (1 + k * 0.6));
    Noise noise{0xbe11u};
    addStrike(s, noise, 0.0, strikeAmp, 0.002, {{fundamental * 3.7, 0.004}});
    fadeEdges(s, 0.0005, 0.04);
    normalise(s, 0.6);
    return s;
}

bool writeWav(const std::string &path, const Samples &s) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "nivor-sounds: cannot write %s\n", path.c_str());
        return false;
    }
    auto u32 = [f](std::uint32_t v) {
        const unsigned char b[4] = {
            static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
            static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [f](std::uint16_t v) {
        const unsigned char b[2] = {static_cast<unsigned char>(v),
                                    static_cast<unsigned char>(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    const auto dataBytes = static_cast<std::uint32_t>(s.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    for (double v : s)
        u16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767))));
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: nivor-sounds <Sounds folder>\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    bool ok = true;
    ok &= writeWav(dir + "Beep.wav", beep());
    ok &= writeWav(dir + "Dial.wav", dial());
    ok &= writeWav(dir + "Print.wav", print());
    ok &= writeWav(dir + "Space.wav", space());
    ok &= writeWav(dir + "Linefeed.wav", linefeed());
    ok &= writeWav(dir + "C_return.wav", carriageReturn());
    ok &= writeWav(dir + "Bell.wav", bell(1040, 0.4, 0.6));
    ok &= writeWav(dir + "TeleprinterBell.wav", bell(2350, 0.3, 0.3));
    return ok ? 0 : 1;
}
