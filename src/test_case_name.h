// The names of the cases of a table of tests, for GoogleTest's
// INSTANTIATE_TEST_SUITE_P.

#ifndef TAPELOOM_TEST_CASE_NAME_H_
#define TAPELOOM_TEST_CASE_NAME_H_

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace tapeloom::testutil {

/// Names each case after its `name` (a text that says what the case is),
/// every character but a letter or a digit made '_', as GoogleTest wants a
/// test's name.
struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    std::string name = info.param.name;
    for (char& c : name) {
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
  }
};

}  // namespace tapeloom::testutil

#endif  // TAPELOOM_TEST_CASE_NAME_H_
