'use strict';
// The remoting envelope around the AMF values. The values themselves are read
// and written by the amf0-ts and amf3-ts packages; this file only frames them
// (version, headers, messages with their target and response URIs).

const { AMF0 } = require('amf0-ts');
const { AMF3 } = require('amf3-ts');

const AVMPLUS = 0x11;
const STRICT_ARRAY = 0x0a;

class Reader {
  constructor(buf) {
    this.buf = buf;
    this.pos = 0;
  }
  need(n) {
    if (this.pos + n > this.buf.length) throw new Error('envelope: unexpected end of data');
  }
  u8() {
    this.need(1);
    return this.buf[this.pos++];
  }
  u16() {
    this.need(2);
    const v = this.buf.readUInt16BE(this.pos);
    this.pos += 2;
    return v;
  }
  u32() {
    this.need(4);
    const v = this.buf.readUInt32BE(this.pos);
    this.pos += 4;
    return v;
  }
  utf() {
    const n = this.u16();
    this.need(n);
    const s = this.buf.toString('utf8', this.pos, this.pos + n);
    this.pos += n;
    return s;
  }
  slice(n) {
    this.need(n);
    const s = this.buf.subarray(this.pos, this.pos + n);
    this.pos += n;
    return s;
  }
}

// One AMF0 value at `pos` of `bytes` (a Uint8Array), switching to AMF3 at the
// AVM+ marker. Returns [value, bytes consumed].
function readValue(bytes, pos) {
  if (pos >= bytes.length) throw new Error('body: unexpected end of data');
  if (bytes[pos] === AVMPLUS) {
    const [used, value] = AMF3.parse(Uint8Array.from(bytes.subarray(pos + 1)), 0);
    return [value, used + 1];
  }
  const [used, value] = AMF0.parse(Uint8Array.from(bytes.subarray(pos)), 0);
  return [value, used];
}

// A message body: the call's argument list. Senders write either an AMF0
// strict array (each item possibly switching to AMF3) or one AMF3 array.
function readArguments(body) {
  if (body.length === 0) return [];
  if (body[0] === STRICT_ARRAY) {
    if (body.length < 5) throw new Error('body: truncated argument list');
    const count = body.readUInt32BE(1);
    if (count > body.length) throw new Error('body: argument count beyond the data');
    const args = [];
    let pos = 5;
    for (let i = 0; i < count; i++) {
      const [value, used] = readValue(body, pos);
      args.push(value);
      pos += used;
    }
    if (pos !== body.length) throw new Error('body: trailing bytes after the arguments');
    return args;
  }
  const [value, used] = readValue(body, 0);
  if (used !== body.length) throw new Error('body: trailing bytes after the arguments');
  return Array.isArray(value) ? Array.from(value) : [value];
}

function decodeRequest(buf) {
  const r = new Reader(buf);
  const version = r.u16();
  if (version !== 0 && version !== 3) throw new Error('envelope: unknown version ' + version);
  const headerCount = r.u16();
  for (let i = 0; i < headerCount; i++) {
    r.utf();
    r.u8();
    const len = r.u32();
    if (len === 0xffffffff) throw new Error('envelope: header of unknown length');
    r.slice(len);
  }
  const messages = [];
  const messageCount = r.u16();
  for (let i = 0; i < messageCount; i++) {
    const target = r.utf();
    const response = r.utf();
    const len = r.u32();
    if (len === 0xffffffff) throw new Error('envelope: message of unknown length');
    const body = r.slice(len);
    messages.push({ target, response, args: readArguments(Buffer.from(body)) });
  }
  if (r.pos !== buf.length) throw new Error('envelope: trailing bytes');
  return messages;
}

function utf(s) {
  const b = Buffer.from(s, 'utf8');
  const len = Buffer.alloc(2);
  len.writeUInt16BE(b.length);
  return Buffer.concat([len, b]);
}

function u32(n) {
  const b = Buffer.alloc(4);
  b.writeUInt32BE(n);
  return b;
}

// replies: [{ target, body (Buffer) }]
function encodeReply(replies) {
  const parts = [Buffer.from([0x00, 0x03, 0x00, 0x00])];
  const count = Buffer.alloc(2);
  count.writeUInt16BE(replies.length);
  parts.push(count);
  for (const m of replies) parts.push(utf(m.target), utf('null'), u32(m.body.length), m.body);
  return Buffer.concat(parts);
}

// One call as the game sends it: its arguments in an AMF0 strict array, each
// switched to AMF3. For the gateway's test and the decoder's fuzz seeds.
function encodeRequest(target, response, args) {
  const items = args.map((a) => Buffer.concat([Buffer.from([AVMPLUS]), Buffer.from(AMF3.stringify(a))]));
  const body = Buffer.concat([Buffer.from([STRICT_ARRAY]), u32(args.length), ...items]);
  return Buffer.concat([Buffer.from([0x00, 0x03, 0x00, 0x00, 0x00, 0x01]), utf(target), utf(response),
    u32(body.length), body]);
}

// A result travels in AMF3 behind the switch marker.
function resultBody(value) {
  return Buffer.concat([Buffer.from([AVMPLUS]), Buffer.from(AMF3.stringify(value))]);
}

// A status (error) object travels in plain AMF0.
function statusBody(status) {
  return Buffer.from(AMF0.stringify(status));
}

module.exports = { decodeRequest, encodeReply, encodeRequest, resultBody, statusBody };
