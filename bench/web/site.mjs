// What every browser benchmark does first: the built site (BUILD_DIR/web/site,
// the first argument, default build/; FUWARIKA_SITE overrides it), built when it
// is missing, and the tests' pinned browser driver installed, so that
// frontends/web/tests/browser.mjs can be imported.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const build = path.resolve(process.argv[2] || path.join(root, "build"));
export const tests = path.join(root, "frontends/web/tests");
process.env.FUWARIKA_SITE ||= path.join(build, "web/site");
if (!fs.existsSync(path.join(process.env.FUWARIKA_SITE, "fuwarika.wasm"))) {
  const made = spawnSync(path.join(root, "frontends/web/build.sh"), [path.join(build, "web")], { stdio: "inherit" });
  if (made.status !== 0) process.exit(1);
}
if (spawnSync(path.join(tests, "install.sh"), { stdio: "inherit" }).status !== 0) process.exit(1);
