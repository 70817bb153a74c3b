// A number as the Spectrum's PRINT shows it.
//
// PRINT keeps the 8 most significant decimal digits, rounded, and drops the
// trailing zeros. It writes them without an exponent when the number has at
// most 8 digits before the decimal point and, below 1, at most 4 zeros
// after it; from 0.1 up to 1 with a zero before the point ("0.5"), below
// that without (".01", ".00001"). Otherwise it uses E-format, one
// digit before the point and a signed exponent ("1E+9", "1.2345679E+8",
// "1E-6"). Negative numbers get a minus sign, zero is "0".

#ifndef TAPELOOM_RUN_SPECTRUM_NUMBER_H_
#define TAPELOOM_RUN_SPECTRUM_NUMBER_H_

#include <string>

namespace tapeloom::run {

/// `value` as PRINT shows it.
std::string spectrum_number(double value);

}  // namespace tapeloom::run

#endif  // TAPELOOM_RUN_SPECTRUM_NUMBER_H_
