'use strict';
// Profile pictures for the players whose account is linked to the social
// network: a small PNG per user, drawn here (a shopper's silhouette on a
// colour of the game's palette, chosen by the user id), so that the score
// lists carry photo addresses the game can really load.

const zlib = require('zlib');

const SIZE = 96;
const BACKGROUNDS = [[0x1f, 0x7a, 0x8c], [0xff, 0x6f, 0x59], [0xff, 0xc8, 0x57], [0x5b, 0x8d, 0xef], [0x7b, 0xc4, 0x7f],
  [0x9b, 0x6f, 0xd6]];
const SKINS = [[0xf2, 0xc9, 0xa0], [0xd9, 0xa8, 0x78], [0xb9, 0x83, 0x5a], [0xf5, 0xd6, 0xb8]];
const HAIR = [[0x3b, 0x2a, 0x20], [0x6b, 0x4a, 0x2f], [0x2b, 0x2d, 0x42], [0xa8, 0x6b, 0x3c]];

const CRC_TABLE = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}

function encodePng(width, height, rgb) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;  // bits per channel
  header[9] = 2;  // RGB
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++) {
    raw[y * (width * 3 + 1)] = 0;  // no filter
    rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  }
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

// The shape under a point: 0 background, 1 shoulders, 2 face, 3 hair, 4 eyes
// and mouth; long hair falls to the shoulders.
function shapeAt(x, y, longHair) {
  const inEllipse = (cx, cy, rx, ry) => ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1;
  if (inEllipse(48, 36, 21, 19) && (y < 30 || (y < 46 && (x < 32 || x > 64)))) return 3;
  if (longHair && inEllipse(48, 50, 25, 30) && y > 30 && (x < 32 || x > 64)) return 3;
  if (inEllipse(48, 42, 18, 21)) {
    if (inEllipse(41, 42, 2.4, 2.8) || inEllipse(55, 42, 2.4, 2.8)) return 4;
    const r = Math.hypot(x - 48, y - 47);
    if (y > 49 && r >= 6.5 && r <= 8.8 && Math.abs(x - 48) < 6.5) return 4;
    return 2;
  }
  if (x > 42 && x < 54 && y > 58 && y < 70) return 2;
  if (inEllipse(48, 104, 38, 38)) return 1;
  return 0;
}

/** The PNG of a user's picture (96 x 96), the same bytes for the same id. */
function photoPng(userId) {
  const id = Math.abs(Math.trunc(userId));
  const bg = BACKGROUNDS[id % BACKGROUNDS.length];
  const colours = [bg, BACKGROUNDS[(id + 3) % BACKGROUNDS.length].map((c) => Math.round(c * 0.8 + 40)),
    SKINS[id % SKINS.length], HAIR[(id >> 1) % HAIR.length], [0x2b, 0x2d, 0x42]];
  const rgb = Buffer.alloc(SIZE * SIZE * 3);
  const longHair = id % 2 === 1;
  const S = 4;  // samples per side, for smooth edges
  for (let y = 0; y < SIZE; y++) {
    for (let x = 0; x < SIZE; x++) {
      const acc = [0, 0, 0];
      for (let sy = 0; sy < S; sy++) {
        for (let sx = 0; sx < S; sx++) {
          const c = colours[shapeAt(x + (sx + 0.5) / S, y + (sy + 0.5) / S, longHair)];
          acc[0] += c[0];
          acc[1] += c[1];
          acc[2] += c[2];
        }
      }
      const o = (y * SIZE + x) * 3;
      for (let k = 0; k < 3; k++) rgb[o + k] = Math.min(255, Math.round(acc[k] / (S * S)));
    }
  }
  return encodePng(SIZE, SIZE, rgb);
}

module.exports = { photoPng };
