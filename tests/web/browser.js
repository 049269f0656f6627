// Debian's Chromium, driven by puppeteer-core; nothing is downloaded.
const puppeteer = require('puppeteer-core');

const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

function launchBrowser() {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    // CI runs as root, where Chromium's sandbox cannot start.
    args: ['--no-sandbox', '--disable-gpu', '--mute-audio'],
  });
}

module.exports = { launchBrowser };
