// Plays a runner script (wait, until, tap, down, move, up) in the page with the
// manual clock, the touches as real touch events where the game shows the design
// area, so the browser's game meets exactly the input the runner's does.
import { stepUntil } from "./browser.mjs";

export async function playScript(page, script) {
  const cdp = await page.createCDPSession();
  const box = await page.evaluate(() => window.fuwarika.designArea());
  // Design points (y up) to CSS pixels on the design area.
  const at = (x, y) => ({ x: box.left + (x * box.width) / 640, y: box.top + ((960 - y) * box.height) / 960 });
  const fingers = new Map();
  const send = (type) =>
    cdp.send("Input.dispatchTouchEvent", { type, touchPoints: [...fingers.entries()].map(([id, p]) => ({ ...p, id })) });
  // Frames run unshown (showing a 3x canvas in software is slow); the end is shown.
  const step = (n) => page.evaluate((n) => window.fuwarika.time(n), n);

  for (const raw of script.split("\n")) {
    const line = raw.replace(/#.*/, "").trim();
    if (!line) continue;
    const [op, ...rest] = line.split(/\s+/);
    const n = rest.map(Number);
    if (op === "wait") await step(n[0]);
    else if (op === "until") await stepUntil(page, rest[0]);
    else if (op === "tap") {
      fingers.set(0, at(n[0], n[1]));
      await send("touchStart");
      await step(1);
      fingers.delete(0);
      await send("touchEnd");
    } else if (op === "down" || op === "move") {
      fingers.set(n[0], at(n[1], n[2]));
      await send(op === "down" ? "touchStart" : "touchMove");
    } else if (op === "up") {
      fingers.delete(n[0]);
      await send("touchEnd");
    } else throw new Error("playScript: no such command here: " + line);
  }
  await page.evaluate(() => window.fuwarika.step(0));
  await cdp.detach();
}

// The host methods a web page has no host for (the ads): the runner leaves them unbound too.
export const unboundOnTheWeb = [
  "showAdBanner", "hideAdBanner", "showAdInterstitial", "isClosedAdInterstitial", "setUnityAdsDebugMode",
  "canUnityAdsShow", "showUnityAds", "isSkipUnityAds",
];

// Start (the first time through its help), a play with some taps, the result
// (its help the first time), back to the menu: the result's save.
// The first time, the options window turns the music off on the way. With
// `back: true` the script ends as the back button is released.
export function playAndSave({ first, taps, back = false }) {
  const s = ["until MainMenuScene"];
  if (first) s.push("tap 256 472.8", "wait 30", "tap 512 600", "wait 10", "tap 320 315", "wait 30");
  s.push("tap 170 372");
  if (first) s.push("until HelpScene", "tap 320 480");
  s.push("until GameScene", "wait 190");
  for (let i = 0; i < taps; ++i) s.push("tap 330 300", "wait 3");
  if (first) s.push("until HelpScene", "tap 320 480");
  s.push("until ResultScene", "wait 130", "tap 320 480", "wait 40", "tap 544 96");
  if (!back) s.push("until MainMenuScene", "wait 10");
  return s.join("\n") + "\n";
}
