// The tapeloom extension: starts tapeloom-lsp for ZX Spectrum BASIC files and
// hands it the settings under "tapeloom". Everything else is the server's.
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

/// The settings the server reads: only those the user set.
function settings() {
  const config = vscode.workspace.getConfiguration('tapeloom');
  const chosen = {};
  for (const key of ['labels', 'romNumbers', 'machine']) {
    const value = config.get(key);
    if (value !== null && value !== undefined) chosen[key] = value;
  }
  return chosen;
}

function activate(context) {
  const command = vscode.workspace.getConfiguration('tapeloom').get('server') || 'tapeloom-lsp';
  client = new LanguageClient(
    'tapeloom',
    'tapeloom',
    { command, args: [] },
    {
      documentSelector: [{ scheme: 'file', language: 'zxbasic' }, { scheme: 'untitled', language: 'zxbasic' }],
      initializationOptions: settings(),
    },
  );
  context.subscriptions.push(
    vscode.workspace.onDidChangeConfiguration((event) => {
      if (event.affectsConfiguration('tapeloom') && client) {
        client.sendNotification('workspace/didChangeConfiguration', { settings: { tapeloom: settings() } });
      }
    }),
  );
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
