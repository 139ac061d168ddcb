#include "WeightedDraw.h"

#include <numeric>

int WeightedIndex(std::span<const double> weights, double unit)
{
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    const double point = total * unit;
    double sum = 0.0;
    int last = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] <= 0.0)
            continue;
        sum += weights[i];
        last = static_cast<int>(i);
        if (point < sum)
            return last;
    }
    return last;
}
