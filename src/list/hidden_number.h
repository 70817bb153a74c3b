// A hidden number form described for a reader (the form itself, both ways,
// is in translate/number.h).

#ifndef TAPELOOM_LIST_HIDDEN_NUMBER_H_
#define TAPELOOM_LIST_HIDDEN_NUMBER_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tapeloom::list {

/// The value of `form` shown for a reader, e.g. "23760" or
/// "0.09999999998", followed by its bytes in parentheses.
std::string describe_form(std::span<const uint8_t, 5> form);

}  // namespace tapeloom::list

#endif  // TAPELOOM_LIST_HIDDEN_NUMBER_H_
