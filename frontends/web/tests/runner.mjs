// The headless runner, for what the browser's game must match: a script's
// screenshots and its final records.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

export function runScript(script, seed, unbound = []) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "fuwarika-runner-"));
  const log = path.join(dir, "events.jsonl");
  const args = ["--seed", String(seed), "--script", "-", "--data-dir", dir, "--log", log];
  for (const method of unbound) args.push("--unbound", method);
  if (process.env.FUWARIKA_RESOURCES) args.push("--resources", process.env.FUWARIKA_RESOURCES);
  const run = spawnSync(process.env.FUWARIKA_HEADLESS, args, { input: script, encoding: "utf8" });
  if (run.status !== 0) throw new Error(`runner failed (${run.status}): ${run.stderr}`);
  const events = fs.readFileSync(log, "utf8").trim().split("\n").map((l) => JSON.parse(l));
  return { dir, events, file: (name) => fs.readFileSync(path.join(dir, name)) };
}
