#!/usr/bin/env python3
"""Measures the pronunciation score on the bundled letters and syllables.

For each of the 180 items (40 letters, 140 syllables) the model is made as the
data builder makes it (espeak-ng, female voice), and variants of the same item
are made with espeak-ng (the male voice) and sox (tempo +-20 %, pitch +-2
semitones, white noise at 20 dB SNR).  Each variant gets 300 ms of silence
before and after, as a learner's recording has.  Every model is scored
against its own variants ("same"), against variants of three other items
("different"), against silence and against noise alone.  Prints the table and
the AUC of same against different, and a calibration fitted on the costs.

Needs espeak-ng and sox on the PATH and a built vezi-cli.
Usage: tools/scoring/measure.py [--cli build/bin/vezi-cli] [--work DIR] [--jobs 2]
"""
import argparse
import array
import concurrent.futures
import math
import os
import random
import statistics
import subprocess
import sys
import tempfile
import wave

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# The builder's voices, with rate and pitch limited to what the engine takes
# (rate 80...450, pitch 0...99), as the program's synthesiser does.
FEMALE = ("ko+f3", 80, 99)
MALE = ("ko+m3", 80, 99)

CONSONANT_INITIALS = [0, 2, 3, 5, 6, 7, 9, 11, 12, 14, 15, 16, 17, 18]
VOWEL_MEDIALS = [0, 2, 4, 6, 8, 12, 13, 17, 18, 20]


def items():
    result = []
    with open(os.path.join(ROOT, "content", "pronunciation", "letters.tsv"), encoding="utf-8") as f:
        header = f.readline().rstrip("\n").split("\t")
        code_col, speak_col = header.index("Code"), header.index("Speak")
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) > speak_col:
                result.append((fields[code_col], fields[speak_col]))
    for r, initial in enumerate(CONSONANT_INITIALS):
        for c, medial in enumerate(VOWEL_MEDIALS):
            code = "Tab_%03d" % (r * 10 + c + 1)
            result.append((code, chr(0xAC00 + (initial * 21 + medial) * 28)))
    return result


def run(cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def speak(text, voice, path):
    name, rate, pitch = voice
    raw = path + ".raw.wav"
    run(["espeak-ng", "-v", name, "-s", str(rate), "-p", str(pitch), "-w", raw, text])
    # Peak to -1 dBFS as the builder does.
    run(["sox", raw, path, "gain", "-n", "-1"])
    os.remove(raw)


def read_wav(path):
    with wave.open(path, "rb") as w:
        assert w.getsampwidth() == 2
        frames = array.array("h", w.readframes(w.getnframes()))
        return w.getframerate(), w.getnchannels(), frames


def write_wav(path, rate, samples):
    data = array.array("h", (max(-32768, min(32767, int(round(s)))) for s in samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data.tobytes())


def add_noise(src, dst, snr_db, seed):
    rate, channels, frames = read_wav(src)
    assert channels == 1
    loud = [s for s in frames if abs(s) > 300] or list(frames)
    rms = math.sqrt(sum(s * s for s in loud) / len(loud))
    sigma = rms / (10 ** (snr_db / 20))
    rng = random.Random(seed)
    write_wav(dst, rate, [s + rng.gauss(0, sigma) for s in frames])


def make_item(work, index, text):
    d = os.path.join(work, "%03d" % index)
    os.makedirs(d, exist_ok=True)
    model = os.path.join(d, "model.wav")
    if os.path.exists(os.path.join(d, "done")):
        return d
    speak(text, FEMALE, model)
    male = os.path.join(d, "male.raw.wav")
    speak(text, MALE, male)
    variants = {
        "voice": ["sox", male, "@", "pad", "0.3", "0.3"],
        "tempo+20": ["sox", model, "@", "tempo", "-s", "1.2", "pad", "0.3", "0.3"],
        "tempo-20": ["sox", model, "@", "tempo", "-s", "0.8", "pad", "0.3", "0.3"],
        "pitch+2": ["sox", model, "@", "pitch", "200", "pad", "0.3", "0.3"],
        "pitch-2": ["sox", model, "@", "pitch", "-200", "pad", "0.3", "0.3"],
    }
    for name, cmd in variants.items():
        run([os.path.join(d, name + ".wav") if a == "@" else a for a in cmd])
    padded = os.path.join(d, "padded.wav")
    run(["sox", model, padded, "pad", "0.3", "0.3"])
    add_noise(padded, os.path.join(d, "noise20.wav"), 20, index)
    os.remove(padded)
    os.remove(male)
    open(os.path.join(d, "done"), "w").close()
    return d


VARIANTS = ["voice", "tempo+20", "tempo-20", "pitch+2", "pitch-2", "noise20"]


def score(cli, model, recording):
    out = subprocess.run([cli, "score", model, recording], check=True, capture_output=True,
                         text=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen")).stdout
    fields = dict(line.split("\t", 1) for line in out.splitlines() if "\t" in line)
    return int(fields["score"]), float(fields["cost"]), fields["problem"].split("\t")[0]


def auc(positive, negative):
    """Probability that a same-item pair scores above a different-item pair (ties half)."""
    ranked = sorted([(v, 1) for v in positive] + [(v, 0) for v in negative])
    rank_sum, i = 0.0, 0
    while i < len(ranked):
        j = i
        while j < len(ranked) and ranked[j][0] == ranked[i][0]:
            j += 1
        mid = (i + j + 1) / 2.0
        rank_sum += mid * sum(1 for k in range(i, j) if ranked[k][1] == 1)
        i = j
    n1, n0 = len(positive), len(negative)
    return (rank_sum - n1 * (n1 + 1) / 2.0) / (n1 * n0)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cli", default=os.path.join(ROOT, "build", "bin", "vezi-cli"))
    parser.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "vezi-score-measure"))
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--others", type=int, default=3, help="different items per model")
    args = parser.parse_args()

    all_items = items()
    print("items: %d" % len(all_items), file=sys.stderr)
    os.makedirs(args.work, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        dirs = list(pool.map(lambda p: make_item(args.work, p[0], p[1][1]), enumerate(all_items)))

    silence = os.path.join(args.work, "silence.wav")
    noise = os.path.join(args.work, "noise.wav")
    write_wav(silence, 22050, [0] * 33075)
    rng = random.Random(1)
    write_wav(noise, 22050, [rng.gauss(0, 3000) for _ in range(33075)])

    rng = random.Random(2)
    jobs = []
    for i, d in enumerate(dirs):
        model = os.path.join(d, "model.wav")
        for v in VARIANTS:
            jobs.append(("same", v, model, os.path.join(d, v + ".wav")))
        others = rng.sample([k for k in range(len(dirs)) if k != i], args.others)
        for k in others:
            v = rng.choice(VARIANTS)
            jobs.append(("different", v, model, os.path.join(dirs[k], v + ".wav")))
        jobs.append(("silence", "-", model, silence))
        jobs.append(("noise", "-", model, noise))

    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda j: (j, score(args.cli, j[2], j[3])), jobs))

    def column(kind, variant=None):
        return [r for (j, r) in results if j[0] == kind and (variant is None or j[1] == variant)]

    def line(name, rows):
        scores = [r[0] for r in rows]
        problems = sum(1 for r in rows if r[2] != "none")
        print("| %-22s | %5d | %6.1f | %5d | %5d | %8d |" % (
            name, len(rows), statistics.median(scores), min(scores), max(scores), problems))

    print("| %-22s | %5s | %6s | %5s | %5s | %8s |" % ("recording", "pairs", "median", "min", "max", "problems"))
    print("|%s|%s|%s|%s|%s|%s|" % ("-" * 24, "-" * 7, "-" * 8, "-" * 7, "-" * 7, "-" * 10))
    for v in VARIANTS:
        line("same item, " + v, column("same", v))
    line("same item, all", column("same"))
    line("different item", column("different"))
    line("silence", column("silence"))
    line("noise alone", column("noise"))
    same_scores = [r[0] for r in column("same")]
    diff_scores = [r[0] for r in column("different")]
    same_costs = [-r[1] for r in column("same") if r[2] == "none"]
    diff_costs = [-r[1] for r in column("different") if r[2] == "none"]
    print()
    print("AUC same vs different (scores): %.4f" % auc(same_scores, diff_scores))
    print("AUC same vs different (costs of scored pairs): %.4f" % auc(same_costs, diff_costs))
    sc = sorted(-c for c in same_costs)
    dc = sorted(-c for c in diff_costs)
    q = lambda v, p: v[min(len(v) - 1, int(p * len(v)))]
    print("cost same: median %.2f p90 %.2f   different: p10 %.2f median %.2f" % (
        q(sc, 0.5), q(sc, 0.9), q(dc, 0.1), q(dc, 0.5)))
    # Calibration: score 50 halfway between the median cost of the hardest
    # same-item variant and the median cost of a different item; spread so
    # that the hardest variant's median lands on 80.
    hardest = max(statistics.median(r[1] for r in column("same", v)) for v in VARIANTS)
    midpoint = (hardest + q(dc, 0.5)) / 2
    spread = max(0.05, (midpoint - hardest) / math.log(4))
    print("fitted calibration: CostMidpoint = %.2f, CostSpread = %.2f" % (midpoint, spread))

if __name__ == "__main__":
    main()
