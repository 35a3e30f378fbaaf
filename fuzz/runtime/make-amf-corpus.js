#!/usr/bin/env node
'use strict';
// Writes the seed corpus of fuzz_amf_decode to fuzz/runtime/corpus/amf_decode:
// the codec's golden bytes (the values of its tests), and the requests of
// every call the game makes with the replies that the local gateway sends
// to them, encoded by the gateway's own code. Deterministic; run it from the
// repository root after `npm ci` in tools/gateway:
//   node fuzz/runtime/make-amf-corpus.js

const fs = require('fs');
const path = require('path');

const ROOT = path.join(__dirname, '..', '..');
const GATEWAY = path.join(ROOT, 'tools', 'gateway');
const { encodeReply, encodeRequest, resultBody, statusBody } = require(path.join(GATEWAY, 'amf'));
const { Service, ServiceError } = require(path.join(GATEWAY, 'service'));

const OUT = path.join(__dirname, 'corpus', 'amf_decode');

// Values from the codec's tests: AMF3 first, then AMF0.
const GOLDEN = {
  'amf3-integers': '09 0b 01 04 00 04 ff 7f 04 80 c0 80 00 04 bf ff ff ff 04 c0 80 80 00',
  'amf3-doubles': '09 07 01 05 41 b0 00 00 00 00 00 00 05 80 00 00 00 00 00 00 00 05 3f e0 00 00 00 00 00 00',
  'amf3-string-references': '09 07 01 06 05 61 62 06 00 06 01',
  'amf3-shared-list': '09 05 01 09 01 01 09 02',
  // Lists that each hold the next one twice, the second time by reference.
  'amf3-shared-lists-deep': '09 05 01 09 05 01 09 05 01 09 05 01 09 01 01 09 08 09 06 09 04 09 02',
  'amf3-nested-objects': '0a 0b 01 03 61 04 01 03 62 0a 01 00 06 03 78 01 01',
  'amf3-typed-object': '0a 0b 0d 76 6f 2e 52 6f 77 05 69 64 04 07 01',
  'amf3-utf8-and-bytes': '09 05 01 06 05 c5 9f 0c 07 01 02 03',
  'amf3-sealed-traits': '0a 23 01 03 61 03 62 04 01 04 02',
  'amf3-sealed-and-dynamic': '0a 1b 01 03 61 04 01 03 62 04 02 01',
  'amf3-traits-by-reference': '09 05 01 0a 13 01 03 61 04 01 0a 01 04 02',
  'amf3-object-by-reference': '09 05 01 0a 0b 01 01 0a 02',
  'amf3-named-array': '09 03 03 6b 06 03 76 01 04 07',
  'amf3-date-and-xml': '09 05 01 08 01 42 77 48 76 e8 00 00 00 0b 07 3c 61 2f',
  'amf3-vectors': '09 09 01 0d 05 00 ff ff ff ff 00 00 00 02 0e 03 00 ff ff ff ff 0f 03 01 3f f8 00 00 00 00 00 00' +
    ' 10 05 00 01 04 01 06 03 61',
  'amf3-dictionary': '11 05 00 06 03 6b 04 01 04 02 06 03 76',
  'amf3-array-collection': '0a 07 43 ' + Buffer.from('flex.messaging.io.ArrayCollection').toString('hex') +
    ' 09 05 01 04 05 06 01',
  'amf0-status-object': '03 00 04 63 6f 64 65 02 00 0c 53 65 72 76 65 72 2e 45 72 72 6f 72 00 05 6c 65 76 65 6c 02' +
    ' 00 05 65 72 72 6f 72 00 01 6e 00 40 08 00 00 00 00 00 00 00 00 09',
  'amf0-ecma-array': '08 00 00 00 01 00 01 6b 02 00 01 76 00 00 09',
  'amf0-references': '0a 00 00 00 02 03 00 00 09 07 00 01',
  'amf0-long-string-and-date': '0a 00 00 00 02 0c 00 00 00 02 68 69 0b 42 77 48 76 e8 00 00 00 00 00',
  'amf0-typed-object': '10 00 03 61 2e 42 00 01 78 05 00 00 09',
  'amf0-switch-to-amf3': '11 0a 0b 01 03 61 04 05 01',
};

// The gateway's answer to one call, as its server frames it.
function reply(service, target, response, args) {
  try {
    return encodeReply([{ target: response + '/onResult', body: resultBody(service.invoke(target, args)) }]);
  } catch (e) {
    const code = e instanceof ServiceError ? e.code : 'Server.Processing';
    return encodeReply([{ target: response + '/onStatus', body: statusBody({ code, level: 'error', description: e.message }) }]);
  }
}

function levelRecord(levelId, score, achievements, success) {
  return [1, '1.1.0', levelId, '-180', 'korvelo', '1700000000000', '1700000480000', '480', 3, score, 120, 0.8, 0.75,
    2, 0.9, 0.85, 3, [{ customerId: 4, result: 1 }], [{ t: 1, e: 'open' }],
    achievements.map((id, i) => ({ achievementId: id, time: i + 1 })), [{ st: 1, done: true }],
    [{ game: 'fold', score: 5 }], success];
}

function main() {
  fs.rmSync(OUT, { recursive: true, force: true });
  fs.mkdirSync(OUT, { recursive: true });
  const write = (name, bytes) => fs.writeFileSync(path.join(OUT, name), bytes);

  for (const [name, hex] of Object.entries(GOLDEN)) write('golden-' + name, Buffer.from(hex.replace(/ /g, ''), 'hex'));

  const users = JSON.parse(fs.readFileSync(path.join(ROOT, 'tests', 'online', 'fixtures', 'gateway-users.json')));
  const service = new Service({ users, dataDir: null });
  const calls = [
    ['login', 'Tvk.Login', ['ayse@korvelo.test', 'doğru-parola-1']],
    ['login-refused', 'Tvk.Login', ['ayse@korvelo.test', 'yanlış']],
    ['level-record', 'Tvk.LevelRecord', levelRecord(1, 1450.5, [3, 5], true)],
    ['level-record-second', 'Tvk.LevelRecord', levelRecord(2, 900, [7], false)],
    ['level-record-refused', 'Tvk.LevelRecord', [1, 'short']],
    ['levels', 'Tvk.GetLevels', [1]],
    ['score-list', 'Tvk.GetScoreList', [1, false]],
    ['score-list-friends', 'Tvk.GetScoreList', [1, true]],
    ['achievements', 'Tvk.GetAchievements', [1]],
    ['share', 'Tvk.shareAchievements', [1, true]],
    ['social-link', 'Tvk.FBConnectRecord', [2, 'token']],
    ['unknown-call', 'Tvk.NoSuchCall', []],
  ];
  calls.forEach(([name, target, args], i) => {
    const response = '/' + (i + 1);
    write('request-' + name, encodeRequest(target, response, args));
    write('reply-' + name, reply(service, target, response, args));
  });
}

main();
