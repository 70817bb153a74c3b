// tapeloom_make_program: writes a generated benchmark source to a file or to
// standard output, for timing the whole process or for looking at it.
//
//   tapeloom_make_program [KIND] [FILE]
//
// KIND is one of
//   numbered       numbered mode, image of exactly 32767 bytes (the default)
//   labels         labels mode, 499 labels, image of exactly 32767 bytes
//   keyword-line   the 493-character line of the keyword benchmark
//   number-line    the line of the encoder benchmark
// and FILE defaults to standard output.

#include <cstdio>
#include <string>
#include <string_view>

#include "programs.h"

int main(int argc, char* argv[]) {
  using namespace tapeloom;
  const std::string_view kind = argc > 1 ? argv[1] : "numbered";
  if (argc > 3 || kind == "-h" || kind == "--help") {
    std::fputs("usage: tapeloom_make_program [numbered|labels|keyword-line|number-line] [file]\n", stderr);
    return argc > 3 ? 1 : 0;
  }
  std::string text;
  try {
    if (kind == "numbered") {
      text = bench::numbered_program(bench::kImageLimit);
    } else if (kind == "labels") {
      text = bench::near_limit_labels_program();
    } else if (kind == "keyword-line") {
      text = bench::keyword_line() + '\n';
    } else if (kind == "number-line") {
      text = bench::number_line() + '\n';
    } else {
      std::fprintf(stderr, "tapeloom_make_program: unknown kind `%s'\n", argv[1]);
      return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tapeloom_make_program: %s\n", error.what());
    return 1;
  }
  std::FILE* out = argc > 2 ? std::fopen(argv[2], "wb") : stdout;
  if (out == nullptr) {
    std::fprintf(stderr, "tapeloom_make_program: cannot open %s\n", argv[2]);
    return 1;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  const bool closed = out == stdout ? std::fflush(out) == 0 : std::fclose(out) == 0;
  if (!written || !closed) {
    std::fputs("tapeloom_make_program: write failed\n", stderr);
    return 1;
  }
  return 0;
}
