// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <random>

namespace lapforge {

// Source of the random numbers of the program: the working copy's name and
// the random season.  Tests give a scripted one.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A number from [0, 1).
    virtual double next() = 0;
};

class SystemRandom : public RandomSource {
public:
    SystemRandom() : engine_(std::random_device{}()) {}
    double next() override { return dist_(engine_); }

private:
    std::mt19937_64 engine_;
    std::uniform_real_distribution<double> dist_{0.0, 1.0};
};

}  // namespace lapforge
