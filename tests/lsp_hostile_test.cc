// tapeloom-lsp against what a faulty or hostile client sends: every message
// gets a JSON-RPC error or is dropped as the protocol says, and the server
// ends only by exit or the end of its input, never by a crash.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "lsp_client.h"

namespace tapeloom::testing {
namespace {

const std::string kServer = TAPELOOM_LSP_BINARY;

/// The error code of the next message, which must be an error answer.
int error_code(LspClient& client) {
  const auto message = client.next();
  if (!message || !message->contains("error")) {
    ADD_FAILURE() << "no error: " << (message ? message->dump() : "nothing");
    return 0;
  }
  return (*message)["error"]["code"];
}

TEST(LspHostile, RequestsBeforeInitializeAndAfterShutdownAreRefused) {
  LspClient client(kServer);
  client.request("textDocument/hover", {{"textDocument", {{"uri", "file:///a.bas"}}}});
  EXPECT_EQ(error_code(client), -32002);
  // A notification before initialize is dropped: the next answer is initialize's.
  client.notify("textDocument/didOpen", {{"textDocument", {{"uri", "file:///a.bas"}, {"text", "10 PRINT"}}}});
  const json init = client.initialize();
  EXPECT_TRUE(init["result"].contains("capabilities"));
  client.request("initialize", {{"capabilities", json::object()}});
  EXPECT_EQ(error_code(client), -32600);
  client.answer(client.request("shutdown", nullptr));
  client.request("textDocument/hover", {{"textDocument", {{"uri", "file:///a.bas"}}}});
  EXPECT_EQ(error_code(client), -32600);
  client.notify("exit", nullptr);
  EXPECT_EQ(client.finish(), 0);
}

TEST(LspHostile, MalformedMessagesGetErrorsAndTheServerGoesOn) {
  LspClient client(kServer);
  client.initialize();
  struct Case {
    std::string bytes;
    int code;
  };
  const Case cases[] = {
      {"Content-Length: 9\r\n\r\n{\"jsonrpc", -32700},
      {"Content-Length: 2\r\n\r\n[]", -32600},
      {"Content-Length: 4\r\n\r\nnull", -32600},
      {"Content-Length: 40\r\n\r\n{\"jsonrpc\":\"2.0\",\"id\":[1],\"method\":\"x\"} ", -32600},
      {"Content-Length: 37\r\n\r\n{\"jsonrpc\":\"2.0\",\"id\":7,\"method\":42} ", -32600},
      {"Content-Type: text\r\n\r\n", -32700},
      {"Content-Length: nine\r\n\r\n", -32700},
      {"no colon at all\r\n\r\n", -32700},
  };
  for (const Case& c : cases) {
    client.write_raw(c.bytes);
    EXPECT_EQ(error_code(client), c.code) << c.bytes;
  }
  client.request("workspace/nothing", json::object());
  EXPECT_EQ(error_code(client), -32601);
  client.request("textDocument/hover", {{"textDocument", {{"uri", "file:///never-opened.bas"}}}, {"position", {{"line", 0}, {"character", 0}}}});
  EXPECT_EQ(error_code(client), -32602);
  client.notify("textDocument/didOpen", {{"textDocument", {{"uri", "file:///a.bas"}, {"text", "10 PRINT 1\n"}}}});
  client.notification("textDocument/publishDiagnostics");
  // Params of the wrong shape.
  for (const json& position : {json("x"), json{{"line", -1}, {"character", 0}}, json{{"line", 0}}}) {
    client.request("textDocument/hover", {{"textDocument", {{"uri", "file:///a.bas"}}}, {"position", position}});
    EXPECT_EQ(error_code(client), -32602) << position.dump();
  }
  // Positions far past the text are its end.
  const json far = client.answer(client.request(
      "textDocument/definition", {{"textDocument", {{"uri", "file:///a.bas"}}}, {"position", {{"line", 99999}, {"character", 99999}}}}));
  EXPECT_TRUE(far["result"].is_null());
  // A notification of the wrong shape and an unknown one are dropped.
  client.notify("textDocument/didChange", {{"textDocument", 5}});
  client.notify("$/unknown", json::object());
  const json still = client.answer(client.request("shutdown", nullptr));
  EXPECT_TRUE(still["result"].is_null());
  client.notify("exit", nullptr);
  EXPECT_EQ(client.finish(), 0);
}

TEST(LspHostile, AHugeDocumentIsReadAndAnswered) {
  LspClient client(kServer);
  client.initialize();
  // Ten megabytes: a program far past the Spectrum's memory, and lines far
  // past the line limit.
  std::string text;
  for (int n = 1; text.size() < 8'000'000; ++n) text += std::to_string(n % 9999 + 1) + " PRINT \"" + std::string(60, 'x') + "\"\n";
  text += std::string(2'000'000, 'y') + "\n";
  const auto started = std::chrono::steady_clock::now();
  client.notify("textDocument/didOpen", {{"textDocument", {{"uri", "file:///huge.bas"}, {"text", text}}}});
  const json diagnostics = client.notification("textDocument/publishDiagnostics");
  EXPECT_FALSE(diagnostics["params"]["diagnostics"].empty());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  const json symbols = client.answer(client.request("textDocument/documentSymbol", {{"textDocument", {{"uri", "file:///huge.bas"}}}}));
  EXPECT_TRUE(symbols["result"].is_array());
  client.answer(client.request("shutdown", nullptr));
  client.notify("exit", nullptr);
  EXPECT_EQ(client.finish(), 0);
}

TEST(LspHostile, TheServerEndsWithStatusOneWithoutShutdownOrAtTheInputsEnd) {
  {
    LspClient client(kServer);
    client.initialize();
    client.notify("exit", nullptr);
    EXPECT_EQ(client.finish(), 1);
  }
  {
    LspClient client(kServer);
    client.initialize();
    client.write_raw("Content-Length: 100\r\n\r\n{\"jsonrpc\"");
    EXPECT_EQ(client.finish(), 1);
  }
}

TEST(LspHostile, PositionsAreUtf8WhereTheClientOffersIt) {
  for (const bool utf8 : {false, true}) {
    LspClient client(kServer);
    json caps = json::object();
    if (utf8) caps = {{"general", {{"positionEncodings", {"utf-8", "utf-16"}}}}};
    const json init = client.initialize({{"capabilities", caps}});
    EXPECT_EQ(init["result"]["capabilities"]["positionEncoding"], utf8 ? "utf-8" : "utf-16");
    client.notify("textDocument/didOpen", {{"textDocument", {{"uri", "file:///a.bas"}, {"text", "10 CLS\n20 PRINT \"££\";1e999\n"}}}});
    const json d = client.notification("textDocument/publishDiagnostics")["params"]["diagnostics"];
    ASSERT_EQ(d.size(), 1u);
    // The whole line: 21 bytes, 19 UTF-16 units.
    EXPECT_EQ(d[0]["range"]["end"], (json{{"line", 1}, {"character", utf8 ? 21 : 19}}));
    // The number after the two pounds: at 16 bytes, 14 units.
    const json hover = client.answer(client.request(
        "textDocument/hover",
        {{"textDocument", {{"uri", "file:///a.bas"}}}, {"position", {{"line", 1}, {"character", utf8 ? 16 : 14}}}}));
    EXPECT_TRUE(hover["result"].is_null());  // the line was refused: no number stored
    client.answer(client.request("shutdown", nullptr));
    client.notify("exit", nullptr);
    EXPECT_EQ(client.finish(), 0);
  }
}

}  // namespace
}  // namespace tapeloom::testing
