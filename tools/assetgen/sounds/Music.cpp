/*
 * Turns pieces written as text into stereo loops. renderMusic finds a piece by name and hands it
 * to a fresh Arranger, which walks the bars: it parses the bar's chords, plays the melody text,
 * then adds the accompaniment chosen by the piece's style. Both parts place notes by sixteenth
 * steps and mix into one buffer, which is levelled once at the end. They read the current bar's
 * number and chords from members, so those must be set first. A malformed note or a bar of the
 * wrong length ends the program.
 */
#include "tools/assetgen/sounds/Music.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "tools/assetgen/sounds/Synth.h"

namespace sounds {

namespace {

// Selects both the melody's instruments and the backing pattern, so a new value needs a case in
// melody and in accompany.
enum class Style { Menu, Play, Endless, Roulette };

// The number of chords sets the length of the loop. The melody needs at least as many bars, since
// render looks them up with at(), which throws when one is absent.
struct Piece {
    const char* name;
    Style style;
    // Beats are quarter notes, four sixteenth steps long.
    double bpm;
    uint32_t seed;
    std::vector<const char*> chords;  // per bar: "F" or two halves "Bb C"
    std::vector<const char*> melody;  // per bar: NOTE/sixteenths ..., "." rests
};

// 16 bars each; the last bar leads back into the first.
const Piece kPieces[] = {
    {"Menu",
     Style::Menu,
     104,
     11,
     {"F", "Dm", "Bb", "C", "F", "Am", "Bb C", "F", "Bb", "C", "Am", "Dm", "Bb", "C", "Bb C", "F"},
     {"A4/4 C5/4 F5/6 E5/2", "D5/4 F5/4 A5/8", "G5/4 F5/4 D5/4 Bb4/4", "C5/6 D5/2 E5/4 G5/4", "A5/4 G5/4 F5/4 C5/4",
      "E5/4 A5/4 C6/8", "Bb5/4 A5/4 G5/4 E5/4", "F5/12 ./4", "D6/4 C6/4 Bb5/4 A5/4", "G5/4 A5/2 G5/2 E5/8",
      "C6/4 B5/4 A5/4 E5/4", "F5/4 E5/2 D5/2 A5/8", "Bb5/6 A5/2 G5/4 F5/4", "E5/4 G5/4 C6/8", "D6/4 C6/4 Bb5/4 E5/4",
      "F5/8 ./4 C5/4"}},
    {"GamePlay",
     Style::Play,
     132,
     23,
     {"C", "Am", "F", "G", "C", "Am", "F", "G", "F", "G", "Em", "Am", "F", "G", "C", "C G7"},
     {"E5/2 G5/2 C6/2 G5/2 E5/2 G5/2 C6/4", "A5/2 C6/2 E6/2 C6/2 A5/4 G5/4", "F5/2 A5/2 C6/2 A5/2 F5/2 A5/2 C6/4",
      "B5/2 D6/2 B5/2 G5/2 D5/4 ./4", "E5/2 G5/2 C6/2 G5/2 E6/4 D6/4", "C6/2 B5/2 A5/2 E5/2 A5/4 C6/4",
      "A5/2 G5/2 F5/2 A5/2 G5/4 F5/4", "D5/4 G5/4 B5/4 D6/4", "C6/4 A5/4 F5/4 A5/4", "B5/4 G5/4 D5/4 G5/4",
      "E5/2 G5/2 B5/2 G5/2 E6/4 B5/4", "C6/2 B5/2 A5/2 G5/2 A5/8", "F5/2 G5/2 A5/2 C6/2 D6/4 C6/4",
      "B5/2 C6/2 D6/2 B5/2 G5/8", "E6/4 D6/4 C6/4 G5/4", "C6/6 ./2 G5/2 A5/2 B5/4"}},
    {"Endless",
     Style::Endless,
     120,
     37,
     {"D", "Bm", "G", "A", "D", "F#m", "G A", "D", "G", "A", "F#m", "Bm", "G", "A", "D", "D A"},
     {"F#5/4 A5/4 D6/6 C#6/2", "B5/4 A5/4 F#5/8", "G5/4 B5/4 D6/4 B5/4", "A5/8 E5/4 C#5/4", "D5/4 F#5/4 A5/4 F#5/4",
      "C#6/4 A5/4 F#5/8", "G5/4 B5/4 A5/4 C#6/4", "D6/12 ./4", "B5/4 D6/4 G6/6 F#6/2", "E6/4 C#6/4 A5/8",
      "F#6/4 E6/4 C#6/4 A5/4", "B5/6 C#6/2 D6/8", "D6/4 B5/4 G5/4 B5/4", "C#6/4 E6/4 A5/8", "F#5/4 A5/4 D6/4 E6/4",
      "D6/8 C#6/4 A5/4"}},
    {"Roulette",
     Style::Roulette,
     144,
     41,
     {"G", "Em", "C", "D", "G", "Em", "Am D", "G", "C", "D", "Bm", "Em", "C", "D", "G", "D7"},
     {"D5/2 G5/2 B5/2 D6/2 B5/2 G5/2 D5/4", "E5/2 G5/2 B5/2 E6/2 B5/4 G5/4", "C6/2 B5/2 A5/2 G5/2 E5/4 C5/4",
      "D5/2 F#5/2 A5/2 D6/2 C6/4 A5/4", "B5/2 A5/2 G5/2 B5/2 D6/4 G6/4", "E6/2 D6/2 B5/2 G5/2 E5/8",
      "A5/2 C6/2 E6/4 D6/2 C6/2 A5/4", "G5/8 D5/4 ./4", "E5/2 G5/2 C6/2 E6/2 D6/2 C6/2 G5/4",
      "F#5/2 A5/2 D6/2 F#6/2 E6/2 D6/2 A5/4", "D6/4 B5/4 F#5/4 B5/4", "G5/2 B5/2 E6/2 G6/2 F#6/4 E6/4",
      "E6/2 D6/2 C6/2 B5/2 A5/4 G5/4", "F#5/2 G5/2 A5/2 B5/2 C6/4 D6/4", "B5/4 G5/4 D6/4 B5/4", "A5/4 F#5/4 D5/4 ./4"}},
};

// Exits at once, so the parsers need no error result and can carry on as if their input were
// valid.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "assetgen_sounds: bad music text: %s\n", what.c_str());
    std::exit(1);
}

// "C", "F#", "Bb" -> 0..11
int pitchClass(const std::string& s, size_t& pos) {
    // Semitones above C, but indexed from A, which is why the row starts with 9 and 11.
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    if (pos >= s.size() || s[pos] < 'A' || s[pos] > 'G') fail(s);
    int pc = base[s[pos++] - 'A'];
    if (pos < s.size() && s[pos] == '#') ++pc, ++pos;
    else if (pos < s.size() && s[pos] == 'b') --pc, ++pos;
    // Wraps the accidentals that leave the octave: Cb is -1 and becomes 11, B# is 12 and becomes
    // 0.
    return (pc + 12) % 12;
}

// "F#5" -> MIDI note number
int midiNote(const std::string& s) {
    size_t pos = 0;
    const int pc = pitchClass(s, pos);
    if (pos >= s.size()) fail(s);
    // MIDI puts C4 at 60, hence the octave plus one: A4 gives 12 * 5 + 9 = 69.
    return 12 * (std::atoi(s.c_str() + pos) + 1) + pc;
}

// A chord's notes from C4 up: root, third, fifth (and seventh).
std::vector<int> chordNotes(const std::string& s) {
    size_t pos = 0;
    const int root = 60 + pitchClass(s, pos);
    // The "m" counts only straight after the root, where pitchClass left pos; the "7" may stand
    // anywhere. G7 gives 67, 71, 74 and 77.
    const bool minor = pos < s.size() && s[pos] == 'm';
    const bool seventh = s.find('7') != std::string::npos;
    std::vector<int> notes{root, root + (minor ? 3 : 4), root + 7};
    if (seventh) notes.push_back(root + 10);
    return notes;
}

std::vector<std::string> words(const char* text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Renders one piece. Notes are mixed into the same buffer throughout, so an object is good for a
// single render.
class Arranger {
public:
    // At 120 bpm a sixteenth lasts 60 / 120 / 4 = 0.125 s, so 16 bars of 16 steps make 32 s. The
    // length is rounded once for the whole loop, and the flag makes the buffer wrap, so tails from
    // the last bar ring into the first.
    explicit Arranger(const Piece& p)
        : piece_(p),
          step_(60.0 / p.bpm / 4.0 * kRate),
          buffer_(size_t(std::llround(double(p.chords.size()) * 16 * step_)), true),
          noise_(p.seed) {}

    Pcm render() {
        for (size_t bar = 0; bar < piece_.chords.size(); ++bar) {
            const auto halves = words(piece_.chords[bar]);
            chords_[0] = chordNotes(halves.at(0));
            // A bar with one chord repeats it in the second half, so chord() has notes for all 16
            // steps.
            chords_[1] = chordNotes(halves.size() > 1 ? halves[1] : halves[0]);
            bar_ = int(bar);
            melody(piece_.melody.at(bar));
            accompany();
        }
        buffer_.normalise(0.6f);  // headroom for the effects on top
        Pcm pcm;
        pcm.rate = kRate;
        pcm.channels = 2;
        pcm.samples = buffer_.interleaved();
        return pcm;
    }

private:
    // Rounds from the start of the piece instead of adding up rounded steps, so a fractional step
    // length causes no drift over the bars. A step past 15 simply falls in the next bar.
    int64_t at(double step) const { return std::llround((bar_ * 16 + step) * step_); }
    double seconds(double steps) const { return steps * step_ / kRate; }
    const std::vector<int>& chord(int step) const { return chords_[step < 8 ? 0 : 1]; }
    // Position and length are given in steps and converted here; Note itself holds samples, hertz
    // and seconds.
    Note note(double step, double midi, double steps, float vel, float pan = 0) const {
        return Note{at(step), midiHz(midi), seconds(steps), vel, pan};
    }

    // Plays one bar of melody text. "A4/4 C5/4 F5/6 E5/2" starts notes at steps 0, 4, 8 and 14 and
    // ends at 16.
    void melody(const char* text) {
        int pos = 0;
        for (const std::string& w : words(text)) {
            const size_t slash = w.find('/');
            if (slash == std::string::npos) fail(w);
            const int len = std::atoi(w.c_str() + slash + 1);
            if (w[0] != '.') {
                const int m = midiNote(w.substr(0, slash));
                // Ends the hold 0.4 step early. Only softLead heeds this, starting its 0.08 s
                // release there; at 132 bpm 0.4 step is about 0.045 s, so the release still
                // overlaps the next note. musicBox and marimba ring for lengths of their own.
                const double held = len - 0.4;
                switch (piece_.style) {
                    case Style::Menu:
                        musicBox(buffer_, note(pos, m, held, 0.9f));
                        musicBox(buffer_, note(pos + 3, m + 12, held, 0.18f, 0.6f));  // a soft echo
                        break;
                    case Style::Play: softLead(buffer_, note(pos, m, held, 0.75f)); break;
                    case Style::Endless:
                        musicBox(buffer_, note(pos, m, held, 0.8f));
                        softLead(buffer_, note(pos, m - 12, held, 0.28f, -0.2f));
                        break;
                    case Style::Roulette:
                        marimba(buffer_, note(pos, m, held, 1.0f));
                        musicBox(buffer_, note(pos, m + 12, held, 0.2f, 0.3f));
                        break;
                }
            }
            // Rests move the position too, so they count towards the 16 steps.
            pos += len;
        }
        if (pos != 16) fail(std::string(piece_.name) + " bar " + std::to_string(bar_ + 1) + " is not 16 steps");
    }

    // Takes instruments that need only a buffer and a note; clap and hat also need the noise
    // source and are called directly. The octave shifts the chord from its place just above C4.
    void chordOn(void (*instrument)(Buffer&, const Note&), int step, int octave, double steps, float vel, float pan) {
        for (int m : chord(step)) instrument(buffer_, note(step, m + 12 * octave, steps, vel, pan));
    }

    void accompany() {
        const auto& c0 = chord(0);
        switch (piece_.style) {
            case Style::Menu:
                chordOn(pad, 0, -1, 7.5, 0.8f, -0.3f);
                // A new chord at mid-bar is struck at full strength, a repeated one more softly.
                if (chords_[1] != chords_[0]) chordOn(pad, 8, -1, 7.5, 0.8f, -0.3f);
                else chordOn(pad, 8, -1, 7.5, 0.6f, -0.3f);
                pluckBass(buffer_, note(0, chord(0)[0] - 24, 6, 0.7f));
                pluckBass(buffer_, note(8, chord(8)[0] - 24, 3, 0.55f));
                // The fifth, three octaves down, lands below the root: for C it is 67 - 36 = 31,
                // against 36 for the bass root.
                pluckBass(buffer_, note(12, chord(8)[2] - 36, 3, 0.45f));
                for (int s = 0; s < 16; s += 2) {
                    const auto& c = chord(s);
                    // Steps through the chord and starts over: a triad gives notes 0 1 2 0 1 2 0 1
                    // across the bar.
                    marimba(buffer_, note(s, c[size_t(s / 2) % c.size()] + 12, 2, 0.22f, 0.45f));
                    // Built by hand because hat reads the hold as a decay time in seconds, which
                    // note() would scale as steps. The pitch of 0 goes unused.
                    hat(buffer_, Note{at(s + 1), 0, 0.025, 0.22f, 0.5f}, noise_);
                }
                // kick has a pitch sweep and length of its own, so only the position, velocity and
                // pan matter here.
                kick(buffer_, note(0, 0, 1, 0.4f));
                break;
            case Style::Play:
                for (int s = 2; s < 16; s += 4) chordOn(marimba, s, 0, 1, 0.32f, -0.35f);
                // Bass on the eighths, jumping up an octave between the beats: over C it
                // alternates 36 and 48.
                for (int s = 0; s < 16; s += 2)
                    pluckBass(buffer_, note(s, chord(s)[0] - 24 + (s % 4 == 2 ? 12 : 0), 1.6, 0.55f));
                for (int s = 0; s < 16; s += 4) kick(buffer_, note(s, 0, 1, 0.75f));
                clap(buffer_, note(4, 0, 1, 0.45f, 0.1f), noise_);
                clap(buffer_, note(12, 0, 1, 0.45f, 0.1f), noise_);
                // The hats at steps 2, 6, 10 and 14, halfway between beats, are louder and ring
                // longer.
                for (int s = 0; s < 16; ++s)
                    hat(buffer_, Note{at(s), 0, s % 4 == 2 ? 0.03 : 0.015, s % 4 == 2 ? 0.4f : 0.14f, 0.45f}, noise_);
                // bar_ counts from 0, so the sparkle falls on the second bar, the fourth and so
                // on.
                if (bar_ % 2 == 1)
                    for (int s = 0; s < 16; ++s) {
                        const auto& c = chord(s);
                        musicBox(buffer_, note(s, c[size_t(s) % c.size()] + 24, 1, 0.12f, 0.55f));
                    }
                break;
            case Style::Endless:
                chordOn(pad, 0, -1, 15.5, 0.7f, -0.3f);
                for (int s = 0; s < 16; ++s) {
                    const auto& c = chord(s);
                    // The cycle leaves out a second copy of the top and bottom notes: a triad runs
                    // 0 1 2 1 and four notes would run 0 1 2 3 2 1. A chord of one note would make
                    // the divisor 0.
                    const size_t k = size_t(s) % (2 * c.size() - 2);  // up and down
                    const int m = c[k < c.size() ? k : 2 * c.size() - 2 - k];
                    marimba(buffer_, note(s, m + 12, 1, s % 4 == 0 ? 0.26f : 0.18f, 0.35f));
                }
                pluckBass(buffer_, note(0, c0[0] - 24, 5, 0.6f));
                pluckBass(buffer_, note(6, c0[0] - 24, 2, 0.45f));
                pluckBass(buffer_, note(8, chord(8)[0] - 24, 7, 0.55f));
                kick(buffer_, note(0, 0, 1, 0.6f));
                kick(buffer_, note(8, 0, 1, 0.5f));
                clap(buffer_, note(4, 0, 1, 0.28f), noise_);
                clap(buffer_, note(12, 0, 1, 0.28f), noise_);
                for (int s = 0; s < 16; s += 2) hat(buffer_, Note{at(s + 1), 0, 0.025, 0.25f, 0.4f}, noise_);
                break;
            case Style::Roulette:
                pluckBass(buffer_, note(0, chord(0)[0] - 24, 3, 0.7f));
                pluckBass(buffer_, note(8, chord(8)[2] - 36, 3, 0.6f));
                chordOn(organStab, 4, 0, 2, 0.45f, -0.25f);
                chordOn(organStab, 12, 0, 2, 0.45f, -0.25f);
                kick(buffer_, note(0, 0, 1, 0.55f));
                kick(buffer_, note(8, 0, 1, 0.45f));
                clap(buffer_, note(12, 0, 1, 0.3f), noise_);
                for (int s = 0; s < 16; ++s) hat(buffer_, Note{at(s), 0, 0.02, s % 2 ? 0.12f : 0.24f, 0.45f}, noise_);
                break;
        }
    }

    // Only a reference, so the piece must outlive the arranger; those in kPieces do.
    const Piece& piece_;
    // Must stay declared ahead of buffer_, whose size is computed from it, as members are
    // initialised in declaration order.
    double step_;  // samples per sixteenth
    Buffer buffer_;
    // One noise sequence shared by the hats and claps. Adding, removing or reordering such a call
    // changes the noise that later hits receive.
    Noise noise_;
    std::vector<int> chords_[2];
    int bar_ = 0;
};

}  // namespace

// Names are matched exactly, including case.
Pcm renderMusic(const std::string& name) {
    for (const Piece& p : kPieces)
        if (name == p.name) return Arranger(p).render();
    return Pcm{};
}

}  // namespace sounds
