// Table of factorials 0! to 100!, filled once.
#pragma once

#include <cstdint>

constexpr int32_t kFactorialTableMax = 100;

extern double Factorials[kFactorialTableMax + 1];
extern bool factorialsReady;

void FillFactorials();
// k! from the table for 0 <= k <= 100; never reads outside the table.
double GetFactorial(int32_t k);
