#include "run/spectrum_number.h"

#include <gtest/gtest.h>

namespace tapeloom::run {
namespace {

// The forms the 48K's PRINT gives (seen on the machine; the ROM-level test
// compares the variables of a run with PRINT's own output).
TEST(SpectrumNumber, PrintForms) {
  struct Case { double value; const char* text; };
  const Case cases[] = {
      {0, "0"},           {1, "1"},
      {-1.5, "-1.5"},     {0.25, "0.25"}, {0.1, "0.1"}, {0.01, ".01"},
      {-0.0005, "-.0005"}, {0.0001, ".0001"}, {1.5e-5, ".000015"}, {12345678.9, "12345679"}, {1e8, "1E+8"},
      {0.00001, ".00001"}, {0.000001, "1E-6"},   {1e10, "1E+10"},
      {12345678, "12345678"}, {123456789, "1.2345679E+8"},
      {1234567890, "1.2345679E+9"}, {65535, "65535"},
      {1.0 / 3, "0.33333333"}, {2.0 / 3, "0.66666667"},
      {3e-39, "3E-39"},   {6.02e23, "6.02E+23"},
  };
  for (const Case& c : cases) EXPECT_EQ(spectrum_number(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace tapeloom::run
