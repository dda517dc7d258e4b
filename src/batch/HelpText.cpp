// The help, usage and version texts of the headless tool.
#include <string>

#include "batch/Options.h"
#include "report/Writers.h"

#ifndef FREEPATH_VERSION
#define FREEPATH_VERSION "unknown"
#endif

// Builds the three texts with which the command-line tool explains itself: a one-line pointer to
// the help, the program's name with its version, and the full help. Each function puts its text
// together afresh at the call, keeps no state and leaves the printing to its caller. The program's
// name comes from kProgramName in all three, while the ranges, defaults and formulas of the help
// are literal text, so a change to an option or an output key has to be carried into it by hand.
std::string UsageHint() {
  // The first operand is made a std::string so that the + signs join text, as two bare C strings
  // cannot be added. The result has no final newline.
  return std::string("Usage: ") + kProgramName + " [options]. Try '" + kProgramName +
         " --help' for more information.";
}

// Name, one space and version, again without a final newline. The version is whatever
// ToolVersion() gives at the call, so this text needs no edit when it changes.
std::string VersionText() {
  return std::string(kProgramName) + " " + ToolVersion();
}

// NOLINTNEXTLINE(readability-function-size): the help is one text, not logic.
std::string HelpText() {
  // Grows by appending because the name has to be spliced in: a raw string literal takes no
  // values, so the help is cut wherever the name stands. The text carries bare percent signs, as
  // in its part on checks, so it must be printed as data and not as a printf format.
  std::string s;
  s += std::string("Usage: ") + kProgramName + " [options]\n";
  // The prefix "   or: " is as long as "Usage: ", seven characters, so the name starts in the same
  // column on both lines.
  s += std::string("   or: ") + kProgramName + " merge [output options] FILE...\n";
  // The literal runs to the next closing parenthesis directly followed by a double quote; that
  // pair inside the text would end it early. The line break right after the opening gives the
  // blank line below the usage. The packing limits can be tried on the default radius: 100 discs
  // of 0.035 cover 100 x pi x 0.035^2 / 4 = 0.096 of the box, 520 discs pass the warning bound of
  // 0.5, and 943 pass the refusal bound of 0.9069.
  s += R"(
Runs the hard-disc gas of the freepath demonstration without a window. The
first disc is the tracer; the tool reports the two histograms of its path:
  - how many collisions it met over each stretch of path of length L, and
  - how long a path it travelled over each group of k collisions,
each beside the Poisson law that the window draws over it, with a chi-square
test of how well the collision histogram fits that law. The same seed and
options always give the same output, byte for byte.

Lengths are in box units: the box is the square from -1 to 1 (side 2).

Experiment:
  -n, --discs N         number of discs (default 100; 1 to 10000000)
  -r, --radius R        disc radius (default 0.035; 0 < R < 0.5)
  -L, --length L        length of path per interval, for the collision
                        histogram (default 0.3; 0.001 <= L <= 100)
  -k, --group K         collisions per group, for the path-length histogram
                        (default 2; 1 to 100)
  -v, --speed S         velocity scale: each velocity component of a disc
                        starts in [-S, S) (default 1; 0 < S <= 100)
  -t, --seconds T       simulated seconds (default 300; 0 < T <= 1e6), run
                        in steps of 15 ms as in the window:
                        steps = T / 0.015, rounded to the nearest;
                        at least one step (T > 0.0075)
      --dynamics D      stepped (default: the window's gas, contacts
                        resolved once per 15 ms step) or exact (every
                        collision at its own time); T is simulated time
                        in both
  -s, --seed SEED       seed of the random generator, an unsigned 64-bit
                        integer (default: from the clock; the output shows
                        it, so any run can be repeated)
      --runs R          independent runs, run i seeded with SEED + i; their
                        histograms are added up (default 1; 1 to 1000000000)
      --first-run I     index of the first run (default 0; 0 to 1e15): runs
                        I to I + R - 1 of a study, a shard of it to merge
      --bin-width W     fixed width of the path-length bins (0.0001 to 100;
                        default: 0.03, raised to a twentieth of the longest
                        group); shards of a study to merge need one
      --strict          refuse the gas, exit 2, when it draws a warning
  -j, --jobs J          worker threads for the runs (default: the number of
                        cores this process may use; 1 to 1024); the output
                        does not depend on it
      --threads T       threads that share each run (default 1; 1 to 256);
                        the output does not depend on it

Output:
  -f, --format FORMAT   json (default) or csv
  -o, --output FILE     write the result to FILE (default: standard output)
  -o -                  the result on standard output (as without -o)
      --chart1 FILE.png draw the collision histogram as the window does; a
                        PNG image, so FILE ends in .png or has no extension;
                        - writes it to standard output (then give -o FILE)
      --chart2 FILE.png draw the path-length histogram as the window does
      --chart-size WxH  size of the chart images in pixels, 16 to 8192 each
                        (default 441x162 for chart 1, 545x162 for chart 2)
      --progress        show a progress bar, with the time left, on standard
                        error
      --no-progress     do not (default: shown when standard error is a
                        terminal)
  -h, --help            show this help and exit
      --version         show the version and exit

An option takes its value as "--seconds 60", "--seconds=60" or "-t 60".
Numbers are written with a dot, in the shortest form that reads back exactly.

What the output holds (the JSON keys; CSV gives the same figures as
"# name: value" lines, then the two histograms as tables):
  tool                   this program's name and version
  parameters             the options above and the number of steps
  dynamics               stepped or exact, as --dynamics asked
  first_seed, last_seed  the seeds of the first and the last run (run i is
                         seeded SEED + i, modulo 2^64)
  tracer_points          points recorded on the tracer's path: its start
                         and every collision
  intervals              complete intervals of length L on that path
  collision_histogram    for k = 0, 1, ...: the intervals that met k
                         collisions, and the Poisson probability of k for
                         lambda = sqrt(2) L R N
  mean_collisions, collision_variance, fano
                         mean and variance of the collisions per interval;
                         their ratio (the Fano factor) is 1 for a Poisson law
  disc_collisions_per_interval, wall_bounces_per_interval
                         the mean per interval of the tracer's collisions
                         with other discs and of its bounces off the walls;
                         they add up to mean_collisions
  predicted_mean, predicted_disc_collisions_per_interval,
  predicted_wall_bounces_per_interval
                         what the dense gas predicts: disc collisions
                         lambda x g with the Enskog factor
                         g = (1 - 7 phi/16) / (1 - phi)^2, phi = N pi R^2 / 4,
                         times the box's geometry (N - 1 other discs, the
                         centres' square of side 2 - 2R, the contacts cut
                         by the walls: docs/dynamics.md), wall bounces
                         2 L / (pi (1 - R)) x (1 + 2 phi g),
                         and their sum beside mean_collisions
  poisson_mean           lambda = sqrt(2) L R N, the mean of the window's law
  mean_free_path         the tracer's path divided by its free paths
  mean_free_path_theory  L / poisson_mean, the free path of the window's law
  path_length_histogram  for bin i = 0, 1, ...: its upper edge, the groups of
                         k collisions whose length falls in it, and the
                         density of chart 2's law at the bin's centre
  bin_width              width of one length bin: 0.03, or a twentieth of
                         the longest group when that is more
  mean_group_length, group_length_variance
                         mean and variance of the path lengths over k
                         collisions, from the lengths before binning
  group_length_law_mean  k / nu, nu = sqrt(2) R N: the mean of chart 2's law,
                         the Erlang law of the length of k free paths at
                         the dilute rate nu, nu P(k - 1; nu l)
  fit                    chi-square of the collision histogram against the
                         window's law (window_law) and against the Poisson
                         law with the measured mean (measured_mean), and of
                         the path-length histogram against that Erlang law
                         (path_length_window_law): statistic, degrees of
                         freedom and p-value; tail bins are merged until
                         every expected count is at least 5. A small p-value
                         (say below 0.05) means the histogram is unlikely to
                         come from that law.
  warnings               what may make the gas mislead (see Checks below)
  tool                   name and version of the tool that wrote the result
  study                  the seed, the first run and the number of runs, the
                         fixed bin width (null: rising), the free paths,
                         and the exact sums of the runs' path lengths, of
                         the group lengths and of their squares, as
                         hexadecimal texts (C's strtod, Python's
                         float.fromhex): what a merge reads back
A figure that is undefined (such as a mean over no intervals) is null in JSON
and nan in CSV; a fit that cannot be made (too few bins for one degree of
freedom) has its degrees of freedom and p-value null, and its reason.

Checks: a gas whose discs would cover more of the box than the densest
packing of discs (N pi r^2 / 4 > pi / (2 sqrt 3) = 0.9069) is refused (exit 2).
A warning goes to standard error, and into "warnings", when the packing
fraction is above 0.5 (the discs are placed at random, so most start
overlapping others) and, in the stepped gas, when a disc may move more than
its contact distance in one step (S sqrt(2) 0.015 > 2R): collisions are then
missed. The stepped gas also warns when its step S 0.015 is more than 0.017
of the mean free path that the gas predicts: it misses about
0.6 S 0.015 / lambda of the collisions (6 % at the window's gas, 1 % at that
bound).

Merge: "merge FILE..." reads JSON results of shards of one study (the same
options and seed, --first-run and --runs slicing the runs, the same
--bin-width) and writes the result of the whole study, byte for byte what one
run of all its runs writes. Files that overlap, leave a gap, disagree on an
option, the seed or the bins, or are not complete results of this tool are
refused with exit 2, naming the files, and nothing is written. It takes the
output options (-f, -o, --chart1, --chart2, --chart-size) only.

A FILE that is a device or a named pipe is written directly, in order; one
that is a symbolic link stays a link, and the file it leads to is replaced.

Exit status: 0 on success, 1 when an output could not be written (a full
disk, a device or a pipe that refused it), 2 for a bad option or an unwritable
file, found before the runs start (a directory, a missing folder, a symbolic
link to nothing or into a folder that cannot be written), 130 when
interrupted (no partial file is left behind).

Examples:
  )";
  // The name follows the two spaces of indent that the previous piece ends with, and the next
  // piece opens with a space before the first option. An edit must keep both, or the name shifts
  // or runs into its options.
  s += kProgramName;
  // 60 s in steps of 0.015 s are 4000 steps; the disc count, the radius and the other options keep
  // their defaults.
  s += R"( -t 60 -s 1
      one minute of the window's first experiment, printed as JSON
  )";
  s += kProgramName;
  // Seed 7 and 20 runs give the seeds 7 to 26, and with no time given each run lasts the default
  // 300 s, 6000 s in all. By the help's formula for lambda, the law's mean is sqrt(2) x 0.5 x
  // 0.035 x 200 = 4.95 collisions per interval.
  s += R"( -n 200 -L 0.5 --runs 20 -s 7 -f csv -o gas.csv --chart1 c1.png
      twenty runs of 300 s added up, as CSV, with the first chart as an image
  )";
  s += kProgramName;
  // Run i takes seed SEED + i, so this shard covers runs 50 to 99 with seeds 57 to 106, and its
  // partner needs the same seed 7 from run 0 on. The fixed bin width matters because the default
  // one follows the data: a longest group of 0.9 raises it to 0.9 / 20 = 0.045, and histograms
  // with different bins cannot be added up.
  s += R"( -s 7 --runs 50 --first-run 50 --bin-width 0.05 -o b.json
      the second half of a study of 100 runs, a shard to merge
  )";
  s += kProgramName;
  // b.json is the file that the example before writes, so the two must keep the same name; a.json
  // stands for the other half, runs 0 to 49 with seeds 7 to 56. Together they make the study of
  // 100 runs, seeds 7 to 106.
  s += R"( merge a.json b.json -o study.json
      the whole study from its two halves (docs/batch.md, docs/cluster.md)
)";
  // The last piece ends with a line break, unlike the two short texts above, so a caller that adds
  // its own prints an empty line after the help.
  return s;
}
