// The simulator's tick loop, natively, in Node and in Debian's headless
// Chromium, side by side: one script of TICKS ticks of level 1-1, run in
// turn by each, RUNS times. Node and Chromium run it through
// hopwick-sim-bench.js (the simulator as a module, built as
// build/web/hopwick-sim.js is), whose start-up is not timed; the native
// simulator's start-up is a millisecond. Prints "name value" lines: each
// run's seconds, and the medians; beside them, natively and in Node, the
// CPU seconds, which a busy machine disturbs less.
//   node tick-bench.js NATIVE_SIM SIM_BENCH_JS [TICKS] [RUNS]
'use strict';

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { launchBrowser } = require('./browser.js');
const { serve } = require('../../web/serve.js');

const [nativeSim, simModule] = process.argv.slice(2, 4);
const ticks = Number(process.argv[4] || 4000000);
const runs = Number(process.argv[5] || 3);
const script = `tick ${ticks}\n`;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Runs the script through a module made by createHopwickSim: seconds.
async function timeInModule(createHopwickSim, text) {
  const sim = await createHopwickSim({ print: () => {}, printErr: () => {} });
  sim.FS.writeFile('/run.sim', text);
  const cpu = typeof process === 'object' ? process.cpuUsage() : null;
  const started = performance.now();
  const status = sim.callMain(['/run.sim']);
  const seconds = (performance.now() - started) / 1000;
  if (status !== 0) throw new Error(`the simulator ended with ${status}`);
  return cpu ? { seconds, cpu: process.cpuUsage(cpu).user / 1e6 } : { seconds };
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'hopwick-tick-'));
  fs.copyFileSync(simModule, path.join(folder, 'sim.js'));
  fs.writeFileSync(path.join(folder, 'index.html'), '<!DOCTYPE html><meta charset="utf-8"><script src="sim.js"></script>');
  fs.writeFileSync(path.join(folder, 'run.sim'), script);
  const server = await serve(folder);
  const browser = await launchBrowser();
  const createHopwickSim = require(path.resolve(simModule));
  const times = { native: [], node: [], chromium: [] };
  const cpu = { native: [], node: [] };
  try {
    const page = await browser.newPage();
    await page.goto(server.url);
    await page.evaluate(`${timeInModule.toString()}; 0`);
    for (let run = 0; run < runs; ++run) {
      // bash's time gives the wall and user seconds of the simulator alone.
      const timed = spawnSync('bash', ['-c', 'TIMEFORMAT="%R %U"; time "$0" "$1" >/dev/null',
        nativeSim, path.join(folder, 'run.sim')], { encoding: 'utf8' });
      if (timed.status !== 0) throw new Error(`the native simulator failed: ${timed.stderr}`);
      const [wall, user] = timed.stderr.trim().split(' ').map(Number);
      times.native.push(wall);
      cpu.native.push(user);
      const inNode = await timeInModule(createHopwickSim, script);
      times.node.push(inNode.seconds);
      cpu.node.push(inNode.cpu);
      times.chromium.push((await page.evaluate((text) => timeInModule(window.createHopwickSim, text), script)).seconds);
    }
  } finally {
    await browser.close();
    await server.close();
    fs.rmSync(folder, { recursive: true });
  }
  for (const [name, seconds] of Object.entries(times)) {
    console.log(`tick.${name}.runs ${seconds.map((s) => s.toFixed(3)).join(' ')}`);
    console.log(`tick.${name}.seconds ${median(seconds).toFixed(3)}`);
  }
  for (const [name, seconds] of Object.entries(cpu)) console.log(`tick.${name}.cpu_seconds ${median(seconds).toFixed(3)}`);
  console.log(`tick.node.over_native ${(median(times.node) / median(times.native)).toFixed(2)}`);
  console.log(`tick.node.cpu_over_native ${(median(cpu.node) / median(cpu.native)).toFixed(2)}`);
  console.log(`tick.chromium.over_native ${(median(times.chromium) / median(times.native)).toFixed(2)}`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
