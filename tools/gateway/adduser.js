#!/usr/bin/env node
'use strict';
// Adds a user to (or replaces one in) a gateway users file; the password is
// kept only as a salted scrypt hash.
//
//   node adduser.js users.json <username> <display name> [--fb-linked]
//
// The password is read from the environment variable GATEWAY_PASSWORD or,
// without it, from the first line of standard input, so that it never shows
// in the process list or the shell history.

const crypto = require('crypto');
const fs = require('fs');
const { hashPassword } = require('./service');

function readPassword() {
  if (process.env.GATEWAY_PASSWORD !== undefined) return process.env.GATEWAY_PASSWORD;
  const input = fs.readFileSync(0, 'utf8');
  return input.split(/\r?\n/)[0];
}

const [file, username, name, ...flags] = process.argv.slice(2);
if (!file || !username || !name) {
  process.stderr.write('usage: node adduser.js users.json <username> <display name> [--fb-linked]\n');
  process.exit(2);
}
const users = fs.existsSync(file) ? JSON.parse(fs.readFileSync(file, 'utf8')) : [];
const salt = crypto.randomBytes(16).toString('hex');
const existing = users.find((u) => u.username === username);
const userId = existing ? existing.userId : users.reduce((m, u) => Math.max(m, u.userId), 0) + 1;
const entry = { userId, username, name, salt, hash: hashPassword(readPassword(), salt) };
if (flags.includes('--fb-linked')) entry.fbLinked = true;
const next = users.filter((u) => u.username !== username).concat([entry]).sort((a, b) => a.userId - b.userId);
fs.writeFileSync(file, JSON.stringify(next, null, 2) + '\n');
process.stdout.write(`user ${username} has id ${userId}\n`);
