// Synthesised effects and music. Music is rendered into a ring of a whole number of bars: a note that runs
// past the end continues at the start, so the loop has no seam.
#include <algorithm>
#include <cmath>

#include "assetgen.h"

namespace assetgen {
namespace {

// Synthesises effects and music as vectors of float samples and offers them as a list of jobs. The
// oscillators take a phase in cycles, which callers add up sample by sample, and filters and noise
// shape the result. An effect fills a buffer and ends in finish, which sets the peak and then
// fades the ends. Music takes another path: song mixes voices and drums into a Ring, then
// normalises and soft-clips it, without fades, since they would break the loop. soundJobs only
// packs the calls, so nothing is rendered until a job's function runs.
constexpr float kPi = 3.14159265f;
constexpr float kSr = float(kSampleRate);

// Twelve semitones double the frequency and note 69 is 440 Hz, so note 57, the menu song's root,
// gives 220 Hz.
float midiHz(float note) {
  return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// Biquad filter (lowpass, highpass or bandpass) after the usual cookbook formulas.
class Biquad {
 public:
  enum Kind { Low, High, Band };
  Biquad(Kind k, float hz, float q) { set(k, hz, q); }
  // Replaces the coefficients but leaves the sample history alone, so a sweep can call this on
  // every sample without restarting the filter, as rocketStart and explosion do.
  void set(Kind k, float hz, float q) {
    // The upper limit keeps w at 0.9 pi or less. Past pi the sine in alpha would turn negative and
    // the filter would become unstable.
    hz = std::clamp(hz, 20.0f, kSr * 0.45f);
    float w = 2 * kPi * hz / kSr, c = std::cos(w), s = std::sin(w), alpha = s / (2 * q);
    float b0, b1, b2, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
    if (k == Low)
      b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
    else if (k == High)
      b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
    else
      b0 = alpha, b1 = 0, b2 = -alpha;
    // Dividing by a0 here saves a division on every sample.
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = a1 / a0, a2_ = a2 / a0;
  }
  float operator()(float x) {
    float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older values move first: if x1_ were written before x2_, both would hold the newest
    // input.
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return y;
  }

 private:
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

class Noise {
 public:
  explicit Noise(uint64_t seed) : rng_(seed) {}
  float operator()() { return rng_.uniform() * 2 - 1; }

 private:
  ag::Rng rng_;
};

// Phase counts cycles, not radians, and only its fraction matters: 2.75 gives 2 * 0.75 - 1 = 0.5.
float saw(float phase) {
  return 2 * (phase - std::floor(phase)) - 1;
}
// A duty other than 0.5 leaves a constant offset: 0.3 averages 0.3 - 0.7 = -0.4.
float square(float phase, float duty = 0.5f) {
  return (phase - std::floor(phase)) < duty ? 1.0f : -1.0f;
}
// A cycle starts at its peak: phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1.
float tri(float phase) {
  return 1 - 4 * std::fabs(phase - std::floor(phase + 0.5f));
}

// The length is cut to whole samples, so the last sample's time stays below seconds and an
// envelope built on 1 - u does not go negative.
std::vector<float> buffer(float seconds) {
  return std::vector<float>(size_t(seconds * kSr), 0.0f);
}

void normalise(std::vector<float>& v, float peak) {
  float m = 0;
  for (float x : v) m = std::max(m, std::fabs(x));
  // Silence is left as it is, which avoids dividing by a zero peak.
  if (m > 0)
    for (float& x : v) x *= peak / m;
}

// Short fades so a one-shot starts and ends at silence.
void edges(std::vector<float>& v, float inMs, float outMs) {
  size_t a = size_t(inMs * kSr / 1000), b = size_t(outMs * kSr / 1000);
  // The first pass of each loop multiplies by 0, so the outermost samples are exactly silent. The
  // size checks cover a buffer shorter than the fade.
  for (size_t i = 0; i < a && i < v.size(); ++i) v[i] *= float(i) / a;
  for (size_t i = 0; i < b && i < v.size(); ++i) v[v.size() - 1 - i] *= float(i) / b;
}

// Normalising comes first, so a sound whose loudest sample lies inside a fade ends up below the
// given peak.
std::vector<float> finish(std::vector<float> v, float peak = 0.9f) {
  normalise(v, peak);
  edges(v, 2, 6);
  return v;
}

// ---------------------------------------------------------------- effects

std::vector<float> laser() {
  auto v = buffer(0.22f);
  Biquad lp(Biquad::Low, 5000, 0.8f);
  float ph = 0, ph2 = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = i / kSr;
    float f = 1800 * std::exp(-t * 14) + 260;
    // Summing f / kSr keeps the phase continuous while the pitch falls from 2060 Hz towards 260;
    // using f * t would give the wrong pitch during the glide. The saw runs a fifth higher, at 1.5
    // times the frequency.
    ph += f / kSr, ph2 += f * 1.5f / kSr;
    v[i] = lp(0.6f * square(ph, 0.3f) + 0.4f * saw(ph2)) * std::exp(-t * 12);
  }
  return finish(v);
}

std::vector<float> minigun() {
  auto v = buffer(0.11f);
  Noise n(3);
  Biquad bp(Biquad::Band, 1800, 1.2f);
  float ph = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = i / kSr;
    // The tone under the noise falls from 180 Hz to 180 - 0.11 * 600 = 114 Hz.
    ph += (180 - t * 600) / kSr;
    v[i] = (bp(n()) * 1.4f + 0.6f * tri(ph)) * std::exp(-t * 38);
  }
  return finish(v);
}

std::vector<float> rocketStart() {
  auto v = buffer(0.75f);
  Noise n(5);
  Biquad bp(Biquad::Band, 300, 0.9f);
  float ph = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    // The divisor must match the length given to buffer, or the envelope would miss zero at the
    // end.
    float t = i / kSr, u = t / 0.75f;
    bp.set(Biquad::Band, 300 + 2600 * u, 0.9f);
    ph += (70 + 120 * u) / kSr;
    float env = std::min(1.0f, t * 20) * (1 - u) * (1 - u * 0.3f);
    v[i] = (bp(n()) * 2.2f + 0.35f * saw(ph)) * env;
  }
  return finish(v);
}

std::vector<float> bombDrop() {
  auto v = buffer(0.8f);
  float ph = 0;
  Noise n(7);
  Biquad lp(Biquad::Low, 900, 0.7f);
  for (size_t i = 0; i < v.size(); ++i) {
    float t = i / kSr, u = t / 0.8f;
    // Falls from 1400 to 400 Hz, with a vibrato of 20 Hz either way, seven times a second.
    float f = 1400 - 1000 * u + 20 * std::sin(2 * kPi * 7 * t);
    ph += f / kSr;
    float env = std::min(1.0f, t * 30) * (1 - u);
    v[i] = (0.8f * std::sin(2 * kPi * ph) + 0.2f * lp(n())) * env;
  }
  return finish(v, 0.8f);
}

std::vector<float> explosion(float seconds, float lowHz, float boom, uint64_t seed) {
  auto v = buffer(seconds);
  Noise n(seed);
  // Two equal lowpasses in series cut twice as steeply as one. They need separate objects because
  // each keeps its own history.
  Biquad lp(Biquad::Low, 2400, 0.7f), lp2(Biquad::Low, 2400, 0.7f);
  float ph = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = i / kSr, u = t / seconds;
    // Starts at lowHz + 3200 and closes to about lowHz + 8, since exp(-6) is 0.0025. Dividing by
    // seconds gives long and short explosions the same curve.
    float cutoff = lowHz + 3200 * std::exp(-t * 6 / seconds);
    lp.set(Biquad::Low, cutoff, 0.7f), lp2.set(Biquad::Low, cutoff, 0.7f);
    ph += (90 * std::exp(-t * 5) + 35) / kSr;
    // A 5 ms attack, then a fall to zero. The base of pow must not be negative, as a fractional
    // exponent would then give NaN.
    float env = std::min(1.0f, t * 200) * std::pow(1 - u, 2.2f);
    // Takes its own noise value, before the filtered one below. The threshold rises from 0.975 to
    // 0.985, so clicks thin out from about 1.25 to 0.75 percent of samples.
    float crackle = (n() > 0.985f - 0.01f * (1 - u)) ? 0.6f : 0.0f;
    v[i] = (lp2(lp(n())) * 2.5f + boom * std::sin(2 * kPi * ph) * std::exp(-t * 5) + crackle * (1 - u)) * env;
  }
  return finish(v, 0.95f);
}

std::vector<float> bounce(float base, float seconds) {
  auto v = buffer(seconds);
  float ph = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = i / kSr, u = t / seconds;
    // The pitch climbs to 2.2 times base (240 to 528 Hz) while a 28 Hz wobble of 15 percent dies
    // away.
    float f = base * (1 + 1.2f * u) * (1 + 0.15f * std::sin(2 * kPi * 28 * t) * (1 - u));
    ph += f / kSr;
    v[i] = (std::sin(2 * kPi * ph) + 0.25f * tri(ph * 2)) * std::exp(-t * 9 / seconds);
  }
  return finish(v, 0.85f);
}

std::vector<float> click() {
  auto v = buffer(0.05f);
  Noise n(11);
  Biquad hp(Biquad::High, 2500, 0.7f);
  float ph = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = i / kSr;
    ph += 1800 / kSr;
    v[i] = (0.7f * std::sin(2 * kPi * ph) + 0.5f * hp(n())) * std::exp(-t * 120);
  }
  return finish(v, 0.8f);
}

std::vector<float> cantShoot() {
  auto v = buffer(0.32f);
  Biquad lp(Biquad::Low, 1400, 0.7f);
  float ph = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = i / kSr;
    bool second = t > 0.16f;
    float tt = second ? t - 0.16f : t;
    ph += (second ? 110.0f : 140.0f) / kSr;
    // Each buzz holds until 0.12 s, then drops to zero within 1/40 s, at 0.145 s. That leaves a
    // short silence before the second one starts at 0.16 s.
    float env = std::min(1.0f, tt * 300) * (tt < 0.12f ? 1.0f : std::max(0.0f, 1 - (tt - 0.12f) * 40));
    v[i] = lp(square(ph)) * env;
  }
  return finish(v, 0.7f);
}

// Notes one after another: (semitones from root, seconds each); bell-like partials.
std::vector<float> chime(float root, std::initializer_list<int> steps, float each, float tail, float bright) {
  // For gun_loaded this is 0.09 * 2 + 0.25 = 0.43 s, so the last note still has 0.34 s to ring.
  float total = each * steps.size() + tail;
  auto v = buffer(total);
  int k = 0;
  for (int s : steps) {
    size_t start = size_t(k++ * each * kSr);
    float f = midiHz(root + s);
    for (size_t i = start; i < v.size(); ++i) {
      float t = (i - start) / kSr;
      float env = std::min(1.0f, t * 400) * std::exp(-t * 6);
      // Added rather than assigned, because earlier notes ring on under later ones. The higher
      // partials decay faster, so the tone turns purer as it fades.
      v[i] +=
          env * (std::sin(2 * kPi * f * t) + bright * std::sin(2 * kPi * f * 2.01f * t) * std::exp(-t * 10) +
                 0.2f * std::sin(2 * kPi * f * 3 * t) * std::exp(-t * 18));
    }
  }
  return finish(v, 0.8f);
}

// ---------------------------------------------------------------- music

struct Song {
  float bpm;
  int bars;
  int root;                 // MIDI note of the key's tonic
  // Must hold at least one entry, since song takes the bar number modulo its size.
  std::vector<int> chords;  // chord roots in semitones above the tonic, one per bar, cycled
  // Starts two separate generators, one for drum noise and one for the lead, so a change to the
  // drums leaves the melody alone.
  uint64_t seed;
  int drums;  // 0 none, 1 soft, 2 driving, 3 heavy
  // A level of 0 leaves that part out.
  float padLevel, arpLevel, bassLevel, leadLevel;
  float padCutoff;
  bool alarm = false;
};

class Ring {
 public:
  explicit Ring(size_t n) : v_(n, 0.0f) {}
  // In a ring of 100 samples, index 103 adds to sample 3. The ring must not be empty, as the
  // modulo would divide by zero.
  void add(size_t at, float x) { v_[at % v_.size()] += x; }
  size_t size() const { return v_.size(); }
  std::vector<float>& data() { return v_; }

 private:
  std::vector<float> v_;
};

void kick(Ring& r, size_t at, float gain) {
  float ph = 0;
  for (size_t i = 0; i < size_t(0.3f * kSr); ++i) {
    float t = i / kSr;
    // The pitch drops from 155 Hz towards 45, which gives the thud its punch.
    ph += (45 + 110 * std::exp(-t * 28)) / kSr;
    r.add(at + i, gain * std::sin(2 * kPi * ph) * std::exp(-t * 11) * std::min(1.0f, t * 2000));
  }
}

// The noise source is shared by reference, so successive hits use different stretches of noise,
// while the filter starts fresh on each hit.
void snare(Ring& r, size_t at, float gain, Noise& n) {
  Biquad hp(Biquad::High, 900, 0.7f);
  for (size_t i = 0; i < size_t(0.2f * kSr); ++i) {
    float t = i / kSr;
    r.add(at + i, gain * (0.7f * hp(n()) * std::exp(-t * 18) +
                          0.4f * std::sin(2 * kPi * 185 * t) * std::exp(-t * 30)));
  }
}

void hat(Ring& r, size_t at, float gain, Noise& n) {
  Biquad hp(Biquad::High, 6500, 0.7f);
  for (size_t i = 0; i < size_t(0.05f * kSr); ++i)
    r.add(at + i, gain * hp(n()) * std::exp(-float(i) / kSr * 70));
}

// A filtered, detuned saw voice with attack and release.
void voice(Ring& r, size_t at, float seconds, float hz, float gain, float cutoff, float attack, float release,
           int detuned, float duty = -1) {
  Biquad lp(Biquad::Low, cutoff, 0.9f);
  // The release comes on top of seconds, so the voice sounds longer than the length asked for.
  size_t n = size_t((seconds + release) * kSr);
  float ph[3] = {0.0f, 0.33f, 0.66f};
  const float det[3] = {1.0f, 1.006f, 0.994f};
  for (size_t i = 0; i < n; ++i) {
    float t = i / kSr;
    float env =
        std::min(1.0f, t / attack) * (t < seconds ? 1.0f : std::max(0.0f, 1 - (t - seconds) / release));
    float s = 0;
    // detuned must be 1 to 3: the phase arrays hold three entries, and 0 would divide by zero
    // below.
    for (int k = 0; k < detuned; ++k) {
      ph[k] += hz * det[k] / kSr;
      // Any duty of 0 or less, such as the default -1, selects the saw.
      s += duty > 0 ? square(ph[k], duty) : saw(ph[k]);
    }
    r.add(at + i, gain * env * lp(s / detuned));
  }
}

std::vector<float> song(const Song& s) {
  // Rounded to whole samples once, and bars are built from it, so the ring holds an exact number
  // of bars and the beat does not drift.
  const size_t beat = size_t(std::lround(kSr * 60 / s.bpm));
  const size_t bar = beat * 4;
  Ring ring(bar * s.bars);
  Noise noise(s.seed);
  ag::Rng rng(s.seed);
  const float beatSec = beat / kSr;
  static const int kMinor[] = {0, 3, 7, 10, 12, 15};
  for (int b = 0; b < s.bars; ++b) {
    size_t t0 = size_t(b) * bar;
    // The cycle need not fit the bars: background_music has 14 bars and four chords, so its last
    // bar (13 % 4 = 1) plays chord 10 before the loop returns to 0.
    int chord = s.chords[b % s.chords.size()];
    bool minorChord = chord != 3 && chord != 8 && chord != 10;  // the minor key's major chords
    int third = minorChord ? 3 : 4;
    int tones[4] = {0, third, 7, 12};
    float rootNote = float(s.root + chord);
    // pad: the chord held for the bar; its release spills into the next bar (and round the ring)
    if (s.padLevel > 0)
      for (int k = 0; k < 3; ++k)
        voice(ring, t0, bar / kSr, midiHz(rootNote + tones[k]), s.padLevel, s.padCutoff, 0.25f, 0.6f, 3);
    // bass in eighths (sixteenths when heavy)
    if (s.bassLevel > 0) {
      int steps = s.drums >= 3 ? 16 : 8;
      size_t step = bar / steps;
      for (int i = 0; i < steps; ++i) {
        // Two octaves below the chord root, with each fourth step raised by one.
        float note = rootNote - 24 + ((i % 4 == 3) ? 12 : 0);
        voice(ring, t0 + i * step, step / kSr * 0.8f, midiHz(note), s.bassLevel, 700, 0.004f, 0.03f, 2);
      }
    }
    // arpeggio in sixteenths over the chord
    if (s.arpLevel > 0) {
      size_t step = beat / 4;
      for (int i = 0; i < 16; ++i) {
        // Steps of 3 modulo 4 walk down the chord: bar 0 repeats tones 0, 3, 2, 1, and bar 1
        // starts from tone 1.
        int idx = (i * 3 + b) % 4;
        float note = rootNote + 12 + tones[idx];
        voice(ring, t0 + i * step, step / kSr * 0.5f, midiHz(note), s.arpLevel * (i % 4 == 0 ? 1.0f : 0.7f),
              3200, 0.003f, 0.06f, 1, 0.25f);
      }
    }
    // lead: a seeded phrase on the chord and scale tones, in eighths with rests
    if (s.leadLevel > 0) {
      size_t step = beat / 2;
      for (int i = 0; i < 8; ++i) {
        // The order of draws fixes the melody: a rest takes one and a note three, so an added draw
        // changes everything after it.
        if (rng.uniform() < 0.35f) continue;
        int k = int(rng.next() % 6);
        // The last two entries drop an octave, 12 to 0 and 15 to 3, so those two tones are twice
        // as likely as 7 or 10.
        float note = rootNote + 24 + kMinor[k] - (k > 3 ? 12 : 0);
        // At 1.8 steps a note overlaps the next eighth; at 0.85 it leaves a small gap.
        float len = step / kSr * (rng.uniform() < 0.3f ? 1.8f : 0.85f);
        voice(ring, t0 + i * step, len, midiHz(note), s.leadLevel, 2600, 0.01f, 0.12f, 2, 0.5f);
      }
    }
    // drums
    for (int q = 0; q < 16; ++q) {
      size_t at = t0 + q * (beat / 4);
      bool onBeat = q % 4 == 0;
      if (s.drums == 1) {
        if (q == 0 || q == 8) kick(ring, at, 0.5f);
        if (q % 4 == 2) hat(ring, at, 0.12f, noise);
      } else if (s.drums >= 2) {
        if (onBeat || (s.drums == 3 && q == 14)) kick(ring, at, 0.8f);
        if (q == 4 || q == 12) snare(ring, at, 0.45f, noise);
        if (q % 2 == 0) hat(ring, at, onBeat ? 0.1f : 0.16f, noise);
        if (s.drums == 3 && q % 2 == 1) hat(ring, at, 0.07f, noise);
      }
    }
    if (s.alarm) {  // two-tone alarm on every beat
      for (int k = 0; k < 4; ++k) {
        float hz = (k % 2) ? 660.0f : 880.0f;
        voice(ring, t0 + k * beat, beatSec * 0.4f, hz, 0.22f, 3000, 0.01f, 0.05f, 1, 0.5f);
        kick(ring, t0 + k * beat, k % 2 ? 0.35f : 0.6f);
      }
    }
  }
  std::vector<float> v = std::move(ring.data());
  // Brings the peak to 1 so the tanh below gets a known drive: 1 maps to 0.6, while 0.5 maps to
  // about 0.4 instead of 0.3, which lifts quiet parts.
  normalise(v, 1.0f);
  // Music sits under the effects: its peak is 3.5 dB below theirs.
  for (float& x : v) x = std::tanh(x * 1.3f) * 0.6f / std::tanh(1.3f);
  return v;
}

}  // namespace

std::vector<SoundJob> soundJobs() {
  std::vector<SoundJob> jobs;
  auto fx = [&](std::string name, std::function<std::vector<float>()> make) {
    jobs.push_back({std::move(name), std::move(make), false});
  };
  auto music = [&](std::string name, Song s) {
    // The song is captured by copy because the parameter is gone by the time the job runs.
    jobs.push_back({std::move(name), [s] { return song(s); }, true});
  };

  fx("laser.mp3", laser);
  fx("minigun.mp3", minigun);
  fx("rocket_start.mp3", rocketStart);
  fx("bomb_drop.mp3", bombDrop);
  fx("explosion_small.mp3", [] { return explosion(0.55f, 500, 0.8f, 13); });
  fx("explosion_medium.mp3", [] { return explosion(0.95f, 320, 1.0f, 17); });
  fx("big_explosion.mp3", [] { return explosion(1.7f, 180, 1.3f, 19); });
  fx("bounce.mp3", [] { return bounce(240, 0.3f); });
  fx("enemy_bounce.mp3", [] { return bounce(420, 0.2f); });
  fx("click.mp3", click);
  fx("cantshoot.mp3", cantShoot);
  fx("gun_loaded.mp3", [] { return chime(76, {0, 7}, 0.09f, 0.25f, 0.5f); });
  fx("got_addon.mp3", [] { return chime(72, {0, 4, 7, 12}, 0.06f, 0.3f, 0.6f); });
  fx("hp_get.wav", [] { return chime(67, {0, 4, 7, 12, 16}, 0.08f, 0.4f, 0.3f); });

  //            bpm   bars root chords                 seed drums pad   arp   bass  lead  padCutoff
  music("menu.mp3", {96, 12, 57, {0, 8, 3, 10}, 101, 1, 0.16f, 0.05f, 0.0f, 0.06f, 1400});
  music("game_music.mp3", {128, 16, 52, {0, 0, 8, 10}, 102, 2, 0.09f, 0.06f, 0.2f, 0.07f, 1800});
  music("background_music.mp3", {118, 14, 55, {0, 10, 8, 7}, 103, 2, 0.1f, 0.07f, 0.18f, 0.0f, 1600});
  music("boss_music.mp3", {140, 16, 50, {0, 1, 0, 8}, 104, 3, 0.08f, 0.05f, 0.2f, 0.08f, 2000});
  music("boss_music1.wav", {132, 12, 53, {0, 8, 5, 7}, 105, 3, 0.08f, 0.06f, 0.2f, 0.06f, 2200});
  music("boss_music2.wav", {144, 12, 48, {0, 3, 1, 0}, 106, 3, 0.07f, 0.0f, 0.22f, 0.08f, 1800});
  music("boss_music3.wav", {136, 12, 54, {0, 10, 8, 10}, 107, 2, 0.09f, 0.07f, 0.2f, 0.07f, 2400});
  music("boss_music4.wav", {150, 14, 51, {0, 0, 1, 1}, 108, 3, 0.06f, 0.06f, 0.22f, 0.0f, 1600});
  music("boss_music5.wav", {126, 12, 56, {0, 7, 8, 5}, 109, 3, 0.1f, 0.05f, 0.2f, 0.07f, 2000});
  // Drums are 0 because the alarm branch in song adds its own kick on each beat.
  Song alarm{120, 10, 45, {0, 0, 1, 0}, 110, 0, 0.1f, 0.0f, 0.12f, 0.0f, 700};
  alarm.alarm = true;
  music("low_hp.mp3", alarm);
  return jobs;
}

}  // namespace assetgen
