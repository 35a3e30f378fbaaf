#!/usr/bin/env node
'use strict';
// Adds a user to (or replaces one in) a gateway users file; the password is
// kept only as a salted scrypt hash.
//
//   node adduser.js users.json <username> <display name> [--fb-linked]
//
// The password is read from the environment variable GATEWAY_PASSWORD or,
// without it, from the first line of standard input, so that it never shows
// in the process list; an empty one is refused.

const crypto = require('crypto');
const fs = require('fs');
const { hashPassword } = require('./service');

function readPassword() {
  if (process.env.GATEWAY_PASSWORD !== undefined) return process.env.GATEWAY_PASSWORD;
  let input = '';
  try {
    input = fs.readFileSync(0, 'utf8');
  } catch (e) {
    // No standard input to read: no password.
  }
  return input.split(/\r?\n/)[0];
}

function fail(message, status = 1) {
  process.stderr.write(`adduser: ${message}\n`);
  process.exit(status);
}

const usage = 'usage: node adduser.js users.json <username> <display name> [--fb-linked]';
const [file, username, name, ...flags] = process.argv.slice(2);
if (!file || !username || !name) fail(`${usage}\n(the password comes from GATEWAY_PASSWORD or the first line of standard input)`, 2);
if (!username.trim() || !name.trim()) fail('the user name and the display name must not be blank', 2);
const unknown = flags.filter((f) => f !== '--fb-linked');
if (unknown.length) fail(`unknown option ${unknown[0]}\n${usage}`, 2);

let users = [];
if (fs.existsSync(file)) {
  try {
    users = JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch (e) {
    fail(`${file} does not read as JSON (${e.message}); fix it or move it away`);
  }
  if (!Array.isArray(users)) fail(`${file} is not a list of users; fix it or move it away`);
}
const password = readPassword();
if (!password) fail('the password must not be empty', 2);

const salt = crypto.randomBytes(16).toString('hex');
const existing = users.find((u) => u.username === username);
const userId = existing ? existing.userId : users.reduce((m, u) => Math.max(m, u.userId), 0) + 1;
const entry = { userId, username, name, salt, hash: hashPassword(password, salt) };
if (flags.includes('--fb-linked')) entry.fbLinked = true;
const next = users.filter((u) => u.username !== username).concat([entry]).sort((a, b) => a.userId - b.userId);
fs.writeFileSync(file, JSON.stringify(next, null, 2) + '\n');
process.stdout.write(`user ${username} has id ${userId}\n`);
