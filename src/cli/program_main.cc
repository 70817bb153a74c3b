#include "cli/program_main.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <new>

#include "cli/messages.h"
#include "cli/temp_cleanup.h"
#include "tapeloom.h"

namespace tapeloom {
namespace {

/// Writes `text`, then `detail`, then a newline to standard error. Nothing
/// is allocated: the message of a std::bad_alloc must get out too.
void print_error(const char* text, const char* detail = "") {
  std::fputs(text, stderr);
  std::fputs(detail, stderr);
  std::fputc('\n', stderr);
}

/// Writes the error `text` in `style`, or as it is where there is no style
/// or no memory for it.
void print_styled(const char* text, const MessageStyle* style) {
  if (style == nullptr || !style->gnu) return print_error(text);
  try {
    print_error(styled_message(*style, text, MessageKind::error).c_str());
  } catch (const std::bad_alloc&) {
    print_error(text);
  }
}

}  // namespace

int program_main(const std::function<int()>& body, const MessageStyle* style) {
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  install_cleanup_handlers();
  int status = 1;
  try {
    status = body();
  } catch (const Error& error) {
    print_styled(error.what(), style);
  } catch (const std::bad_alloc&) {
    print_error("Out of memory.");
  } catch (const std::exception& error) {
    print_error("Unexpected error: ", error.what());
  } catch (...) {
    print_error("Unexpected error.");
  }
  // The output's destructor has removed its temporary file by now; this
  // catches one that outlived its owner.
  remove_temp_file();
  return status;
}

}  // namespace tapeloom
