// The syntax shown for each keyword is that keyword's.

#include "lsp/keyword_help.h"

#include <gtest/gtest.h>

#include <string>

#include "translate/keywords.h"

namespace tapeloom::lsp {
namespace {

TEST(KeywordHelp, EachCodeShowsItsOwnKeyword) {
  for (const Keyword& keyword : tokens) {
    std::string name(keyword.text);
    for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    const std::string help(keyword_help(keyword.code));
    EXPECT_NE(help.find(name), std::string::npos) << name << ": " << help;
  }
  EXPECT_TRUE(keyword_help('A').empty());
}

}  // namespace
}  // namespace tapeloom::lsp
