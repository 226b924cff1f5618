// A console reporter that also keeps each benchmark's real and CPU time per
// iteration (the median when repetitions are asked for), so that a bench can
// print the ratio of a view's figure to its raw program's after the run.
// Needs Google Benchmark; names are the runs' full names.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class TimesReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type != Run::RT_Aggregate || r.aggregate_name == "median") {
        times[r.run_name.str()] = r.GetAdjustedRealTime();
        cpu[r.run_name.str()] = r.GetAdjustedCPUTime();
      }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times, cpu;
};
