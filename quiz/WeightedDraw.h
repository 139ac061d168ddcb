#pragma once

#include <span>

// The index whose share of the weights' running total holds `unit` (in [0, 1)): index i comes up
// with probability weights[i] / total. Weights must not be negative; the last index with a weight
// above 0 takes what rounding leaves at the top.
int WeightedIndex(std::span<const double> weights, double unit);
