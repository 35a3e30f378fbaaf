'use strict';
// The service "Tvk": sign-in, levels, score lists, achievements and level
// records, kept in memory and, with a data folder, in a state file.

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const LEVEL_COUNT = 7;

// The level record's arguments, in order, with the type each must have.
const LEVEL_RECORD = [
  ['userId', 'int'], ['version', 'string'], ['levelId', 'number'], ['clientTimezone', 'numtext'],
  ['appAgent', 'string'], ['startDate', 'numtext'], ['endDate', 'numtext'], ['gameDuration', 'numtext'],
  ['smile', 'number'], ['score', 'number'], ['gainedXP', 'number'], ['cleanliness', 'number'],
  ['cumulativeCleanliness', 'number'], ['cleanlinessStar', 'star'], ['satisfaction', 'number'],
  ['cumulativeSatisfaction', 'number'], ['satisfactionStar', 'star'], ['interactions', 'array'],
  ['timeline', 'array'], ['achievements', 'array'], ['specialTasks', 'array'], ['miniGames', 'array'],
  ['success', 'boolean'],
];

class ServiceError extends Error {
  constructor(code, description) {
    super(description);
    this.code = code;
  }
}

function checkType(value, type) {
  switch (type) {
    case 'int': return Number.isInteger(value);
    case 'star': return Number.isInteger(value) && value >= 0 && value <= 5;
    case 'number': return typeof value === 'number';
    case 'string': return typeof value === 'string';
    case 'numtext': return typeof value === 'string' && value.trim() !== '' && Number.isFinite(Number(value));
    case 'array': return Array.isArray(value);
    case 'boolean': return typeof value === 'boolean';
    default: return false;
  }
}

function hashPassword(password, salt) {
  return crypto.scryptSync(String(password), Buffer.from(salt, 'hex'), 32).toString('hex');
}

function verifyPassword(user, password) {
  const want = Buffer.from(user.hash, 'hex');
  const got = Buffer.from(hashPassword(password, user.salt), 'hex');
  return want.length === got.length && crypto.timingSafeEqual(want, got);
}

class Service {
  constructor({ users, dataDir, levelCount = LEVEL_COUNT }) {
    this.users = users;
    this.levelCount = levelCount;
    this.dataDir = dataDir;
    this.state = { records: [], share: {}, links: {} };
    // The gateway's own address ("http://127.0.0.1:PORT"), once it listens:
    // the linked players' photos are served from there.
    this.photoBase = '';
    if (dataDir) {
      const file = path.join(dataDir, 'state.json');
      if (fs.existsSync(file)) this.state = JSON.parse(fs.readFileSync(file, 'utf8'));
    }
    for (const u of users) if (u.fbLinked && !(u.userId in this.state.links)) this.state.links[u.userId] = true;
  }

  save() {
    if (!this.dataDir) return;
    fs.mkdirSync(this.dataDir, { recursive: true });
    const file = path.join(this.dataDir, 'state.json');
    fs.writeFileSync(file + '.tmp', JSON.stringify(this.state, null, 1));
    fs.renameSync(file + '.tmp', file);
  }

  user(userId) {
    const u = this.users.find((x) => x.userId === userId);
    if (!u) throw new ServiceError('Server.Unknown.User', 'no user with id ' + userId);
    return u;
  }

  recordsOf(userId) {
    return this.state.records.filter((r) => r.userId === userId);
  }

  xpOf(userId) {
    return this.recordsOf(userId).reduce((sum, r) => sum + r.gainedXP, 0);
  }

  levels(userId) {
    const mine = this.recordsOf(userId);
    const out = [];
    for (let id = 1; id <= this.levelCount; id++) {
      const recs = mine.filter((r) => r.levelId === id);
      const best = recs.reduce((b, r) => (!b || r.score > b.score ? r : b), null);
      const passedBefore = id === 1 || mine.some((r) => r.levelId === id - 1 && r.success);
      out.push({
        locked: !passedBefore,
        score: best ? Math.round(best.score) : 0,
        satisfactionStar: recs.reduce((m, r) => Math.max(m, r.satisfactionStar), 0),
        cleanlinessStar: recs.reduce((m, r) => Math.max(m, r.cleanlinessStar), 0),
        satisfaction: best ? best.satisfaction : 0,
        cleanliness: best ? best.cleanliness : 0,
      });
    }
    return out;
  }

  totals(userId) {
    const levels = this.levels(userId);
    const played = levels.filter((l, i) => this.recordsOf(userId).some((r) => r.levelId === i + 1));
    const avg = (key) => (played.length ? played.reduce((s, l) => s + l[key], 0) / played.length : 0);
    let currentLevel = 0;
    levels.forEach((l, i) => { if (!l.locked) currentLevel = i; });
    return {
      score: levels.reduce((s, l) => s + l.score, 0),
      satisfaction: avg('satisfaction'),
      cleanliness: avg('cleanliness'),
      currentLevel,
      played: played.length,
    };
  }

  // The photo address of a player linked to the social network, else "".
  photoOf(userId) {
    return this.photoBase && this.state.links[userId] ? `${this.photoBase}/photos/${userId}.png` : '';
  }

  ranking(filterUserIds) {
    return this.users
      .filter((u) => !filterUserIds || filterUserIds.includes(u.userId))
      .filter((u) => this.recordsOf(u.userId).length > 0)
      .map((u) => ({ u, t: this.totals(u.userId) }))
      .sort((a, b) => b.t.score - a.t.score || a.u.userId - b.u.userId);
  }

  userStats(userId) {
    const t = this.totals(userId);
    const rank = this.ranking(null).findIndex((x) => x.u.userId === userId) + 1;
    return {
      cleanlinessPercent: t.cleanliness,
      satisfactionPercent: t.satisfaction,
      currentLevel: t.currentLevel,
      currentXP: this.xpOf(userId),
      score: t.score,
      rank,
    };
  }

  // --- the remote methods -------------------------------------------------

  Login(userName, password) {
    if (typeof userName !== 'string' || typeof password !== 'string')
      throw new ServiceError('Server.Invalid.Arguments', 'Login takes two texts');
    const u = this.users.find((x) => x.username === userName);
    if (!u || !verifyPassword(u, password)) return false;
    return {
      userId: u.userId,
      name: u.name,
      fbLoginRequired: this.state.links[u.userId] ? 0 : 1,
      currentXP: this.xpOf(u.userId),
    };
  }

  GetLevels(userId) {
    this.user(userId);
    return this.levels(userId);
  }

  GetScoreList(userId, friendFilter) {
    this.user(userId);
    if (typeof friendFilter !== 'boolean')
      throw new ServiceError('Server.Invalid.Arguments', 'friendFilter must be a Boolean');
    let filter = null;
    if (friendFilter) {
      filter = this.users.filter((u) => this.state.links[u.userId]).map((u) => u.userId);
      filter.push(userId);
    }
    const ScoreList = this.ranking(filter).map(({ u, t }) => ({
      isMe: u.userId === userId,
      satisfaction: t.satisfaction,
      cleanliness: t.cleanliness,
      nameSurname: u.name,
      score: t.score,
      currentXP: this.xpOf(u.userId),
      fbPhoto: this.photoOf(u.userId),
    }));
    return { ScoreList, UserStats: this.userStats(userId) };
  }

  GetAchievements(userId) {
    this.user(userId);
    const ids = new Set();
    for (const r of this.recordsOf(userId))
      for (const a of r.achievements) if (a && Number.isInteger(a.achievementId)) ids.add(a.achievementId);
    const Achievements = [...ids].sort((a, b) => a - b).map((achievementId) => ({ achievementId, gained: true }));
    return { Achievements, UserStats: this.userStats(userId) };
  }

  shareAchievements(userId, isShareable) {
    this.user(userId);
    if (typeof isShareable !== 'boolean')
      throw new ServiceError('Server.Invalid.Arguments', 'isShareable must be a Boolean');
    this.state.share[userId] = isShareable;
    this.save();
    return true;
  }

  LevelRecord(...args) {
    if (args.length !== LEVEL_RECORD.length)
      throw new ServiceError('Server.Invalid.Arguments',
        `LevelRecord takes ${LEVEL_RECORD.length} arguments, got ${args.length}`);
    const rec = {};
    LEVEL_RECORD.forEach(([name, type], i) => {
      if (!checkType(args[i], type))
        throw new ServiceError('Server.Invalid.Arguments', `LevelRecord argument ${i + 1} (${name}) is not ${type}`);
      rec[name] = args[i];
    });
    this.user(rec.userId);
    if (!Number.isInteger(rec.levelId) || rec.levelId < 1 || rec.levelId > Math.max(this.levelCount, LEVEL_COUNT))
      throw new ServiceError('Server.Invalid.Arguments', 'levelId out of range');
    rec.receivedAt = Date.now();
    this.state.records.push(rec);
    this.save();
    return true;
  }

  FBConnectRecord(userId, accessToken) {
    this.user(userId);
    if (typeof accessToken !== 'string' || accessToken === '')
      throw new ServiceError('Server.Invalid.Arguments', 'accessToken must be a non-empty text');
    // The token itself is neither logged nor kept: only the link.
    this.state.links[userId] = true;
    this.save();
    return true;
  }

  ConflictControl(userId) {
    this.user(userId);
    return null;
  }

  DataSync() {
    return null;
  }

  // Runs "Tvk/<method>" (or "Tvk.<method>"); returns the result or throws a ServiceError.
  invoke(target, args) {
    const dot = Math.max(target.lastIndexOf('.'), target.lastIndexOf('/'));
    const service = target.slice(0, dot);
    const method = target.slice(dot + 1);
    const methods = ['Login', 'GetLevels', 'GetScoreList', 'GetAchievements', 'shareAchievements', 'LevelRecord',
      'FBConnectRecord', 'ConflictControl', 'DataSync'];
    if (dot < 0 || service !== 'Tvk' || !methods.includes(method))
      throw new ServiceError('Server.ResourceUnavailable', 'no such call: ' + target);
    return this[method](...args);
  }
}

module.exports = { Service, ServiceError, hashPassword, LEVEL_RECORD };
