/*
 * Compares a program's jumps, names and keywords with what the whole program makes, and writes a
 * finding for each mismatch. run_warnings() builds a Finder, whose constructor collects the made
 * names before any pass runs, so an assignment counts wherever it stands. The passes then append
 * to one shared list in any order; take() sorts that list by source position and moves it out, so
 * it has to come last. A MERGE leaves out the passes whose verdict merged lines could change.
 */
#include "analysis/run_warnings.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "translate/keywords.h"

namespace tapeloom::analysis {
namespace {

using program::KeywordOccurrence;
using program::NameKind;
using program::NameOccurrence;
using program::NameRole;
using program::ProgramReferences;
using program::Target;
using program::TargetKind;

/// The highest line number GO TO reaches the end of the program with; above
/// it the ROM stops with N, from kOutOfRange with B.
constexpr long kLastEndingTarget = 32767;
/// The least GO TO target the ROM refuses as out of range.
constexpr long kOutOfRange = 61440;

/// What the program assigns, dimensions and defines, by name.
struct Made {
  std::set<std::string> numbers;    ///< numeric variables assigned
  std::set<std::string> strings;    ///< strings assigned or dimensioned
  // Kept apart from `numbers`, so that DIM a(3) does not excuse PRINT a.
  std::set<std::string> arrays;     ///< numeric arrays dimensioned
  std::set<std::string> for_loops;  ///< FOR control variables
  std::set<std::string> functions;  ///< DEF FN names
  std::set<std::string> called;     ///< FN names called
};

/// What `names` assign, dimension, define and call.
Made what_is_made(const std::vector<NameOccurrence>& names) {
  Made made;
  for (const NameOccurrence& n : names) {
    switch (n.role) {
      case NameRole::assigned:
        // Only an assignment that creates the variable counts. LET b(1)=2 needs an array and LET
        // a$(2)="x" a string that is already there, so neither adds a name here.
        if (n.kind == NameKind::number) made.numbers.insert(n.name);
        if (n.kind == NameKind::string && !n.subscripted) made.strings.insert(n.name);
        break;
      case NameRole::for_control:
        // FOR i creates i as a variable too: PRINT i is looked up in `numbers`, NEXT i in
        // `for_loops`.
        made.numbers.insert(n.name);
        made.for_loops.insert(n.name);
        break;
      case NameRole::dimensioned:
        if (n.kind == NameKind::number_array) made.arrays.insert(n.name);
        if (n.kind == NameKind::string_array) made.strings.insert(n.name);
        break;
      case NameRole::defined:
        made.functions.insert(n.name);
        break;
      case NameRole::called:
        made.called.insert(n.name);
        break;
      default:
        break;
    }
  }
  return made;
}

/// The name of the DEF FN whose statement holds `n`, found before it in
/// `names`; empty outside DEF FN.
std::string_view def_fn_of(const std::vector<NameOccurrence>& names, size_t k) {
  const NameOccurrence& n = names[k];
  if (n.command != kDefFnCode) return {};
  // Starts at k itself and runs down to 0. Testing before the decrement keeps the unsigned index
  // from wrapping: k = 2 visits 2, 1, 0. The view returned points into `names`.
  for (size_t j = k + 1; j-- > 0;) {
    const NameOccurrence& m = names[j];
    if (m.line != n.line || m.statement != n.statement) break;
    if (m.role == NameRole::defined) return m.name;
  }
  return {};
}

/// "2 Variable not found" and the like, as the end of a finding's text.
std::string stops(std::string_view what, std::string_view report) {
  return std::string(what) + ": the Spectrum stops here with " + std::string(report);
}

/// Collects the findings of one program.
class Finder {
 public:
  // Keeps a reference to `refs`, which must outlive the Finder.
  explicit Finder(const ProgramReferences& refs) : refs_(refs), made_(what_is_made(refs.names)) {}

  void add(Severity severity, program::Span text, int srcline, size_t column, std::string message) {
    findings_.push_back({severity, text, srcline, column, std::move(message)});
  }

  void targets() {
    for (const Target& t : refs_.targets) {
      // A computed target such as 10*n has no value to judge here, and a RESTORE to a missing line
      // does not divert the run.
      if (!t.literal || (t.kind != TargetKind::go_to && t.kind != TargetKind::go_sub && t.kind != TargetKind::run)) {
        continue;
      }
      const std::string what = std::string(program::kind_name(t.kind)) + " " + std::to_string(t.value);
      // Must be tested before `reached` is used as an index into the lines, since kNoLine is no
      // index.
      if (t.reached == program::kNoLine) {
        std::string message;
        // The highest bound goes first: 61440 gives B, 40000 falls through to N, and 9999 to the
        // plain end of the program.
        if (t.value >= kOutOfRange) {
          message = stops(what + " is out of range", "B Integer out of range");
        } else if (t.value > kLastEndingTarget) {
          message = stops(what + " is past every line", "N Statement lost");
        } else {
          message = what + " is past the last line: the program ends here with 0 OK";
        }
        add(Severity::warning, t.text, t.srcline, t.column, message);
      } else if (refs_.lines[t.reached].number != t.value) {
        add(Severity::information, t.text, t.srcline, t.column,
            what + " reaches line " + std::to_string(refs_.lines[t.reached].number));
      }
    }
  }

  void names() {
    const std::vector<NameOccurrence>& names = refs_.names;
    // What a DEF FN body would stop at is found where FN runs it: the ROM
    // names the line of the FN.
    std::map<std::string, std::vector<std::string>, std::less<>> body_faults;
    // Faults in DEF FN bodies are only stored in this loop. They are reported in a second one,
    // because an FN may stand before its DEF FN in the source.
    for (size_t k = 0; k < names.size(); ++k) {
      const NameOccurrence& n = names[k];
      if (n.command == kDataCode || n.bound) continue;
      if (n.command == kDefFnCode) {
        if (n.role != NameRole::read && n.role != NameRole::called) continue;  // the head
        if (auto fault = name_fault(n)) body_faults[std::string(def_fn_of(names, k))].push_back(*fault);
        continue;
      }
      if (auto fault = name_fault(n)) add(Severity::warning, n.text, n.srcline, n.column, *fault);
    }
    // Each call repeats every fault of the body it runs: two calls of a function with two faults
    // give four findings. A function that is never called gives none.
    for (const NameOccurrence& n : names) {
      if (n.role != NameRole::called) continue;
      const auto faults = body_faults.find(n.name);
      if (faults == body_faults.end()) continue;
      for (const std::string& fault : faults->second) {
        add(Severity::warning, n.text, n.srcline, n.column, "FN " + n.name + ": " + fault);
      }
    }
  }

  void keywords() {
    // The whole program is searched before any READ is judged, as DATA may follow it. Requiring a
    // command keeps the DATA in LOAD "" DATA c$() from counting as a DATA statement.
    bool data = false;
    for (const KeywordOccurrence& k : refs_.keywords) data = data || (k.command && k.code == kDataCode);
    for (const KeywordOccurrence& k : refs_.keywords) {
      if (k.command && k.code == kReadCode && !data) {
        add(Severity::warning, k.text, k.srcline, k.column, stops("READ with no DATA in the program", "E Out of DATA"));
      }
    }
  }

  void machine_48() {
    for (const KeywordOccurrence& k : refs_.keywords) {
      if (k.code != kPlayCode && k.code != kSpectrumCode) continue;
      const std::string keyword = k.code == kPlayCode ? "PLAY" : "SPECTRUM";
      add(Severity::warning, k.text, k.srcline, k.column,
          keyword + " is a 128 keyword: the 48K stops here with C Nonsense in BASIC");
    }
  }

  bool merges() const {
    return std::any_of(refs_.keywords.begin(), refs_.keywords.end(),
                       [](const KeywordOccurrence& k) { return k.code == kMergeCode; });
  }

  std::vector<Finding> take() {
    // The sort is stable because several findings can share one offset, as the faults of one FN
    // call do; they stay in the order they were added.
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const Finding& a, const Finding& b) { return a.text.offset < b.text.offset; });
    return std::move(findings_);
  }

 private:
  /// What the statement that holds `n` would stop at for its name, if
  /// anything.
  std::optional<std::string> name_fault(const NameOccurrence& n) const {
    switch (n.kind) {
      case NameKind::function:
        if (n.role == NameRole::called && !made_.functions.contains(n.name)) {
          return stops("FN " + n.name + " without DEF FN " + n.name, "P FN without DEF");
        }
        break;
      case NameKind::number_array:
        // Reading and assigning an element both need the array, so every role but DIM's own is
        // checked.
        if (n.role != NameRole::dimensioned && !made_.arrays.contains(n.name)) {
          return stops("the array " + n.name + "() is DIMmed nowhere", "2 Variable not found");
        }
        break;
      case NameKind::string:
      case NameKind::string_array:
        // A whole assignment creates the string and is never a fault. Both kinds share one set,
        // because b$(2) is met by LET b$="xy" as well as by DIM b$(3).
        if ((n.role == NameRole::read || (n.role == NameRole::assigned && n.subscripted)) &&
            !made_.strings.contains(n.name)) {
          return stops("the string " + n.name + " is assigned nowhere", "2 Variable not found");
        }
        break;
      case NameKind::number:
        if (n.role == NameRole::read && !made_.numbers.contains(n.name)) {
          return stops("the variable " + n.name + " is assigned nowhere", "2 Variable not found");
        }
        // After LET i=1, NEXT i finds a variable that is no loop control and gets report 1. If
        // nothing assigns j, NEXT j gets report 2.
        if (n.role == NameRole::next_control && !made_.for_loops.contains(n.name)) {
          const bool exists = made_.numbers.contains(n.name);
          return stops("NEXT " + n.name + " with no FOR " + n.name,
                       exists ? "1 NEXT without FOR" : "2 Variable not found");
        }
        break;
    }
    return std::nullopt;
  }

  const ProgramReferences& refs_;
  Made made_;
  std::vector<Finding> findings_;
};

}  // namespace

std::vector<Finding> run_warnings(const ProgramReferences& refs, bool machine_128) {
  Finder finder(refs);
  if (!finder.merges()) {
    finder.targets();
    finder.names();
    finder.keywords();
  }
  // Stays outside the MERGE test: merged lines cannot make a 48K accept these keywords.
  if (!machine_128) finder.machine_48();
  return finder.take();
}

// Adds no file name and no newline, so a caller can put its own text around the result.
std::string finding_message(const Finding& finding) {
  return "line " + std::to_string(finding.srcline) + ": column " + std::to_string(finding.column) + ": " +
         (finding.severity == Severity::warning ? "warning: " : "note: ") + finding.message;
}

}  // namespace tapeloom::analysis
