// A static server for the built site on 127.0.0.1 only (scripts/web.sh and the
// browser tests use it). Files outside the site folder are never served.
//   node serve.mjs SITE_DIR [PORT]   (port 0 or none: any free port)
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".json": "application/json",
};

export function serve(root, port = 0) {
  const base = fs.realpathSync(root);
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.resolve(base, "." + name);
    let real;
    try {
      real = fs.realpathSync(file);
    } catch {
      res.writeHead(404).end("not found");
      return;
    }
    if (!real.startsWith(base + path.sep) || !fs.statSync(real).isFile()) {
      res.writeHead(404).end("not found");
      return;
    }
    res.writeHead(200, {
      "Content-Type": types[path.extname(real)] || "application/octet-stream",
      "Content-Length": fs.statSync(real).size,
      "Cache-Control": "no-cache",
    });
    if (req.method === "HEAD") res.end();
    else fs.createReadStream(real).pipe(res);
  });
  return new Promise((resolve) => server.listen(port, "127.0.0.1", () => resolve(server)));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    console.error("usage: node serve.mjs SITE_DIR [PORT]");
    process.exit(2);
  }
  const server = await serve(root, Number(port || 0));
  console.log(`fuwarika: serving ${root} at http://127.0.0.1:${server.address().port}/`);
}
