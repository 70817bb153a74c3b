#include "tapeimage/libspectrum_loader.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>

#include "tapeloom.h"

namespace tapeloom::tapeimage {
namespace {

/// The library's names to try, the one the build found first.
constexpr const char* kLibraryNames[] = {TAPELOOM_LIBSPECTRUM_SONAME, "libspectrum.so.8", "libspectrum.so"};

/// The message of the library's last error.
std::string& error_text() {
  static std::string text;
  return text;
}

/// libspectrum's messages would go to standard error; they are kept for
/// ours instead, without the name of the library's function that most of
/// them start with ("tzx_read_data: not enough data in buffer").
libspectrum_error keep_message(libspectrum_error error, const char* format, va_list ap) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, ap);
  std::string_view message = text;
  const size_t colon = message.find(": ");
  if (colon != std::string_view::npos && colon > 0 &&
      message.substr(0, colon).find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string_view::npos) {
    message.remove_prefix(colon + 2);
  }
  error_text() = message;
  return error;
}

/// The value of the int the library exports as `name`, or none.
bool load_flag(void* handle, const char* name, int& flag) {
  const auto* value = static_cast<const int*>(dlsym(handle, name));
  if (value != nullptr) flag = *value;
  return value != nullptr;
}

/// libspectrum loaded, or nothing (its handle null) when it cannot be.
const Libspectrum* loaded() {
  static const Libspectrum* const lib = []() -> const Libspectrum* {
    void* handle = nullptr;
    for (const char* name : kLibraryNames)
      if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr) break;
    if (handle == nullptr) return nullptr;
    static Libspectrum l;
    bool whole = true;
#define TAPELOOM_LOAD(name)                                                                  \
  if (whole) {                                                                               \
    l.name = reinterpret_cast<decltype(l.name)>(dlsym(handle, "libspectrum_" #name));        \
    whole = l.name != nullptr;                                                               \
  }
    TAPELOOM_LIBSPECTRUM_FUNCTIONS(TAPELOOM_LOAD)
#undef TAPELOOM_LOAD
    l.error_function = static_cast<libspectrum_error_function_t*>(dlsym(handle, "libspectrum_error_function"));
    whole = whole && l.error_function != nullptr && load_flag(handle, "LIBSPECTRUM_TAPE_FLAGS_BLOCK", l.flag_block) &&
            load_flag(handle, "LIBSPECTRUM_TAPE_FLAGS_NO_EDGE", l.flag_no_edge) &&
            load_flag(handle, "LIBSPECTRUM_TAPE_FLAGS_TAPE", l.flag_tape);
    return whole ? &l : nullptr;
  }();
  return lib;
}

}  // namespace

const Libspectrum& libspectrum(std::string_view needs) {
  const Libspectrum* lib = loaded();
  if (lib == nullptr) {
    throw Error(std::string(needs) + " need libspectrum (Debian's libspectrum8 package), which cannot be loaded.");
  }
  *lib->error_function = keep_message;
  if (lib->init() != LIBSPECTRUM_ERROR_NONE) throw Error("libspectrum could not be initialised.");
  return *lib;
}

const std::string& last_error() { return error_text(); }

void clear_last_error() { error_text().clear(); }

}  // namespace tapeloom::tapeimage
