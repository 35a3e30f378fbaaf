'use strict';
// The gateway stays up whatever a request holds: each hostile request gets
// its answer (or a closed connection), and a sign-in afterwards still works.
// Run with `node --test` (CTest does).

const assert = require('node:assert');
const { spawn } = require('node:child_process');
const net = require('node:net');
const path = require('node:path');
const test = require('node:test');

const { encodeRequest } = require('../amf');

const ROOT = path.join(__dirname, '..', '..', '..');
const USERS = path.join(ROOT, 'tests', 'online', 'fixtures', 'gateway-users.json');

function startGateway() {
  const child = spawn(process.execPath, [path.join(__dirname, '..', 'server.js'), '--users', USERS, '--stdin-lifeline'],
    { stdio: ['pipe', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /port=(\d+)\n/.exec(out);
      if (m) resolve({ child, port: Number(m[1]), stderr: () => stderr });
    });
    child.on('exit', (code) => reject(new Error('gateway ended at start with ' + code + ': ' + stderr)));
  });
}

// Sends raw bytes, ends the sending side and resolves with the status code
// of the answer (null when the connection closes without one) and its bytes.
function exchange(port, bytes) {
  return new Promise((resolve, reject) => {
    const c = net.connect(port, '127.0.0.1', () => c.end(bytes));
    const chunks = [];
    c.on('data', (d) => chunks.push(d));
    c.on('error', () => {});
    c.on('close', () => {
      const text = Buffer.concat(chunks).toString('latin1');
      const m = /^HTTP\/1\.1 (\d{3})/.exec(text);
      resolve(m ? { status: Number(m[1]), body: Buffer.concat(chunks) } : { status: null, body: Buffer.alloc(0) });
    });
    c.setTimeout(5000, () => {
      c.destroy();
      reject(new Error('no answer'));
    });
  });
}

function post(body) {
  return Buffer.concat([
    Buffer.from(`POST /gateway HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-amf\r\n` +
      `Content-Length: ${body.length}\r\nConnection: close\r\n\r\n`, 'latin1'),
    body,
  ]);
}

test('hostile requests are answered and never end the gateway', async () => {
  const gw = await startGateway();
  let ended = null;
  gw.child.on('exit', (code, signal) => { ended = code ?? signal; });
  try {
    const cases = [
      { name: 'host without a name', bytes: 'GET //: HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', status: 400 },
      { name: 'unclosed address', bytes: 'POST http://[ HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', status: 400 },
      { name: 'port out of range', bytes: 'GET //x:99999/gateway HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n',
        status: 400 },
      { name: 'not HTTP at all', bytes: '\x00\x01\x02 garbage\r\n\r\n', status: 400 },
      { name: 'a body that is no remoting packet', bytes: post(Buffer.from('<html>')), status: 400 },
      // The answer's target is the response URI plus "/onResult": too long
      // for its 16-bit length.
      { name: 'a response URI with no room for the answer',
        bytes: post(encodeRequest('Tvk.Login', '/' + 'x'.repeat(65530), ['a', 'b'])), status: 500 },
      { name: 'a body cut short', bytes: post(encodeRequest('Tvk.Login', '/1', ['a', 'b'])).subarray(0, 150),
        status: 400 },
    ];
    for (const c of cases) {
      const { status } = await exchange(gw.port, Buffer.isBuffer(c.bytes) ? c.bytes : Buffer.from(c.bytes, 'latin1'));
      assert.strictEqual(status, c.status, c.name);
      assert.strictEqual(ended, null, c.name + ' ended the gateway: ' + gw.stderr());
    }
    const { status, body } = await exchange(gw.port, post(encodeRequest('Tvk.Login', '/1', ['nobody', 'x'])));
    assert.strictEqual(status, 200, 'a sign-in after them is answered');
    assert.ok(body.includes(Buffer.from('/1/onResult')));
  } finally {
    gw.child.kill();
  }
});
