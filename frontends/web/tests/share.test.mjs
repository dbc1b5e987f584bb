// The tweet button shares the result's text with the play's screenshot where the
// browser shares files (a phone's share sheet), and opens the tweet's web intent
// elsewhere; the text is the game's own either way. The privacy button opens the
// privacy page of the site itself.
import { test } from "node:test";
import assert from "node:assert/strict";
import { idle, quick, startSite, started, status } from "./browser.mjs";
import { playScript } from "./play.mjs";

const toResult = ["until MainMenuScene", "tap 170 372", "until HelpScene", "tap 320 480", "until GameScene", "wait 190",
                  ...Array(30).fill("tap 330 300\nwait 3"), "until HelpScene", "tap 320 480", "until ResultScene",
                  "wait 130", "tap 320 480", "wait 40"].join("\n") + "\n";
// The tweet button, once the play's screenshot is written: with the manual clock
// the frames to here take less time than the browser's JPEG encoder may.
async function toTweet(page) {
  await playScript(page, toResult);
  await idle(page);
  await playScript(page, "tap 448 96\nwait 5\n");
}

// What the page hands the browser, recorded by stubs in place of the real calls.
function stubs(canShareFiles) {
  window.shared = [];
  window.opened = [];
  window.open = (url) => { window.opened.push(url); return null; };
  if (canShareFiles) {
    navigator.canShare = (data) => !!(data && data.files && data.files.every((f) => f instanceof File));
    navigator.share = async (data) => {
      const files = [];
      for (const f of data.files || []) files.push({ name: f.name, type: f.type, bytes: Array.from(new Uint8Array(await f.arrayBuffer())) });
      window.shared.push({ text: data.text, files });
    };
  } else {
    delete Navigator.prototype.share;
    delete Navigator.prototype.canShare;
  }
}

const tweetText = /^成長率\d+\.\d\d%\u3000価格\d+円の桃が出来たよ!\n#ふわりか！$/;

for (const canShareFiles of [true, false]) {
  test(canShareFiles ? "with file sharing: the text and the screenshot JPEG" : "without it: the tweet's web intent",
       { skip: quick && "quick" }, async () => {
    const site = await startSite();
    try {
      const page = await site.browser.newPage();
      await page.evaluateOnNewDocument(stubs, canShareFiles);
      await page.setViewport({ width: 640, height: 960 });
      await page.goto(site.url + "?seed=3&clock=manual");
      await started(page);
      await toTweet(page);
      assert.equal((await status(page)).scene, "ResultScene");
      await page.waitForFunction(() => window.shared.length + window.opened.length > 0, { timeout: 10000 });
      const { shared, opened, screenshot } = await page.evaluate(() => ({
        shared: window.shared, opened: window.opened, screenshot: Array.from(FS.readFile("/data/screenshot.jpg")),
      }));
      if (canShareFiles) {
        assert.equal(opened.length, 0);
        assert.equal(shared.length, 1);
        assert.match(shared[0].text, tweetText);
        assert.equal(shared[0].files.length, 1);
        const [file] = shared[0].files;
        assert.deepEqual([file.name, file.type], ["screenshot.jpg", "image/jpeg"]);
        assert.deepEqual(file.bytes.slice(0, 2), [0xff, 0xd8], "a JPEG");
        assert.deepEqual(file.bytes, screenshot, "the play's screenshot as saved");
        const size = await page.evaluate(async (bytes) => {
          const picture = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: "image/jpeg" }));
          return [picture.width, picture.height];
        }, file.bytes);
        assert.deepEqual(size, [640, 960], "a whole picture of the play");
      } else {
        assert.equal(opened.length, 1);
        const url = new URL(opened[0]);
        assert.equal(url.origin + url.pathname, "https://twitter.com/intent/tweet");
        assert.match(url.searchParams.get("text"), tweetText);
      }
    } finally {
      await site.stop();
    }
  });
}

test("the privacy button opens the site's own privacy page", async () => {
  const site = await startSite();
  try {
    const page = await site.browser.newPage();
    await page.evaluateOnNewDocument(stubs, false);
    await page.setViewport({ width: 640, height: 960 });
    await page.goto(site.url + "?seed=3&clock=manual");
    await started(page);
    await playScript(page, "until MainMenuScene\nwait 30\ntap 492 472.8\nwait 5\n");
    const opened = await page.evaluate(() => window.opened.map((u) => new URL(u, document.baseURI).href));
    assert.deepEqual(opened, [site.url + "privacy.html"]);
    const privacy = await site.browser.newPage();
    await privacy.goto(opened[0]);
    assert.match(await privacy.title(), /プライバシーポリシー/);
    assert.match(await privacy.$eval("main", (m) => m.textContent), /IndexedDB/);
  } finally {
    await site.stop();
  }
});
