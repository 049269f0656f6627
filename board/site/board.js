// The board's page: a category's board, a level's, the sums of best levels,
// or a player's runs, as the address says (?category=, ?level= with 1 to 4
// or "sum", ?rules= for an older rules version's board, ?player=). Everything the board
// sends is shown as text: a name or a reason never becomes markup.
'use strict';

const CATEGORIES = [
  ['unassisted', 'Unassisted'],
  ['assisted', 'Assisted'],
  ['tool-assisted', 'Tool-assisted'],
  ['live', 'Live'],
];
const LEVELS = 4;
const TICKS_PER_SECOND = 64;
const LIMIT = 100;

const $ = (id) => document.getElementById(id);

// An element with its attributes and children; strings become text nodes.
function element(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (value !== undefined && value !== null) node.setAttribute(name, value);
  }
  node.append(...children.filter((child) => child !== null && child !== undefined));
  return node;
}

// A game time as m:ss.cc, rounded down to the hundredth, as the game shows it.
function gameTime(ticks) {
  const hundredths = Math.floor((ticks * 100) / TICKS_PER_SECOND);
  const minutes = Math.floor(hundredths / 6000);
  const seconds = Math.floor(hundredths / 100) % 60;
  return `${minutes}:${String(seconds).padStart(2, '0')}.${String(hundredths % 100).padStart(2, '0')}`;
}

// Each level's own time, from the ticks at which the levels after the first
// began and the game was won.
function levelTimes(splits) {
  return splits.map((at, index) => at - (index === 0 ? 0 : splits[index - 1]));
}

// 2026-12-13T18:40:12Z as 2026-12-13 18:40 (UTC).
function shortDate(date) {
  const match = /^(\d{4}-\d{2}-\d{2})T(\d{2}:\d{2})/.exec(date || '');
  return match ? `${match[1]} ${match[2]}` : (date || '');
}

function categoryName(category) {
  const found = CATEGORIES.find(([key]) => key === category);
  return found ? found[1] : (category || '');
}

// The page's own address with these query parameters.
function address(parameters) {
  const query = new URLSearchParams();
  for (const [name, value] of Object.entries(parameters)) {
    if (value !== undefined && value !== null && value !== '') query.set(name, value);
  }
  const text = query.toString();
  return `/board${text ? `?${text}` : ''}`;
}

// Watch plays the run's recording in the game's page; Race races it as the ghost.
// Only a win is worth racing.
function playLinks(id, raceable = true) {
  const recording = `/api/runs/${encodeURIComponent(id)}/recording`;
  return element('span', { class: 'play-links' },
    element('a', { href: `/?replay=${encodeURIComponent(recording)}` }, 'Watch'),
    raceable ? element('a', { href: `/?ghost=${encodeURIComponent(recording)}` }, 'Race') : null);
}

function splitsCell(splits, level) {
  const cell = element('td', { class: 'splits' });
  if (!Array.isArray(splits) || splits.length === 0) return cell;
  levelTimes(splits).forEach((ticks, index) => {
    const part = element('span', { title: `Level 1-${index + 1}, at ${gameTime(splits[index])}` }, gameTime(ticks));
    if (level === index + 1) part.className = 'this-level';
    if (index > 0) cell.append(' ');
    cell.append(part);
  });
  return cell;
}

function playerLink(name) {
  return element('a', { href: address({ player: name }) }, name);
}

function rulesText(rules, current) {
  if (rules === undefined || rules === null) return '';
  return current && rules < current ? `${rules} (old rules)` : String(rules);
}

function scoreText(score) {
  return score === undefined || score === null ? '' : String(score);
}

// Fetches JSON from the board; rejects with the board's own message.
async function fetchJson(path) {
  const response = await fetch(path, { headers: { Accept: 'application/json' } });
  let body = null;
  try {
    body = await response.json();
  } catch {
    body = null;
  }
  if (!response.ok) {
    const error = new Error(body && body.message ? body.message : `${response.status} ${response.statusText}`);
    error.code = body && body.error;
    throw error;
  }
  return body;
}

function showTable(heads, rows) {
  $('heads').replaceChildren(...heads.map((head) => element('th', { scope: 'col' }, head)));
  $('rows').replaceChildren(...rows);
  $('runs').hidden = rows.length === 0;
}

function say(text) {
  $('state').textContent = text;
  $('state').hidden = text === '';
}

function drawTabs(category, level, player) {
  $('categories').replaceChildren(...CATEGORIES.map(([key, name]) => element('a', {
    href: address({ category: key, level: level || undefined }),
    'aria-current': !player && key === category ? 'page' : undefined,
  }, name)));
  const levels = [[null, 'Whole game']];
  for (let n = 1; n <= LEVELS; n += 1) levels.push([n, `Level 1-${n}`]);
  levels.push(['sum', 'Sum of best levels']);
  $('levels').hidden = Boolean(player);
  $('levels').replaceChildren(...levels.map(([n, name]) => element('a', {
    href: address({ category, level: n || undefined }),
    'aria-current': !player && n === level ? 'page' : undefined,
  }, name)));
}

function boardTitle(category, level) {
  if (level === 'sum') return `${categoryName(category)}: sum of best levels`;
  return `${categoryName(category)}: ${level ? `level 1-${level}` : 'whole game'}`;
}

// A board of older rules says so, and links to the current one.
function sayRules(board, category, level) {
  if (!board.current_rules || board.rules >= board.current_rules) return;
  $('title').append(` (rules ${board.rules}, older than the current ${board.current_rules})`);
  $('older').hidden = false;
  $('older').replaceChildren(`Runs whose line changed under newer rules keep their rank here. `,
    element('a', { href: address({ category, level: level || undefined }) }, 'The current board'));
}

async function showBoard(category, level, rules) {
  const title = boardTitle(category, level);
  $('title').textContent = title;
  document.title = `${title} - Hopwick board`;
  const board = level === 'sum' ? 'sum-of-best' : level ? `level-${level}` : '';
  const query = `?limit=${LIMIT}${rules === null ? '' : `&rules=${rules}`}`;
  const answer = await fetchJson(`/api/boards/${encodeURIComponent(category)}${board ? `/${board}` : ''}${query}`);
  sayRules(answer, category, level);
  const runs = answer.runs || [];
  if (level === 'sum') {
    showTable(['Rank', 'Player', 'Sum of best levels'], runs.map((run) => element('tr', {},
      element('td', { class: 'rank' }, String(run.rank)),
      element('td', { class: 'name' }, playerLink(run.name)),
      element('td', { class: 'time' }, gameTime(run.ticks)))));
  } else {
    showTable(['Rank', 'Player', level ? `Level 1-${level}` : 'Time', level ? 'All levels' : 'Level times', 'Score',
      'Date (UTC)', 'Rules', ''],
      runs.map((run) => element('tr', {},
        element('td', { class: 'rank' }, String(run.rank)),
        element('td', { class: 'name' }, playerLink(run.name)),
        element('td', { class: 'time' }, gameTime(run.ticks)),
        splitsCell(run.splits, level),
        element('td', { class: 'score' }, scoreText(run.score)),
        element('td', { class: 'date' }, shortDate(run.date)),
        element('td', { class: 'rules' }, rulesText(run.rules, answer.current_rules)),
        element('td', {}, playLinks(run.id)))));
  }
  say(runs.length === 0 ? 'No verified win here yet: play one and submit it.' : '');
}

// The fields of a verifier line (`won ticks=2368 splits=538,950,... score=7025 ...`)
// that a run's JSON may leave out.
function lineFields(line) {
  const fields = { outcome: '' };
  if (typeof line !== 'string') return fields;
  const [outcome, ...pairs] = line.split(' ');
  fields.outcome = outcome;
  for (const pair of pairs) {
    const [name, value] = pair.split('=');
    if (name === 'ticks' || name === 'score' || name === 'rules') fields[name] = Number(value);
    if (name === 'splits') fields.splits = value === '-' ? [] : value.split(',').map(Number);
  }
  return fields;
}

// What a player's run says in its Time column: the time of a win, else how
// it ended or why it was refused.
function outcomeText(run) {
  if (run.status === 'queued') return 'being verified';
  if (run.status === 'rejected') return run.reason || 'rejected';
  return run.outcome === 'won' ? gameTime(run.ticks) : run.outcome;
}

async function showPlayer(name) {
  $('title').textContent = name;
  document.title = `${name} - Hopwick board`;
  $('findName').value = name;
  const player = await fetchJson(`/api/players/${encodeURIComponent(name)}`);
  $('title').textContent = player.name;
  document.title = `${player.name} - Hopwick board`;
  const runs = (player.runs || []).map((run) => ({ ...lineFields(run.line), ...run }));
  const rows = runs.map((run) => element('tr', { class: run.status },
    element('td', { class: 'rank' }, run.rank ? String(run.rank) : '-'),
    element('td', { class: 'category' }, categoryName(run.category)),
    element('td', { class: 'time' }, outcomeText(run)),
    splitsCell(run.outcome === 'won' ? run.splits : [], null),
    element('td', { class: 'score' }, scoreText(run.score)),
    element('td', { class: 'date' }, shortDate(run.date)),
    element('td', { class: 'rules' }, rulesText(run.rules, null)),
    element('td', {}, playLinks(run.id, run.outcome === 'won'))));
  showTable(['Rank', 'Category', 'Time', 'Level times', 'Score', 'Date (UTC)', 'Rules', ''], rows.reverse());
  say(rows.length === 0 ? 'No runs yet.' : '');
  const ranks = CATEGORIES.filter(([key]) => player.best && player.best[key])
    .map(([key, name]) => `${name}: rank ${player.best[key]}`);
  $('older').hidden = ranks.length === 0;
  $('older').textContent = ranks.length === 0 ? '' : `Best ranks: ${ranks.join(', ')}.`;
}

function show() {
  const query = new URLSearchParams(location.search);
  const player = query.get('player');
  const category = CATEGORIES.some(([key]) => key === query.get('category')) ? query.get('category') : 'unassisted';
  const level = query.get('level') === 'sum' ? 'sum' : Number(query.get('level'));
  const chosenLevel = level === 'sum' || (Number.isInteger(level) && level >= 1 && level <= LEVELS) ? level : null;
  const rules = /^\d{1,6}$/.test(query.get('rules') || '') ? Number(query.get('rules')) : null;
  drawTabs(category, chosenLevel, player);
  say('Loading...');
  const shown = player ? showPlayer(player) : showBoard(category, chosenLevel, rules);
  shown.catch((error) => {
    showTable([], []);
    say(error.code === 'not-found' && player ? `No player is called ${player}.` : `The board could not be read: ${error.message}`);
  });
}

document.addEventListener('DOMContentLoaded', () => {
  $('find').addEventListener('submit', (event) => {
    event.preventDefault();
    const name = $('findName').value.trim();
    if (name) location.assign(address({ player: name }));
  });
  show();
});
