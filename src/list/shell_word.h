// Words of the command lines that the lister writes for a shell to run.

#ifndef TAPELOOM_LIST_SHELL_WORD_H_
#define TAPELOOM_LIST_SHELL_WORD_H_

#include <string>

namespace tapeloom::list {

/// `word` as one word for the shell: as it stands when it holds only
/// characters no shell treats specially, else in single quotes (a quote in
/// it written '\'').
std::string shell_word(const std::string& word);

}  // namespace tapeloom::list

#endif  // TAPELOOM_LIST_SHELL_WORD_H_
