// The help, usage and version texts of the headless tool.
#include <string>

#include "batch/Options.h"

#ifndef FREEPATH_VERSION
#define FREEPATH_VERSION "unknown"
#endif

std::string UsageHint() {
  return std::string("Usage: ") + kProgramName + " [options]. Try '" + kProgramName +
         " --help' for more information.";
}

std::string VersionText() {
  return std::string(kProgramName) + " " + FREEPATH_VERSION;
}

// NOLINTNEXTLINE(readability-function-size): the help is one text, not logic.
std::string HelpText() {
  std::string s;
  s += std::string("Usage: ") + kProgramName + " [options]\n";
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
  -n, --discs N         number of discs (default 100; 1 to 100000)
  -r, --radius R        disc radius (default 0.035; 0 < R < 0.5)
  -L, --length L        length of path per interval, for the collision
                        histogram (default 0.3; 0.001 <= L <= 100)
  -k, --group K         collisions per group, for the path-length histogram
                        (default 2; 1 to 100)
  -v, --speed S         velocity scale: each velocity component of a disc
                        starts in [-S, S) (default 1; 0 < S <= 100)
  -t, --seconds T       simulated seconds (default 300; 0 < T <= 1e6), run
                        in steps of 15 ms as in the window:
                        steps = T / 0.015, rounded to the nearest
  -s, --seed SEED       seed of the random generator, an unsigned 64-bit
                        integer (default: from the clock; the output shows
                        it, so any run can be repeated)
      --runs R          independent runs, run i seeded with SEED + i; their
                        histograms are added up (default 1; 1 to 10000)
  -j, --jobs J          worker threads for the runs (default: the number of
                        cores this process may use; 1 to 1024); the output
                        does not depend on it
      --threads T       threads that share each run (default 1; 1 to 256);
                        the output does not depend on it

Output:
  -f, --format FORMAT   json (default) or csv
  -o, --output FILE     write the result to FILE (default: standard output)
      --chart1 FILE.png draw the collision histogram as the window does
      --chart2 FILE.png draw the path-length histogram as the window does
      --chart-size WxH  size of the chart images in pixels, 16 to 8192 each
                        (default 441x162 for chart 1, 545x162 for chart 2)
      --progress        show a progress bar on standard error
      --no-progress     do not (default: shown when standard error is a
                        terminal)
  -h, --help            show this help and exit
      --version         show the version and exit

An option takes its value as "--seconds 60", "--seconds=60" or "-t 60".
Numbers are written with a dot, in the shortest form that reads back exactly.

What the output holds (the JSON keys; CSV gives the same figures as
"# name: value" lines, then the two histograms as tables):
  parameters             the options above and the number of steps
  seeds                  the seed of every run
  tracer_points          points recorded on the tracer's path: its start
                         and every collision
  intervals              complete intervals of length L on that path
  collision_histogram    for k = 0, 1, ...: the intervals that met k
                         collisions, and the Poisson probability of k for
                         lambda = sqrt(2) L R N
  mean_collisions, collision_variance, fano
                         mean and variance of the collisions per interval;
                         their ratio (the Fano factor) is 1 for a Poisson law
  poisson_mean           lambda = sqrt(2) L R N, the mean of the window's law
  mean_free_path         the tracer's path divided by its free paths
  mean_free_path_theory  L / poisson_mean, the free path of the window's law
  path_length_histogram  for bin i = 0, 1, ...: its upper edge, the groups of
                         k collisions whose length falls in it, and the
                         Poisson probability of k collisions over the length
                         i x bin_width
  bin_width              width of one length bin: 0.03, or a twentieth of
                         the longest group when that is more
  fit                    chi-square of the collision histogram against the
                         window's law and against the Poisson law with the
                         measured mean: statistic, degrees of freedom and
                         p-value; tail bins are merged until every expected
                         count is at least 5. A small p-value (say below
                         0.05) means the histogram is unlikely to come from
                         that law.
A figure that is undefined (such as a mean over no intervals) is null in JSON
and nan in CSV.

A FILE that is a device or a named pipe is written directly, in order; one
that is a symbolic link stays a link, and the file it leads to is replaced.

Exit status: 0 on success, 1 when an output could not be written (a full
disk, a device or a pipe that refused it), 2 for a bad option or an unwritable
file, found before the runs start (a directory, a missing folder, a symbolic
link to nothing or into a folder that cannot be written), 130 when
interrupted (no partial file is left behind).

Examples:
  )";
  s += kProgramName;
  s += R"( -t 60 -s 1
      one minute of the window's first experiment, printed as JSON
  )";
  s += kProgramName;
  s += R"( -n 200 -L 0.5 --runs 20 -s 7 -f csv -o gas.csv --chart1 c1.png
      twenty runs of 300 s added up, as CSV, with the first chart as an image
)";
  return s;
}
