#!/usr/bin/env node
'use strict';
// Local remoting gateway: serves the service "Tvk" over AMF remoting on a
// loopback address, plus the web host's session page and the photos of the
// players linked to the social network (GET /photos/<userId>.png, the
// addresses the score lists carry), for the tests and for playing on one
// machine.
//
//   node server.js --users users.json [--port 0] [--data DIR]
//                  [--mode normal|delay|http500|garbage|drop|noreply|mismatch|replay] [--delay MS]
//                  [--reply FILE] [--levels N] [--tls-cert PEM --tls-key PEM] [--stdin-lifeline]
//
// "mismatch" answers every call under another call's response URI.
// "replay" answers every remoting request with the bytes that FILE holds at
// that moment (a captured or hand-made reply; the tests use it to play a
// hostile server).
// With --tls-cert and --tls-key it serves HTTPS instead (the tests use a
// self-signed certificate to show that the client verifies certificates).
// --levels sets how many levels the level list holds (7; tests vary it).
// Prints "port=<n>" on its first line once it listens. It stops by itself
// when its parent process ends, and with --stdin-lifeline also when its
// standard input closes (the tests hold a pipe to it).

const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const https = require('https');
const net = require('net');

const { decodeRequest, encodeReply, resultBody, statusBody } = require('./amf');
const { photoPng } = require('./photo');
const { Service, ServiceError } = require('./service');

const MAX_REQUEST_BYTES = 1 << 20;
const MODES = ['normal', 'delay', 'http500', 'garbage', 'drop', 'noreply', 'mismatch', 'replay'];

function parseArgs(argv) {
  const opts = { port: 0, host: '127.0.0.1', mode: 'normal', delay: 400, users: null, data: null, lifeline: false,
    levels: 7, tlsCert: null, tlsKey: null, reply: null };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const next = () => {
      if (i + 1 >= argv.length) throw new Error(a + ' needs a value');
      return argv[++i];
    };
    if (a === '--port') opts.port = Number(next());
    else if (a === '--host') opts.host = next();
    else if (a === '--mode') opts.mode = next();
    else if (a === '--delay') opts.delay = Number(next());
    else if (a === '--users') opts.users = next();
    else if (a === '--data') opts.data = next();
    else if (a === '--levels') opts.levels = Number(next());
    else if (a === '--reply') opts.reply = next();
    else if (a === '--tls-cert') opts.tlsCert = next();
    else if (a === '--tls-key') opts.tlsKey = next();
    else if (a === '--stdin-lifeline') opts.lifeline = true;
    else throw new Error('unknown option ' + a);
  }
  if (!MODES.includes(opts.mode)) throw new Error('unknown mode ' + opts.mode);
  if (!opts.users) throw new Error('--users is required');
  if ((opts.mode === 'replay') !== (opts.reply !== null)) throw new Error('--reply goes with --mode replay');
  if (!Number.isInteger(opts.levels) || opts.levels < 0) throw new Error('--levels takes a whole number');
  const loopback = opts.host === 'localhost' || opts.host === '::1' ||
    (net.isIPv4(opts.host) && opts.host.startsWith('127.'));
  if (!loopback) throw new Error('the gateway binds to loopback addresses only');
  return opts;
}

function readBody(req, limit) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (c) => {
      size += c.length;
      if (size > limit) {
        reject(new Error('request too large'));
        req.destroy();
        return;
      }
      chunks.push(c);
    });
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

function parseCookies(header) {
  const out = {};
  for (const part of (header || '').split(';')) {
    const eq = part.indexOf('=');
    if (eq > 0) out[part.slice(0, eq).trim()] = part.slice(eq + 1).trim();
  }
  return out;
}

function main() {
  const opts = parseArgs(process.argv.slice(2));
  const users = JSON.parse(fs.readFileSync(opts.users, 'utf8'));
  const service = new Service({ users, dataDir: opts.data, levelCount: opts.levels });
  const sessions = new Map();  // session id -> userId
  const photos = new Map();  // userId -> PNG bytes

  function answerRemoting(body, res, mismatch) {
    let messages;
    try {
      messages = decodeRequest(body);
    } catch (e) {
      res.writeHead(400, { 'Content-Type': 'text/plain' });
      res.end('bad remoting request: ' + e.message);
      return;
    }
    const replies = messages.map((m) => {
      if (mismatch) m = { ...m, response: m.response + '0' };
      try {
        return { target: m.response + '/onResult', body: resultBody(service.invoke(m.target, m.args)) };
      } catch (e) {
        const code = e instanceof ServiceError ? e.code : 'Server.Processing';
        return { target: m.response + '/onStatus', body: statusBody({ code, level: 'error', description: e.message }) };
      }
    });
    const reply = encodeReply(replies);
    res.writeHead(200, { 'Content-Type': 'application/x-amf' });
    res.end(reply);
  }

  function sessionReply(user, msg) {
    return {
      status: 'success', msg, userId: user.userId, name: user.name,
      fbLoginRequired: service.state.links[user.userId] ? 0 : 1, currentXP: service.xpOf(user.userId),
    };
  }

  function answerSession(req, body, res) {
    const json = (obj, headers = {}) => {
      res.writeHead(200, { 'Content-Type': 'application/json; charset=utf-8', ...headers });
      res.end(JSON.stringify(obj));
    };
    if (req.method === 'POST') {
      const form = new URLSearchParams(body.toString('utf8'));
      const result = service.Login(form.get('username') || '', form.get('password') || '');
      if (result === false) return json({ status: 'fail', msg: 'Kullanıcı adı veya şifre hatalı' });
      const sid = crypto.randomBytes(16).toString('hex');
      sessions.set(sid, result.userId);
      return json(sessionReply(service.user(result.userId), 'ok'),
        { 'Set-Cookie': `sid=${sid}; HttpOnly; SameSite=Strict; Path=/` });
    }
    const sid = parseCookies(req.headers.cookie).sid;
    if (sid && sessions.has(sid)) return json(sessionReply(service.user(sessions.get(sid)), 'ok'));
    return json({ status: 'fail', msg: 'no session' });
  }

  const handler = async (req, res) => {
    let body;
    try {
      body = await readBody(req, MAX_REQUEST_BYTES);
    } catch (e) {
      return;
    }
    let url;
    try {
      url = new URL(req.url, 'http://localhost');
    } catch (e) {
      res.writeHead(400, { 'Content-Type': 'text/plain' });
      res.end('bad request line');
      return;
    }
    switch (opts.mode) {
      case 'http500':
        res.writeHead(500, { 'Content-Type': 'text/plain' });
        res.end('Internal Server Error');
        return;
      case 'garbage':
        res.writeHead(200, { 'Content-Type': 'application/x-amf' });
        res.end(Buffer.from('00030000000100ff2f312f6f6e526573756c74', 'hex'));
        return;
      case 'drop':
        req.socket.destroy();
        return;
      case 'noreply':
        return;  // the socket stays open and nothing is written
      case 'delay':
        await new Promise((r) => setTimeout(r, opts.delay));
        break;
      case 'replay':
        if (req.method !== 'POST' || (url.pathname !== '/gateway' && url.pathname !== '/amf')) break;
        res.writeHead(200, { 'Content-Type': 'application/x-amf' });
        res.end(fs.readFileSync(opts.reply));
        return;
      default:
        break;
    }
    const photo = /^\/photos\/(\d{1,9})\.png$/.exec(url.pathname);
    if (photo && req.method === 'GET') {
      const userId = Number(photo[1]);
      if (service.photoOf(userId) === '') {
        res.writeHead(404, { 'Content-Type': 'text/plain' });
        res.end('no photo');
        return;
      }
      if (!photos.has(userId)) photos.set(userId, photoPng(userId));
      res.writeHead(200, { 'Content-Type': 'image/png', 'Cache-Control': 'max-age=3600' });
      res.end(photos.get(userId));
      return;
    }
    if (url.pathname === '/getsession.php' && (req.method === 'GET' || req.method === 'POST'))
      return answerSession(req, body, res);
    if (req.method === 'POST' && (url.pathname === '/gateway' || url.pathname === '/amf'))
      return answerRemoting(body, res, opts.mode === 'mismatch');
    res.writeHead(404, { 'Content-Type': 'text/plain' });
    res.end('not found');
  };
  // No request can end the process: whatever answering it throws is
  // answered 500, or ends the connection when the answer has begun.
  const serve = (req, res) => {
    handler(req, res).catch((e) => {
      process.stderr.write('gateway: request failed: ' + (e && e.message) + '\n');
      try {
        if (!res.headersSent) {
          res.writeHead(500, { 'Content-Type': 'text/plain' });
          res.end('internal error');
          return;
        }
      } catch (ignored) {
        // the connection is gone; nothing more to answer
      }
      res.destroy();
    });
  };
  const server = opts.tlsCert
    ? https.createServer({ cert: fs.readFileSync(opts.tlsCert), key: fs.readFileSync(opts.tlsKey) }, serve)
    : http.createServer(serve);

  server.listen(opts.port, opts.host, () => {
    const host = opts.host.includes(':') ? `[${opts.host}]` : opts.host;
    service.photoBase = `${opts.tlsCert ? 'https' : 'http'}://${host}:${server.address().port}`;
    process.stdout.write(`port=${server.address().port}\n`);
  });

  const stop = () => process.exit(0);
  const parent = process.ppid;
  setInterval(() => {
    if (process.ppid !== parent) stop();
  }, 250).unref();
  if (opts.lifeline) {
    process.stdin.on('end', stop);
    process.stdin.on('close', stop);
    process.stdin.resume();
  }
}

try {
  main();
} catch (e) {
  process.stderr.write('gateway: ' + e.message + '\n');
  process.exit(2);
}
