#pragma once

#include <array>

namespace kx::numerics {

// Wynn's epsilon algorithm on a sequence of partial results S_1, S_2, ...
// that converge slowly and regularly (as the integrals of a refinement toward
// an end-point singularity do): add() takes the next term and returns the
// extrapolated limit with an estimate of its error, judged by how much the
// last three extrapolations differ.
class EpsilonTable {
public:
    struct Limit {
        double value = 0;
        double error = 0; // infinite until three extrapolations agree to compare
    };

    Limit add(double term);
    // Takes a term without extrapolating: the first terms of a sequence.
    void append(double term) { e_[++n_] = term; }
    int size() const { return n_; }

private:
    static constexpr int kMaxTerms = 50; // older terms are dropped beyond this

    // 1-based, with two spare cells the algorithm writes ahead into.
    std::array<double, kMaxTerms + 3> e_{};
    std::array<double, 3> lastLimits_{};
    int n_ = 0;
    int limits_ = 0;
};

} // namespace kx::numerics
