#!/usr/bin/env bash
# Neovim's own language-server client against tapeloom-lsp: Neovim opens a
# broken copy of examples/hello.bas headless, starts the server with
# vim.lsp.start_client, and the diagnostics it receives (line, column and
# message, as Neovim holds them) must be the expected ones. Skipped (77)
# without nvim, failed under CI=true.
#
# usage: lsp_neovim_test.sh TAPELOOM_LSP EXAMPLES_DIR [NVIM]
set -euo pipefail
server=$1 examples=$2 nvim=${3:-nvim}

. "$(dirname "$0")/missing.sh"
command -v "$nvim" >/dev/null 2>&1 || missing "$nvim not found"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Line 30 gets a number too big, line 50 a GO TO with no line, line 70 an
# unclosed string (the 48K's editor refuses them); with line 30 left out,
# nothing assigns i, which line 40 reads (a run would stop there).
sed -e 's/^30 FOR i=1 TO 10$/30 FOR i=1 TO 1e999/' -e 's/^50 NEXT i$/50 GO TO/' \
    -e 's/^70 PAUSE 0$/70 PRINT "Bye/' "$examples/hello.bas" >"$work/broken.bas"

cat >"$work/client.lua" <<'LUA'
local server, out = os.getenv('LSP_SERVER'), os.getenv('LSP_OUT')
local id = vim.lsp.start_client({ name = 'tapeloom', cmd = { server }, root_dir = vim.fn.getcwd() })
vim.lsp.buf_attach_client(0, id)
local got = vim.wait(10000, function() return #vim.diagnostic.get(0) >= 5 end, 20)
local lines = {}
for _, d in ipairs(vim.diagnostic.get(0)) do
  table.insert(lines, string.format('%d:%d:%d: %s', d.lnum + 1, d.col + 1, d.severity, d.message))
end
table.sort(lines)
if not got then table.insert(lines, 'timed out') end
vim.fn.writefile(lines, out)
vim.lsp.stop_client(id)
vim.wait(2000, function() return vim.lsp.get_client_by_id(id) == nil end, 20)
vim.cmd('qa!')
LUA

cd "$work"
LSP_SERVER=$server LSP_OUT=$work/got.txt timeout 60 "$nvim" --headless --clean -n broken.bas \
  -c "luafile $work/client.lua" >/dev/null 2>&1 || true

cat >"$work/expected.txt" <<'EXPECTED'
5:1:1: line 5: exponent out of range (number too big)
6:13:2: the variable i is assigned nowhere: the Spectrum stops here with 2 Variable not found
6:15:2: the variable i is assigned nowhere: the Spectrum stops here with 2 Variable not found
7:8:2: line 7: Spectrum line 50, statement 1, column 9: a value is needed here
9:13:2: line 9: Spectrum line 70, statement 1, column 14: the string has no closing '"'
EXPECTED
if ! diff -u "$work/expected.txt" "$work/got.txt"; then
  echo "lsp_neovim_test: Neovim received other diagnostics" >&2
  exit 1
fi
echo "lsp_neovim_test: Neovim received the expected diagnostics"
