// tapeloom-lsp through whole sessions with the tests' own client: on the
// shipped examples and on broken copies of them, every answer's range is
// checked against the text, and every edit the server offers is put into
// the text and checked with the converter and the renumberer themselves.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "lsp_client.h"
#include "process.h"

namespace tapeloom::testing {
namespace {

// Both paths are macros that the build must define as string literals. The examples and the editor
// files are read from below the source directory, so the tests need the source tree as well as the
// built programs.
const std::string kSourceDir = TAPELOOM_SOURCE_DIR;
const std::string kServer = TAPELOOM_LSP_BINARY;

std::string example(const std::string& name) { return read_file(kSourceDir + "/examples/" + name); }

/// The program image the converter makes of `text` (with `options`), or
/// "refused: " and its message.
std::string image_of(const std::string& text, const Args& options = {}) {
  // Each call works in a TempDir of its own, so two images can be made within one comparison
  // without their files meeting.
  TempDir dir;
  write_file(dir.file("in.bas"), text);
  Args args = options;
  // The caller's options go first and the input file last. The vector is a copy, so the caller's
  // list is left as it was.
  args.insert(args.end(), {"-r", "-o", dir.file("out.bin"), dir.file("in.bas")});
  const Outcome outcome = run_program(command(TAPELOOM_BINARY, args));
  // A refusal comes back as text and fails no test by itself. Two refused sources can therefore
  // compare equal, so a test that compares images must also make sure that there is an image. The
  // message keeps the line end the converter printed.
  if (outcome.status != 0) return "refused: " + outcome.err;
  return read_file(dir.file("out.bin"));
}

/// What tapeloom-renum makes of `text` with `options`.
std::string renumbered(const std::string& text, const Args& options) {
  TempDir dir;
  write_file(dir.file("in.bas"), text);
  Args args = options;
  args.insert(args.end(), {"-o", dir.file("out.bas"), dir.file("in.bas")});
  const Outcome outcome = run_program(command(TAPELOOM_RENUM_BINARY, args));
  // Here a failing status is a test failure, unlike in image_of: callers use the result as the
  // expected text and need a renumbering that worked.
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  return read_file(dir.file("out.bas"));
}

/// The position of the first `what` in `text` (after `after`), as JSON;
/// the text before it is ASCII in these tests except where said.
json position_of(const std::string& text, const std::string& what, size_t after = 0) {
  // `after` lets a caller pass over earlier occurrences, such as a label's definition when its use
  // is wanted. If nothing is found the failure is recorded, but the function goes on and the
  // position it returns means nothing.
  const size_t at = text.find(what, after);
  EXPECT_NE(at, std::string::npos) << what;
  // The search starts one character before the match because `what` may itself be a line end:
  // starting at the match would find that same line end and put the line's start behind it. A
  // match at 0 has no character before it, and at - 1 would wrap round.
  const size_t line_start = text.rfind('\n', at == 0 ? 0 : at - 1);
  const size_t start = line_start == std::string::npos || at == 0 ? 0 : line_start + 1;
  size_t line = 0;
  for (size_t k = 0; k < start; ++k) line += text[k] == '\n';
  // The character is a count of bytes, which equals the protocol's UTF-16 units only while the
  // line is ASCII up to the match.
  return {{"line", line}, {"character", at - start}};
}

json doc(const std::string& uri) { return {{"uri", uri}}; }

/// An open document in a running, initialized server.
struct Session {
  // Starts the server when the Session is made. The text below is the test's own copy of the
  // document: nothing here changes it when a didChange is sent, so a test that goes on reading
  // ranges against it must apply the same change itself.
  LspClient client{kServer};
  std::string uri = "file:///program.bas";
  std::string text;

  // Initializes the server and opens the document, leaving its first diagnostics to be read by
  // diagnostics(). The name matters as well as the text, because a .lbas ending puts the server in
  // labels mode.
  explicit Session(std::string source, const json& init = {{"capabilities", json::object()}},
                   std::string name = "file:///program.bas")
      : uri(std::move(name)), text(std::move(source)) {
    client.initialize(init);
    // The document opens as version 1. Tests that change it send 2 and then 3, and the diagnostics
    // carry the version they belong to.
    client.notify("textDocument/didOpen",
                  {{"textDocument", {{"uri", uri}, {"languageId", "zxbasic"}, {"version", 1}, {"text", text}}}});
  }
  // Waits for a publication by the server. The tests call it once after each open, change or new
  // setting, which keeps them in step with the server even where they drop the result.
  json diagnostics() { return client.notification("textDocument/publishDiagnostics")["params"]; }
  // Puts this session's document into the parameters and returns the whole answer, so the caller
  // chooses between "result" and "error".
  json ask(const std::string& method, json params = json::object()) {
    params["textDocument"] = doc(uri);
    return client.answer(client.request(method, params));
  }
  // Asks about the first `what` at or behind `after` in the session's text. The cursor stands on
  // its first character.
  json at(const std::string& method, const std::string& what, size_t after = 0) {
    return ask(method, {{"position", position_of(text, what, after)}});
  }
  /// The messages and the text each diagnostic's range covers.
  std::vector<std::pair<std::string, std::string>> seen(const json& params) {
    // Pairs each message with the text under its range, so a wrong range shows up as wrong text.
    // This holds only while `text` is what the server has.
    std::vector<std::pair<std::string, std::string>> found;
    for (const json& d : params["diagnostics"]) found.emplace_back(d["message"], text_of(text, d["range"]));
    return found;
  }
  // Shutdown must be answered before exit is sent: the server ends with status 0 after a shutdown
  // and with 1 without one. Callers expect 0.
  int end() {
    EXPECT_TRUE(client.answer(client.request("shutdown", nullptr))["result"].is_null());
    client.notify("exit", nullptr);
    return client.finish();
  }
};

/// hello.bas broken in three lines: a number too big, a GO TO with no
/// line, a string never closed; and a line number out of order.
std::string broken_hello() {
  // Each length given to replace is that of the text searched for, 16, 9 and 10 characters. If
  // hello.bas no longer holds one of these lines, find gives npos and replace throws
  // std::out_of_range.
  std::string text = example("hello.bas");
  text.replace(text.find("30 FOR i=1 TO 10"), 16, "30 FOR i=1 TO 1e999");
  text.replace(text.find("50 NEXT i"), 9, "50 GO TO");
  text.replace(text.find("70 PAUSE 0"), 10, "70 PRINT \"Bye");
  text += "75 CLS\n";
  return text;
}

// Follows one document through three states, broken, partly mended and whole, and compares
// messages, ranges and versions at each.
TEST(LspSession, DiagnosticsNameEveryFaultyLineWithItsExactMessageAndText) {
  Session s(broken_hello());
  const json params = s.diagnostics();
  EXPECT_EQ(params["uri"], s.uri);
  EXPECT_EQ(params["version"], 1);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"line 5: exponent out of range (number too big)", "30 FOR i=1 TO 1e999"},
      {"line 7: Spectrum line 50, statement 1, column 9: a value is needed here", "O"},
      {"line 9: Spectrum line 70, statement 1, column 14: the string has no closing '\"'", "e"},
      {"line 11: line no. not greater than previous one", "75 CLS"},
      // Line 30 is not stored, so nothing assigns i: a run stops at line 40.
      {"the variable i is assigned nowhere: the Spectrum stops here with 2 Variable not found", "i"},
      {"the variable i is assigned nowhere: the Spectrum stops here with 2 Variable not found", "i"},
  };
  EXPECT_EQ(s.seen(params), expected);
  // The two warnings for i have the same message and text, so the position is what shows that the
  // first belongs to the first i of "i,i".
  EXPECT_EQ(params["diagnostics"][4]["range"]["start"], position_of(s.text, "i,i"));
  // Each error is one the converter gives for that line alone.
  std::string only_first = example("hello.bas");
  only_first.replace(only_first.find("30 FOR i=1 TO 10"), 16, "30 FOR i=1 TO 1e999");
  // The converter's message must be the server's word for word, with nothing else printed. The
  // added line end is the one image_of keeps.
  EXPECT_EQ(image_of(only_first), "refused: " + expected[0].first + "\n");
  for (size_t k = 0; k < params["diagnostics"].size(); ++k) {
    // In the protocol 1 is an error and 2 a warning. The number too big and the line out of order
    // are errors. The two syntax faults and the two variables are warnings.
    EXPECT_EQ(params["diagnostics"][k]["severity"], k == 0 || k == 3 ? 1 : 2) << k;
  }

  // An incremental change mends line 30: the others stay.
  const json range = {{"start", position_of(s.text, "1e999")}, {"end", position_of(s.text, "\n", s.text.find("1e999"))}};
  // Only "1e999" is replaced, from its start to the line end behind it, so the server must apply
  // the range to the text it holds.
  s.client.notify("textDocument/didChange",
                  {{"textDocument", {{"uri", s.uri}, {"version", 2}}},
                   {"contentChanges", json::array({{{"range", range}, {"text", "10"}}})}});
  // The same edit goes into the test's copy, with the key an edit uses for its text. It must come
  // before seen() below, which reads the new ranges against this copy.
  s.text = apply_edits(s.text, json::array({{{"range", range}, {"newText", "10"}}}));
  const json changed = s.diagnostics();
  EXPECT_EQ(changed["version"], 2);
  EXPECT_EQ(s.seen(changed).size(), 3u);  // the errors of lines 50, 70 and 75
  EXPECT_EQ(s.seen(changed)[0].first, expected[1].first);

  // A whole-text change that mends everything clears them.
  s.client.notify("textDocument/didChange", {{"textDocument", {{"uri", s.uri}, {"version", 3}}},
                                             {"contentChanges", json::array({{{"text", example("hello.bas")}}})}});
  EXPECT_TRUE(s.diagnostics()["diagnostics"].empty());
  EXPECT_EQ(s.end(), 0);
}

// Compares two independent runs on each example, the server's diagnostics and the converter's own
// error output under -c.
TEST(LspSession, TheShippedExamplesGetNoErrorNorRunWarningAndTheRefusalsOfMinusC) {
  for (const std::string name : {"hello.bas", "graphics.bas", "numbers.bas", "streams.bas", "maze.lbas"}) {
    const std::string text = example(name);
    Session s(text, {{"capabilities", json::object()}}, "file:///" + name);
    // The lines "tapeloom -c" refuses (numbers.bas and streams.bas show
    // forms beyond the 48K's editor), each with -c's message.
    TempDir dir;
    write_file(dir.file("in.bas"), text);
    Args args = {"-c", "-o", dir.file("out.tap"), dir.file("in.bas")};
    // The converter is told of labels mode by -l here, while the server takes it from the file's
    // ending.
    if (name.ends_with(".lbas")) args.insert(args.begin(), "-l");
    // Only the error output is kept, not the status, because some examples are meant to have
    // refused lines.
    const std::string refused = run_program(command(TAPELOOM_BINARY, args)).err;
    std::string seen;
    const json params = s.diagnostics();
    for (const json& d : params["diagnostics"]) {
      EXPECT_EQ(d["code"], "-c") << name << ": " << d.dump();
      EXPECT_EQ(d["severity"], 2);
      seen += d["message"].get<std::string>() + "\n";
    }
    // The messages are joined one to a line, as the converter prints them, so number and order are
    // compared too. For an example without refusals both sides are empty.
    EXPECT_EQ(seen, refused) << name;
    EXPECT_EQ(s.end(), 0);
  }
}

TEST(LspSession, HoverDefinitionReferencesAndSymbolsOnANumberedProgram) {
  Session s("10 GO SUB 100: PRINT 0.1\n20 GO TO 15\n30 STOP\n100 RETURN\n");
  // A target that names no line but reaches one is information.
  const json diagnostics = s.diagnostics()["diagnostics"];
  // Only GO TO 15 is remarked on. GO SUB 100 names a line that exists.
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_EQ(diagnostics[0]["severity"], 3);
  EXPECT_EQ(diagnostics[0]["message"], "GO TO 15 reaches line 20");
  EXPECT_EQ(text_of(s.text, diagnostics[0]["range"]), "15");

  const json number = s.at("textDocument/hover", "0.1")["result"];
  EXPECT_EQ(text_of(s.text, number["range"]), "0.1");
  const std::string shown = number["contents"]["value"];
  // These are the Spectrum's five bytes for 0.1, which is 0.8 times 2 to the power -3: the
  // exponent byte is 80 hex less 3, or 7D, and the mantissa CC CC CC CD has its top bit replaced
  // by the sign, giving 4C.
  EXPECT_NE(shown.find("7D 4C CC CC CD"), std::string::npos) << shown;
  // The 48K's editor stores 0.1 one bit lower.
  EXPECT_NE(shown.find("(-e) stores `7D 4C CC CC CC`"), std::string::npos) << shown;

  const json target = s.at("textDocument/hover", "15")["result"];
  EXPECT_EQ(text_of(s.text, target["range"]), "15");
  // The hover names the line reached and also quotes it, as a code block.
  EXPECT_NE(target["contents"]["value"].get<std::string>().find("GO TO 15 reaches line 20:\n```\n20 GO TO 15\n```"),
            std::string::npos);
  const json keyword = s.at("textDocument/hover", "RETURN")["result"];
  EXPECT_EQ(text_of(s.text, keyword["range"]), "RETURN");

  // The first "100" in the text is the one after GO SUB, so the question is asked at the use and
  // the answer must be the line number in the last line.
  const json definition = s.at("textDocument/definition", "100")["result"];
  ASSERT_EQ(definition.size(), 1u);
  EXPECT_EQ(definition[0]["range"]["start"]["line"], 3);
  EXPECT_EQ(text_of(s.text, definition[0]["range"]), "100");

  const json refs = s.ask("textDocument/references", {{"position", position_of(s.text, "20")},
                                                     {"context", {{"includeDeclaration", true}}}})["result"];
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(text_of(s.text, refs[0]["range"]), "20");
  EXPECT_EQ(text_of(s.text, refs[1]["range"]), "15");

  const json symbols = s.ask("textDocument/documentSymbol")["result"];
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0]["name"], "GO SUB 100");
  EXPECT_EQ(text_of(s.text, symbols[0]["selectionRange"]), "100");
  EXPECT_EQ(text_of(s.text, symbols[0]["range"]), "100 RETURN");
  EXPECT_EQ(s.end(), 0);
}

TEST(LspSession, CodeActionsRenumberAndConvertAsTheRenumbererDoes) {
  const std::string text = example("hello.bas");
  Session s(text);
  s.diagnostics();
  const json lines = {{"start", position_of(text, "40 PRINT")}, {"end", position_of(text, "60 PRINT")}};
  const json actions = s.ask("textDocument/codeAction", {{"range", lines}, {"context", {{"diagnostics", json::array()}}}})["result"];
  std::vector<std::string> titles;
  for (const json& action : actions) titles.push_back(action["title"]);
  EXPECT_EQ(titles, (std::vector<std::string>{"Renumber the program", "Renumber lines 40 to 60", "Convert to labels"}));
  // The options stand in the order of the titles above, since the loop pairs them by index.
  const std::vector<Args> options = {{}, {"-f", "40", "-t", "60"}, {"--to-labels"}};
  // Both sizes bound the loop because the check of the titles does not stop the test when it
  // fails.
  for (size_t k = 0; k < actions.size() && k < options.size(); ++k) {
    const json edits = actions[k]["edit"]["changes"][s.uri];
    EXPECT_EQ(apply_edits(text, edits), renumbered(text, options[k])) << titles[k];
  }
  EXPECT_EQ(s.end(), 0);
}

TEST(LspSession, FormattingUpperCasesKeywordsAndKeepsEveryStoredByte) {
  // Each line holds a case of its own: blanks inside a string, blanks in and after a REM, blanks
  // at a line's end, a GO  TO that is no keyword, and a line the converter refuses.
  const std::string text =
      "10   print   \"a  b\";   1 :  goto 20\n"
      "20 let x=1:rem  two  blanks  \n"
      "30 for i=1 to 2: next i   \n"
      "35 print  x:   GO  TO 10\n"
      "40 PRINT 1e999\n";
  Session s(text);
  s.diagnostics();
  // The protocol asks for tab options in this request. The expected text below has single blanks
  // whatever the tab size.
  const json edits = s.ask("textDocument/formatting", {{"options", {{"tabSize", 4}, {"insertSpaces", true}}}})["result"];
  const std::string formatted = apply_edits(text, edits);
  EXPECT_EQ(formatted,
            "10 PRINT \"a  b\"; 1 : GO TO 20\n"
            "20 LET x=1:REM  two  blanks  \n"
            "30 FOR i=1 TO 2: NEXT i\n"
            // One blank would make GO  TO the keyword: the line stays as typed.
            "35 print  x:   GO  TO 10\n"
            "40 PRINT 1e999\n");
  std::string good = text, good_formatted = formatted;
  good.erase(good.find("40 PRINT"));
  good_formatted.erase(good_formatted.find("40 PRINT"));
  EXPECT_EQ(image_of(good_formatted), image_of(good));
  EXPECT_EQ(s.end(), 0);
}

TEST(LspSession, LabelsModeNavigatesAndRenamesLabels) {
  const std::string text = example("maze.lbas");
  // A .lbas file is read in labels mode.
  Session s(text, {{"capabilities", json::object()}}, "file:///maze.lbas");
  EXPECT_TRUE(s.diagnostics()["diagnostics"].empty());
  // Searching from the GO SUB makes sure that the requests below are asked at a use of the label
  // and not at its definition.
  const size_t use = text.find("GO SUB @cell");
  const json definition = s.at("textDocument/definition", "@cell", use)["result"];
  ASSERT_EQ(definition.size(), 1u);
  // The range of a definition takes in the "@" and the colon.
  EXPECT_EQ(text_of(text, definition[0]["range"]), "@cell:");
  EXPECT_EQ(definition[0]["range"]["start"], position_of(text, "@cell:"));

  const json refs = s.ask("textDocument/references", {{"position", position_of(text, "@newmaze")},
                                                     {"context", {{"includeDeclaration", false}}}})["result"];
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(text_of(text, refs[0]["range"]), "@newmaze");

  // The new name may be given with its "@" or without it, as the rename to "loop" in a later test
  // does.
  const json renamed = s.ask("textDocument/rename", {{"position", position_of(text, "@cell", use)}, {"newName", "@tile"}});
  const std::string after = apply_edits(text, renamed["result"]["changes"][s.uri]);
  EXPECT_EQ(after.find("@cell"), std::string::npos);
  EXPECT_NE(after.find("@tile:"), std::string::npos);
  // A label's name leaves no trace in the program image, so a right rename gives the same bytes.
  // The check after it rules out that both are merely the same refusal.
  EXPECT_EQ(image_of(after, {"-l"}), image_of(text, {"-l"}));
  EXPECT_NE(image_of(text, {"-l"}).rfind("refused", 0), 0u);
  // A name the converter cannot take, and one that another label's name
  // would swallow, are refused.
  for (const std::string bad : {"9lives", "a b", "start", "@", "seventeen_letters"}) {
    const json refused = s.ask("textDocument/rename", {{"position", position_of(text, "@cell", use)}, {"newName", bad}});
    EXPECT_TRUE(refused.contains("error")) << bad;
  }
  const json duplicate = s.ask("textDocument/rename", {{"position", position_of(text, "@cell", use)}, {"newName", "start"}});
  // A name already taken is a well-formed request that cannot be carried out, so the code is the
  // protocol's RequestFailed.
  EXPECT_EQ(duplicate["error"]["code"], -32803) << duplicate.dump();

  // An empty range at the very start selects no lines. In labels mode the only action offered is
  // the way back to numbers.
  const json actions = s.ask("textDocument/codeAction", {{"range", {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 0}, {"character", 0}}}}},
                                                      {"context", {{"diagnostics", json::array()}}}})["result"];
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0]["title"], "Convert to line numbers");
  EXPECT_EQ(apply_edits(text, actions[0]["edit"]["changes"][s.uri]), renumbered(text, {"--to-numbers"}));

  const json symbols = s.ask("textDocument/documentSymbol")["result"];
  std::vector<std::string> names;
  for (const json& symbol : symbols) names.push_back(symbol["name"]);
  // @cell appears twice, once as a label and once as the target of a GO SUB.
  EXPECT_EQ(names, (std::vector<std::string>{"@cell", "@start", "@newmaze", "GO SUB @cell"}));

  // Completion after '@' offers the labels.
  std::string typing = text + "GO TO @ne";
  // The new text ends in the middle of a word and without a line end, as it does while someone
  // types. s.text stays the old text, so the checks below read `typing`.
  s.client.notify("textDocument/didChange", {{"textDocument", {{"uri", s.uri}, {"version", 2}}},
                                             {"contentChanges", json::array({{{"text", typing}}})}});
  s.diagnostics();
  // The cursor stands behind "@ne".
  json at_end = position_of(typing, "@ne", text.size());
  // position_of gives the place of the "@". Adding the 3 characters of "@ne" moves the cursor
  // behind what was typed.
  at_end["character"] = at_end["character"].get<int>() + 3;
  const json completed = s.ask("textDocument/completion", {{"position", at_end}})["result"]["items"];
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0]["label"], "newmaze");
  // The edit replaces "ne" and leaves the "@" in place, which is why the label offered has none.
  EXPECT_EQ(text_of(typing, completed[0]["textEdit"]["range"]), "ne");
  EXPECT_EQ(s.end(), 0);
}

TEST(LspSession, SettingsChangeHowEveryOpenDocumentIsRead) {
  const std::string text = "@top: PRINT 0.1\nGO TO @top\n";
  Session s(text, {{"capabilities", json::object()}, {"initializationOptions", {{"romNumbers", true}}}});
  // Numbered mode: both lines lack their number.
  EXPECT_EQ(s.diagnostics()["diagnostics"].size(), 3u);  // and the program is empty
  // The new settings name only labels. A setting they leave out keeps its value, which the hover
  // below relies on. The text has not changed, yet the server publishes diagnostics again.
  s.client.notify("workspace/didChangeConfiguration", {{"settings", {{"tapeloom", {{"labels", true}}}}}});
  EXPECT_TRUE(s.diagnostics()["diagnostics"].empty());
  // -e from the initialization options still holds: 0.1 as the 48K reads it.
  const std::string shown = s.at("textDocument/hover", "0.1")["result"]["contents"]["value"];
  EXPECT_NE(shown.find("`7D 4C CC CC CC` (0.09999999998), as the 48K's editor reads it (-e)"), std::string::npos) << shown;
  EXPECT_EQ(s.end(), 0);
}

TEST(LspSession, TheMachineChoosesWhoseEditorJudgesTheLines) {
  // CAT ! is the 128's RAM disk; the 48K's editor refuses it, as it refuses
  // PLAY, which it reads as a graphic character.
  const std::string text = "10 PLAY \"cde\"\n20 CAT !\n";
  // Joins the messages, so that an empty string means no diagnostics and a failure can print them
  // all.
  auto messages = [](const json& params) {
    std::string all;
    for (const json& d : params["diagnostics"]) all += d["message"].get<std::string>() + "\n";
    return all;
  };
  Session s(text);
  const std::string on48 = messages(s.diagnostics());
  EXPECT_NE(on48.find("line 1: Spectrum line 10, statement 1"), std::string::npos) << on48;
  EXPECT_NE(on48.find("line 2: Spectrum line 20, statement 1"), std::string::npos) << on48;
  // The same open document is judged again under the other machine, and both refusals must go.
  s.client.notify("workspace/didChangeConfiguration", {{"settings", {{"tapeloom", {{"machine", "128"}}}}}});
  EXPECT_EQ(messages(s.diagnostics()), "");
  EXPECT_EQ(s.end(), 0);
  // The source's own options line says it as well.
  Session own("# tapeloom -m 128\n" + text);
  EXPECT_EQ(messages(own.diagnostics()), "");
  EXPECT_EQ(own.end(), 0);
}

TEST(LspSession, RenamingTheAutoStartLabelRenamesItInTheOptionsLine) {
  const std::string text = "# tapeloom -l -a @go\nPRINT 1\n@go: GO TO @go\n";
  Session s(text);
  EXPECT_TRUE(s.diagnostics()["diagnostics"].empty());
  // The colon in the search passes over the @go of the options line, so the rename is asked at the
  // label's definition and must reach back to that line.
  const json renamed = s.ask("textDocument/rename", {{"position", position_of(text, "@go:")}, {"newName", "loop"}});
  const std::string after = apply_edits(text, renamed["result"]["changes"][s.uri]);
  EXPECT_EQ(after, "# tapeloom -l -a @loop\nPRINT 1\n@loop: GO TO @loop\n");
  TempDir dir;
  write_file(dir.file("a.bas"), text);
  write_file(dir.file("b.bas"), after);
  // No options for labels or auto start are passed: both come from the first line of each source.
  // A start label left unrenamed there would name nothing in the second file.
  EXPECT_EQ(run_program(command(TAPELOOM_BINARY, {"-o", dir.file("a.tap"), dir.file("a.bas")})).status, 0);
  EXPECT_EQ(run_program(command(TAPELOOM_BINARY, {"-o", dir.file("b.tap"), dir.file("b.bas")})).status, 0);
  EXPECT_EQ(read_file(dir.file("a.tap")), read_file(dir.file("b.tap")));
  EXPECT_EQ(s.end(), 0);
}

TEST(LspSession, VariablesNavigateAndRenameWithinTheirKind) {
  const std::string text =
      "10 LET total=1: FOR i=1 TO 3: LET total=total+i: NEXT i\n"
      "20 DEF FN f(x)=x*total\n"
      "30 PRINT FN f(2), total, a$, x\n"
      "40 LET a$=\"s\": LET x=1\n";
  Session s(text);
  EXPECT_TRUE(s.diagnostics()["diagnostics"].empty());
  const size_t line30 = text.find("30 ");
  const json defs = s.at("textDocument/definition", "total", line30)["result"];
  // Both LET statements assign total, so both are definitions, in the order of the text.
  ASSERT_EQ(defs.size(), 2u);
  EXPECT_EQ(defs[0]["range"]["start"], position_of(text, "total=1"));
  EXPECT_EQ(defs[1]["range"]["start"], position_of(text, "total=total"));
  const json refs = s.ask("textDocument/references", {{"position", position_of(text, "total", line30)},
                                                     {"context", {{"includeDeclaration", false}}}})["result"];
  ASSERT_EQ(refs.size(), 3u);
  for (const json& ref : refs) EXPECT_EQ(text_of(text, ref["range"]), "total");
  // The parameter x is not the variable x.
  const json param = s.ask("textDocument/references", {{"position", position_of(text, "x)")},
                                                      {"context", {{"includeDeclaration", true}}}})["result"];
  ASSERT_EQ(param.size(), 2u);
  EXPECT_EQ(param[1]["range"]["start"], position_of(text, "x*total"));

  // The edits are applied to a copy and never sent to the server, so each rename starts from the
  // same program.
  auto renamed = [&](const std::string& what, size_t after, const std::string& name) {
    const json answer = s.ask("textDocument/rename", {{"position", position_of(text, what, after)}, {"newName", name}});
    return answer.contains("error") ? "refused: " + answer["error"]["message"].get<std::string>()
                                    : apply_edits(text, answer["result"]["changes"][s.uri]);
  };
  // The name typed as "Sum" is written in small letters.
  EXPECT_EQ(renamed("total", line30, "Sum"),
            "10 LET sum=1: FOR i=1 TO 3: LET sum=sum+i: NEXT i\n20 DEF FN f(x)=x*sum\n"
            "30 PRINT FN f(2), sum, a$, x\n40 LET a$=\"s\": LET x=1\n");
  // The new name was given without "$". The variable stays a string, so the sign is kept.
  EXPECT_EQ(renamed("a$", 0, "b"),
            "10 LET total=1: FOR i=1 TO 3: LET total=total+i: NEXT i\n20 DEF FN f(x)=x*total\n"
            "30 PRINT FN f(2), total, b$, x\n40 LET b$=\"s\": LET x=1\n");
  EXPECT_EQ(renamed("x)", 0, "y"),
            "10 LET total=1: FOR i=1 TO 3: LET total=total+i: NEXT i\n20 DEF FN f(y)=y*total\n"
            "30 PRINT FN f(2), total, a$, x\n40 LET a$=\"s\": LET x=1\n");
  EXPECT_EQ(renamed("i=1", 0, "jj"), "refused: `jj' cannot name numeric variable i: a FOR loop's variable is one letter");
  EXPECT_EQ(renamed("a$", 0, "bb$").rfind("refused: ", 0), 0u);
  // Taking the name of another numeric variable would make two variables one, so it is refused.
  EXPECT_EQ(renamed("total", line30, "i"), "refused: the program has numeric variable i already");
  // "print" would be read as the keyword, and the line would no longer mean the same. Only the
  // start of the message is compared.
  EXPECT_EQ(renamed("total", line30, "print").rfind("refused: renaming total to print would change", 0), 0u);
  EXPECT_EQ(s.end(), 0);
}

TEST(LspSession, SemanticTokensAreTheConvertersKeywords) {
  const std::string text =
      "10 PRINTER: goto 20: GO  TO 10: DEFFN a(x)=x\n20 REM x \"\\a\": PRINT \"\\a\"\n30 PRINT \"x\\ay\"\n";
  Session s(text);
  s.diagnostics();
  const json data = s.ask("textDocument/semanticTokens/full")["result"]["data"];
  std::vector<std::string> keywords, others;
  size_t line = 0, character = 0;
  // The protocol sends a token's type as an index into the server's legend, so this list must keep
  // the legend's order.
  const std::vector<std::string> types = {"keyword", "number", "string", "comment", "remText", "label", "escape", "lineNumber"};
  // A token is five numbers, and the loop below reads in steps of five, so any other size must end
  // the test here.
  ASSERT_EQ(data.size() % 5, 0u);
  for (size_t k = 0; k < data.size(); k += 5) {
    const size_t delta_line = data[k], delta_char = data[k + 1], length = data[k + 2], type = data[k + 3];
    character = delta_line > 0 ? delta_char : character + delta_char;
    line += delta_line;
    const json range = {{"start", {{"line", line}, {"character", character}}},
                        {"end", {{"line", line}, {"character", character + length}}}};
    const std::string piece = text_of(text, range);
    (types[type] == "keyword" ? keywords : others).push_back(types[type] + ":" + piece);
  }
  // PRINTER is a name and GO  TO no GO TO; a REM's text holds no keyword.
  EXPECT_EQ(keywords, (std::vector<std::string>{"keyword:goto", "keyword:TO", "keyword:DEFFN", "keyword:REM",
                                                "keyword:PRINT"}));
  // A string with an escape is split in three, the part before it, the escape and the rest, each
  // quote staying with its part. Inside the REM the same escape is plain text of the REM.
  EXPECT_EQ(others, (std::vector<std::string>{"lineNumber:10", "number:20", "number:10", "lineNumber:20",
                                              "remText:x \"\\a\": PRINT \"\\a\"", "lineNumber:30", "string:\"x",
                                              "escape:\\a", "string:y\""}));
}

TEST(LspEditors, TheVsCodeExtensionStartsTheServerWithItsSettings) {
  // Parsing is told not to throw, so a broken manifest gives a value that is no object, and the
  // next check ends the test.
  const json manifest = json::parse(read_file(kSourceDir + "/editors/vscode/package.json"), nullptr, false);
  ASSERT_TRUE(manifest.is_object());
  EXPECT_EQ(manifest["main"], "./extension.js");
  EXPECT_EQ(manifest["contributes"]["configuration"]["properties"]["tapeloom.server"]["default"], "tapeloom-lsp");
  EXPECT_TRUE(manifest["dependencies"].contains("vscode-languageclient"));
  // Every token type the server names beyond the standard ones is declared.
  std::vector<std::string> declared;
  for (const json& type : manifest["contributes"]["semanticTokenTypes"]) declared.push_back(type["id"]);
  LspClient client(kServer);
  // The legend is asked of the running server, so a token type added there without a declaration
  // in the manifest fails here.
  const json legend = client.initialize()["result"]["capabilities"]["semanticTokensProvider"]["legend"]["tokenTypes"];
  for (const json& type : legend) {
    const std::string name = type;
    if (name == "keyword" || name == "number" || name == "string" || name == "comment") continue;
    EXPECT_NE(std::find(declared.begin(), declared.end(), name), declared.end()) << name;
  }
  const std::string script = read_file(kSourceDir + "/editors/vscode/extension.js");
  // The script is searched as text and not run, so the single quotes are part of what must be
  // found.
  for (const std::string key : {"'labels'", "'romNumbers'", "'machine'", "'tapeloom-lsp'", "workspace/didChangeConfiguration"}) {
    EXPECT_NE(script.find(key), std::string::npos) << key;
  }
}

}  // namespace
}  // namespace tapeloom::testing
