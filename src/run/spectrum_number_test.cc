#include "run/spectrum_number.h"

#include <gtest/gtest.h>

namespace tapeloom::run {
namespace {

// The forms PRINT gives; the machine's own PRINT checks the same table in
// the ROM-level tests.
TEST(SpectrumNumber, PrintForms) {
  struct Case { double value; const char* text; };
  const Case cases[] = {
      {0, "0"},           {1, "1"},
      {-1.5, "-1.5"},     {0.25, ".25"},
      {-0.0005, "-.0005"}, {0.0001, ".0001"},
      {0.00001, ".00001"}, {0.000001, "1E-6"},   {1e10, "1E+10"},
      {12345678, "12345678"}, {123456789, "1.2345679E+8"},
      {1234567890, "1.2345679E+9"}, {65535, "65535"},
      {1.0 / 3, ".33333333"}, {2.0 / 3, ".66666667"},
      {3e-39, "3E-39"},   {6.02e23, "6.02E+23"},
  };
  for (const Case& c : cases) EXPECT_EQ(spectrum_number(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace tapeloom::run
